// The metered-data window opened on a large register: the customers it lists and the time it takes
// to open and to read again (Update), the least of three tries each.

#include <QApplication>

#include "driver.h"
#include "fixtures.h"
#include "gui/metered/frm_single_cust.h"

namespace kw::compare {

void RunRegister(const RunContext& ctx) {
  for (const CorpusCase& c : ctx.cases) {
    Outcome o(c.family, c.name, c.about);
    double open = -1, update = -1;
    int rows = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
      test::TestEnv env;
      AnsweringPrompter prompter;
      env.session.setPrompter(prompter);
      const QString path = env.path(QStringLiteral("single_register.db"));
      CopyFresh(ctx.file(c.files.value(0)), path);
      env.session.MeteredLoadDbPath = path;
      env.session.Case.IntervalsPerDay = 24;
      StepClock t;
      {
        gui::metered::FrmSingleCust window(env.session, nullptr);
        window.resize(1400, 900);
        window.show();
        window.Load();
        QApplication::processEvents();
        const double ms = t.lap();
        open = open < 0 ? ms : std::min(open, ms);
        rows = window.TDBGrid1->RowCount();
        window.Requery();
        QApplication::processEvents();
        const double again = t.lap();
        update = update < 0 ? again : std::min(update, again);
        if (attempt == 0) o.add(QStringLiteral("messages"), prompter.log);
      }
    }
    o.add(QStringLiteral("figures"), QStringLiteral("customers listed : %1").arg(rows));
    o.time(QStringLiteral("open the metered window"), open);
    o.time(QStringLiteral("read the register again"), update);
    ctx.write(o);
  }
}

}  // namespace kw::compare
