// The status boxes of the metered-data window while its imports and exports run: which box shows,
// with which texts, and that both are hidden when the command ends, also after a refused file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "import_fixture.h"
#include "metered_program.h"
#include "session/format.h"

using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;
using kw::test::ScriptedPrompter;

namespace {

// Each box's texts in the order the user saw them: a text written while its box is hidden is not
// seen; a text seen twice in a row counts once.
class StatusRecorder : public QObject {
 public:
  explicit StatusRecorder(FrmSingleCust& w) : w_(w) {
    // The texts written, as the boxes take only the newest of them when they are painted.
    connect(w.Status1, &kw::gui::metered::StatusText::Written, this, [this] { Seen(0); });
    connect(w.Status2, &kw::gui::metered::StatusText::Written, this, [this] { Seen(1); });
    w.Text1->installEventFilter(this);
    w.Text2->installEventFilter(this);
  }
  QStringList shown[2];

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const int box = o == w_.Text1 ? 0 : 1;
    if (e->type() == QEvent::ShowToParent) Seen(box);
    if (e->type() == QEvent::HideToParent) last_[box].reset();
    return false;
  }

 private:
  void Seen(int box) {
    if ((box == 0 ? static_cast<QWidget*>(w_.Text1) : w_.Text2)->isHidden()) return;
    const QString text = (box == 0 ? w_.Status1 : w_.Status2)->Text();
    if (last_[box] == text) return;
    last_[box] = text;
    shown[box] << text;
  }
  FrmSingleCust& w_;
  std::optional<QString> last_[2];
};

// A load-shape database of one day of each shape; `shapes` in RegShapes, A and B in the index.
QString ShapeDatabase(MeteredProgram& p, const QString& name, const QStringList& shapes) {
  const QString path = p.env.path(name);
  kw::session::Connection db;
  db.create(path);
  db.exec("CREATE TABLE RegShapeIndex (ShapeID, SectID, RegID, SegID, ProtoID, ShapeDesc)");
  db.exec("CREATE TABLE tblRegions (RegID, Region, MarketID)");
  db.exec("CREATE TABLE tblSegments (SegID, Segment, SectID)");
  QString hours;
  for (int h = 1; h <= 24; ++h) hours += QString(", HR%1").arg(h, 2, 10, QChar('0'));
  db.exec("CREATE TABLE RegShapes (Dt, ShapeID" + hours + ")");
  db.exec("INSERT INTO RegShapeIndex VALUES ('A', 'C', 1, 'OFFC', 1, 'Office'), ('B', 'C', 1, 'OFFC', 2, 'Shop')");
  db.exec("INSERT INTO tblRegions VALUES (1, 'Texas', 'TX')");
  db.exec("INSERT INTO tblSegments VALUES ('OFFC', 'Offices', 'C')");
  for (const QString& s : shapes)
    db.exec("INSERT INTO RegShapes VALUES ('2005-01-01', '" + s + "', " + kw::test::HourValues(1, ", ") + ")");
  return path;
}

QString Day(int y, int m, int d) { return kw::session::GeneralDate(QDate(y, m, d)); }

// Counts a widget's paints and how often its text changed.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;
  int changes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

TEST(FrmSingleCustStatus, EachImportShowsItsStepsAndHidesBothBoxesAfterSuccessAndRefusal) {
  enum class Ask { Dialog, CommonIds, File };
  // The texts each box showed, in order, for the good file; %1 is the file's path, %2 its size.
  const QString bytesRead = "Bytes read: %2 from file: \n%1\nUpdating database.";  // lines as shown
  struct Import {
    const char* name;
    bool byAlias;
    QAction* FrmSingleCust::*item;
    Ask ask;
    bool asksToSave;
    // Writes the file to import, or (good false) one that is refused.
    std::function<QString(MeteredProgram&, bool good)> file;
    QStringList text1, text2;
  };
  const Import imports[] = {
      {"day format: Text2 named, never shown",
       true,
       &FrmSingleCust::MnuImport,
       Ask::Dialog,
       false,
       [](MeteredProgram& p, bool good) {
         return p.write("day.txt", {(good ? "SINGLECUSTID" : "") + QString("\tDATE\t") + kw::test::HourValues(),
                                    "DAY1\t2005-01-01\t" + kw::test::HourValues()});
       },
       {},
       {}},
      {"hour file",
       true,
       &FrmSingleCust::MnuImportTimeFile,
       Ask::Dialog,
       true,
       [](MeteredProgram& p, bool good) {
         QStringList lines{good ? "DATE\tHOUR1" : "\tHOUR1"};
         for (const int day : {2, 3})
           for (int h = 1; h <= 24; ++h) lines << QString("2005-01-0%1 %2:00\t%3").arg(day).arg(h).arg(h);
         return p.write("hour.txt", lines);
       },
       {"", "Date: " + Day(2005, 1, 2), "Date: " + Day(2005, 1, 3)},
       {}},
      {"star records",
       true,
       &FrmSingleCust::MnuImportFjarnossFile,
       Ask::CommonIds,
       false,
       [](MeteredProgram& p, bool good) {
         QStringList lines;
         for (const char* day : {"03.01.05", "04.01.05"})
           for (int h = 0; h <= 23; ++h) lines << QString("STAR*%1*%2*1").arg(day).arg(good ? QString::number(h) : "x");
         return p.write("star.txt", lines);
       },
       {"", "STAR- " + Day(2005, 1, 3), "STAR- " + Day(2005, 1, 4)},
       {"%1"}},
      {"GS2",
       true,
       &FrmSingleCust::MnuImportGS2TS,
       Ask::Dialog,
       false,
       [](MeteredProgram& p, bool good) {
         return p.write("s.gs2",
                        {"##START-MESSAGE", "##TIME-SERIES", good ? "#REFERENCE=GS2.1" : "#PLANT=7",
                         "#START=2006-01-01.00:00:00", "#STOP=2006-01-03.00:00:00",
                         "#VALUE=<" + kw::test::HourValues(1, " ") + " " + kw::test::HourValues(1, " ") + ">"});
       },
       {" ", "GS2- " + Day(2006, 1, 1), "GS2- " + Day(2006, 1, 2), "No of lines interpreted: 5"},
       {" ", "Reading : %1", bytesRead}},
      {"MSCONS",
       true,
       &FrmSingleCust::MnuImportMSCONS,
       Ask::Dialog,
       false,
       [](MeteredProgram& p, bool good) {
         return p.write("m.dat", {"UNH+1+MSCONS'", good ? "QTY+220:5'" : "QTY+220:five'", "UNT+3+1'"});
       },
       {" ", "No of lines interpreted: 3"},
       {" ", "Reading : %1", bytesRead}},
      {"eShapes",
       true,
       &FrmSingleCust::MnuImporteShapes,
       Ask::File,
       true,
       [](MeteredProgram& p, bool good) {
         return ShapeDatabase(p, good ? "National.db" : "Refused.db", {"A", good ? "B" : "C"});
       },
       {"", "A", "B"},
       {}},
      {"week-day file keyed by ALIAS",
       true,
       &FrmSingleCust::MnuImportTresan,
       Ask::CommonIds,
       false,
       [](MeteredProgram& p, bool good) {
         return p.write("w.csv", {"TIDSSERIE ID;YEAR;WEEKNO;DAYINWEEK;" + kw::test::HourValues(1, ";"),
                                  "TRESAN;2005;1;1;" + kw::test::HourValues(1, ";"),
                                  "TRESAN;2005;1;" + QString(good ? "2" : "x") + ";" + kw::test::HourValues(1, ";")});
       },
       {"", "TRESAN- " + Day(2005, 1, 3), "TRESAN- " + Day(2005, 1, 4)},
       {"", "%1"}},
      {"PVE file keyed by SINGLECUSTID: no days shown",
       false,
       &FrmSingleCust::MnuImportPVE,
       Ask::CommonIds,
       false,
       [](MeteredProgram& p, bool good) {
         return p.write("w.pve", {"PV,E01,2005,1," + QString(good ? "1," : "x,") + kw::test::HourValues(1, ",")});
       },
       {""},
       {"", "%1"}},
  };
  for (const Import& i : imports) {
    SCOPED_TRACE(i.name);
    MeteredProgram p(i.byAlias);
    FrmSingleCust& w = p.open();
    for (const bool good : {true, false}) {
      SCOPED_TRACE(good ? "imported" : "refused");
      const QString path = i.file(p, good);
      ScriptedPrompter& prompter = p.prompter;
      prompter.clearLog();
      if (i.ask == Ask::CommonIds) prompter.answerDefault();
      if (i.ask == Ask::File) {
        prompter.answerFile(path);
      } else {
        prompter.answerFiles({path});
      }
      if (good && i.asksToSave) prompter.answer(Button::Yes);
      if (i.ask == Ask::Dialog) MeteredProgram::ChooseInDialog();
      StatusRecorder recorder(w);
      emit(w.*i.item)->triggered();
      EXPECT_TRUE(prompter.allAnswered()) << prompter.messages().join('\n').toStdString();
      EXPECT_TRUE(w.Text1->isHidden());
      EXPECT_TRUE(w.Text2->isHidden());
      if (good) {
        const auto texts = [&](const QStringList& l) {
          return l.join('\n').replace("%2", QString::number(QFileInfo(path).size())).replace("%1", path).toStdString();
        };
        EXPECT_EQ(recorder.shown[0].join('\n').toStdString(), texts(i.text1));
        EXPECT_EQ(recorder.shown[1].join('\n').toStdString(), texts(i.text2));
      } else {
        EXPECT_FALSE(prompter.messages().isEmpty()) << "the file is refused with a message";
      }
    }
  }
}

// A file choice cancelled in a command that showed its boxes before it hides them again.
TEST(FrmSingleCustStatus, ACancelledFileChoiceHidesTheBoxesShownBeforeIt) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  for (QAction* item : {w.MnuImportFjarnossFile, w.MnuImportTresan, w.MnuImporteShapes}) {
    SCOPED_TRACE(item->text().toStdString());
    if (item != w.MnuImporteShapes) p.prompter.answerDefault();
    p.prompter.cancel();
    StatusRecorder recorder(w);
    emit item->triggered();
    EXPECT_TRUE(p.prompter.allAnswered());
    EXPECT_EQ(recorder.shown[0], QStringList{""}) << "Text1 shows while the files are chosen";
    EXPECT_TRUE(w.Text1->isHidden());
    EXPECT_TRUE(w.Text2->isHidden());
  }
}

// The day text export shows each customer it writes and hides the box before it tells the file.
TEST(FrmSingleCustStatus, TheDayTextExportShowsEachCustomerAndHidesText1AtItsEnd) {
  MeteredProgram p(true, 60, [](kw::session::Connection& db) {
    for (const auto& [id, alias] : {std::pair{"E1", 1}, std::pair{"E2", 2}}) {
      kw::test::AddCustomer(db, id, alias);
      kw::test::AddDays(db, id, alias, QDate(2005, 1, 3), 2, std::vector<float>(24, 1));
    }
  });
  FrmSingleCust& w = p.open();
  w.TDBGrid1->SelectRows({0, 1});
  const QString path = p.env.path("out.txt");
  p.prompter.answer(Button::Yes).answerFile(path);
  bool hiddenAtMessage = false;
  p.prompter.onMessage = [&](const QString&) { hiddenAtMessage = w.Text1->isHidden(); };
  StatusRecorder recorder(w);
  w.MnuExport->trigger();
  EXPECT_EQ(p.prompter.messages(), QStringList{"Text written to file " + path});
  EXPECT_EQ(recorder.shown[0], (QStringList{"E1", "E2"}));
  EXPECT_TRUE(hiddenAtMessage);
  EXPECT_TRUE(w.Text1->isHidden());
}

// The boxes stand beside the help text, the multi-line one three lines high, as drawn: showing
// them moves nothing below them.
TEST(FrmSingleCustStatus, TheBoxesStandBesideTheHelpTextThreeLinesHigh) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  p.frame.show();
  QApplication::processEvents();
  const int gridTop = w.TDBGrid1->mapTo(&w, QPoint()).y();
  w.SetText2("Bytes read: 1 from file: \r\n/tmp/a.gs2\r\nUpdating database.");
  w.SetText1("A- 1");
  QApplication::processEvents();
  EXPECT_EQ(w.TDBGrid1->mapTo(&w, QPoint()).y(), gridTop);
  EXPECT_EQ(w.Text2->verticalScrollBar()->maximum(), 0) << "all three lines in sight";
  w.SetText2("1\n2\n3\n4");
  QApplication::processEvents();
  EXPECT_EQ(w.Text2->verticalScrollBar()->maximum(), 1) << "a fourth line is scrolled to";
}

// Work that writes a text for every day it stores writes many between two paints of a box: the
// box takes the newest text when it is painted, never the ones written in between, and shows the
// newest once the events that the work let wait come in.
TEST(FrmSingleCustStatus, ABoxTakesOnlyTheNewestTextWrittenAndThatWhenItIsPainted) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  p.frame.show();
  QApplication::processEvents();
  PaintCount one(w.Text1);
  PaintCount two(w.Text2->viewport());
  QObject::connect(w.Text1, &QLineEdit::textChanged, [&one] { ++one.changes; });
  QObject::connect(w.Text2, &QPlainTextEdit::textChanged, [&two] { ++two.changes; });
  QString last1;
  QString last2;
  for (int d = 0; d < 1000; ++d) {
    last1 = "C1- " + kw::session::GeneralDate(QDate(2005, 1, 1).addDays(d));
    last2 = "Customer: C1\nDay: " + QString::number(d);
    w.SetText1(last1);
    w.SetText2(last2);
    ASSERT_EQ(w.Status1->Text(), last1);
    ASSERT_EQ(w.Status2->Text(), last2);
  }
  EXPECT_GE(one.paints, 1) << "the box is painted when it shows";
  EXPECT_LE(one.changes, one.paints) << "a text goes into the box only when it is painted";
  EXPECT_LE(two.changes, two.paints);
  QApplication::processEvents();
  EXPECT_EQ(w.Text1->text(), last1);
  EXPECT_EQ(w.Text2->toPlainText(), last2);
}
