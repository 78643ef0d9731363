// The metered text readers on any bytes. Every input is stored or refused with a message, within a
// transaction that the answer No to "Save all changes?" then rolls back: the database stays empty
// whatever the file holds.
//
// Input: the first line names the reader ("day", "hour", "week", "pve", "star", "abb", "po", "cabin",
// "gs2", "tee" or "mscons"), the rest is the file (a TEE file's records of 392 bytes follow that
// line's LF). An ABB file is dated 30 October 2005, and a cabin file is named for October 2005:
// the days summer time ends.

#include <QFile>
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "metered/record_readers.h"
#include "quiet_prompter.h"
#include "session/schema.h"
#include "session/session.h"

using namespace kw;

namespace {

// Answers every question with No, so that nothing an input stores is kept.
class NoPrompter : public bench::QuietPrompter {
 public:
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    return session::Button::No;
  }
};

struct World {
  QTemporaryDir dir;
  NoPrompter prompter;
  session::Session s{prompter};
  session::MeteredDatabase db;
  QString file = dir.filePath(QStringLiteral("input"));
  QString cabinFile = dir.filePath(QStringLiteral("X510L.dbf"));
  World() {
    db.openMemory();
    session::CreateSchema(db, session::DatabaseKind::Metered);
    db.UsesAlias = true;
  }
  qint64 Rows(const char* table) const {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* w = new World;
  const fuzz::Input in = fuzz::SplitInput(data, size);
  const QString reader = fuzz::Word(in, 0, QStringLiteral("day"));
  const QString path = reader == QLatin1String("cabin") ? w->cabinFile : w->file;
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(in.rest);
  }
  using namespace metered;
  if (reader == QLatin1String("mscons")) {
    try {
      ImportProgress progress(w->s, w->file);
      CheckMsconsFile(w->file, progress);
    } catch (const ImportError&) {
    }
  } else {
    FileImportOptions options;
    options.askSave = true;
    ImportFile(w->s, w->db, w->file, options, [&](DayWriter& writer, ImportProgress& progress) {
      if (reader == QLatin1String("tee")) {
        ReadTeeFile(w->file, 24, writer, progress);
        return;
      }
      TextSource source(path, reader == QLatin1String("cabin") ? 1 : 0);
      if (reader == QLatin1String("pve")) {
        ReadWeekDayFile(source, true, 1, writer, progress);
      } else if (reader == QLatin1String("star")) {
        ReadStarRecordFile(source, 1, writer, progress);
      } else if (reader == QLatin1String("abb")) {
        ReadAbbFile(source, QDate(2005, 10, 30), writer, progress);
      } else if (reader == QLatin1String("po")) {
        ReadPoFile(source, QStringLiteral("PO"), writer, progress);
      } else if (reader == QLatin1String("cabin")) {
        ReadCabinFile(source, writer, progress);
      } else if (reader == QLatin1String("gs2")) {
        ReadGs2File(source, 1, writer, progress);
      } else if (reader == QLatin1String("hour")) {
        ReadHourFile(source, 1, writer, progress);
      } else if (reader == QLatin1String("week")) {
        ReadWeekDayFile(source, false, 1, writer, progress);
      } else {
        ReadDayFile(source, 1, writer, progress);
      }
    });
  }
  fuzz::Check(w->Rows("METEREDDATA") == 0 && w->Rows("SINGLECUSTINFO") == 0, "a file not saved leaves no row");
  return 0;
}
