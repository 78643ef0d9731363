/*
 * Tests how stored customer days are exported. WriteCustomerDays renders the days of a list of
 * customers into any QIODevice in three formats: tab-separated day text, week-day text keyed by
 * ISO week, and XML. The commands ExportDayText, ExportWeekDayText and ExportXml are also tested;
 * they ask through the fixture's prompter, take a file name, write and report a message. The
 * prompter is scripted with answers in the order a command consumes them: the opening question,
 * then the file dialog, then any replace question. The helpers build value ramps and round them
 * through the HVector packing, so expected text matches the values as storage returns them.
 */
#include "inspection/export_days.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <functional>

#include "fake_metered_window.h"
#include "metered_fixture.h"
#include "model/resample.h"
#include "session/format.h"
#include "session/hvector.h"

using namespace kw::inspection;
using kw::session::Button;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

// Returns n values 0, step, 2·step, …; for example Ramp(4, 0.5f) gives 0, 0.5, 1, 1.5.
std::vector<float> Ramp(int n, float step) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = step * static_cast<float>(i);
  return v;
}

// Encodes and decodes the values, giving them as a stored day reads back, because the packing is
// lossy; value() presumes decoding succeeds.
std::vector<float> Packed(const std::vector<float>& v) {
  return kw::session::DecodeHVector(kw::session::EncodeHVector(v)).value();
}

// Returns a marker text instead of an empty string when the file cannot be opened, so an absent
// file is not mistaken for an empty one.
QString ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
  return QString::fromUtf8(f.readAll());
}

// Appends a tab and the hour numbers 1 to 24 to the given column names and ends the line with
// CRLF, as the hourly export headers do.
QString Header24(const QString& head) {
  QString h = head;
  for (int i = 1; i <= 24; ++i) h += '\t' + QString::number(i);
  return h + "\r\n";
}

// Each value is preceded by a tab and formatted by GeneralNumber in its default locale, matching
// the cells after the INTERVALS column.
QString Cells(const std::vector<float>& v) {
  QString out;
  for (const float x : v) out += '\t' + kw::session::GeneralNumber(x);
  return out;
}

// Writes into an in-memory buffer instead of a file; the result is copied out only when the caller
// passes a pointer for it.
QString WriteToText(MeteredFixture& f, const std::vector<ExportCustomer>& customers, DayExportFormat format,
                    ExportIdSource ids, DayExportResult* result = nullptr) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const DayExportResult r = WriteCustomerDays(f.s, f.db(), customers, format, ids, buffer);
  if (result) *result = r;
  return QString::fromUtf8(buffer.data());
}

// The customer A with `days` days of 1 kWh/h from 1 January 2005, selected in the window.
struct CustomerA {
  // Requery must run after the customer and days are added, or rowOf would not find "A" in the
  // window's rows.
  explicit CustomerA(int days) {
    f.addCustomer("A", 1);
    f.addDays("A", 1, QDate(2005, 1, 1), days, std::vector<float>(24, 1));
    w.Requery();
    w.selected = {w.rowOf("A")};
  }
  // Declared before w so that it is constructed first; w's initializer reads its session and
  // database.
  MeteredFixture f;
  FakeMeteredWindow w{f.s, f.db()};
};

}  // namespace

// The register holds "ABC" and "  B 2  ", while the days are stored as "abc" and "B 2". DayRow
// writes the day row's id. GridRow writes the register's letter case, and "  B 2  " comes out as
// "B 2" under both sources.
TEST(DayTextExport, WritesEveryDayAtTheCaseIntervalsWithTheIdOfEitherSource) {
  MeteredFixture f(false);
  f.addCustomer("ABC", -1);
  f.addCustomer("  B 2  ", -1);
  // Days stored under another letter case than the register's id, at 96 and at 24 values.
  f.addDays("abc", -1, QDate(2005, 1, 2), 1, Ramp(96, 0.25f));
  // The estimated day is added after the 2 January day yet is expected first, so days come out in
  // date order; it is written like any other day.
  f.addDays("abc", -1, QDate(2005, 1, 1), 1, Ramp(24, 1.5f), /*estimated=*/true);
  f.addDays("B 2", -1, QDate(2005, 3, 1), 1, std::vector<float>(24, 1234567.0f));
  const std::vector<ExportCustomer> customers{{"ABC", -1}, {"  B 2  ", -1}};

  // The values as stored (packing keeps them to half a code step); the quarter hours as hourly
  // means, which lie within that of 0.25 × (4h + 1.5).
  std::vector<float> means(24);
  // For hour h the mean of 0.25·4h, …, 0.25·(4h+3) is 0.25·(4h+1.5); for hour 0 that is
  // (0+0.25+0.5+0.75)/4 = 0.375.
  kw::model::ResampleDay(Packed(Ramp(96, 0.25f)), means);
  for (int h = 0; h < 24; ++h) EXPECT_NEAR(means[static_cast<size_t>(h)], 0.25f * (4.0f * h + 1.5f), 1e-3f);
  // The case is hourly, so every line says 24 intervals, the quarter-hour day included. %1 takes
  // the id of the 2 January line, the first id is prefixed by the caller, and the text ends with
  // an extra CRLF as a closing empty line.
  const QString body = "\t2005-01-01\t24" + Cells(Packed(Ramp(24, 1.5f))) + "\r\n" + "%1\t2005-01-02\t24" +
                       Cells(means) + "\r\n" + "B 2\t2005-03-01\t24" + Cells(std::vector<float>(24, 1234567.0f)) +
                       "\r\n\r\n";
  const QString head = Header24("SINGLECUSTID\tDATE\tINTERVALS");
  EXPECT_EQ(WriteToText(f, customers, DayExportFormat::DayText, ExportIdSource::DayRow),
            head + "abc" + body.arg("abc"));
  EXPECT_EQ(WriteToText(f, customers, DayExportFormat::DayText, ExportIdSource::GridRow),
            head + "ABC" + body.arg("ABC"));
  // An empty customer list still gives the header and the closing empty line.
  EXPECT_EQ(WriteToText(f, {}, DayExportFormat::DayText, ExportIdSource::GridRow), head + "\r\n");
}

TEST(DayTextExport, FinerCaseRepeatsTheStoredPowerAndSkipsUnreadableDays) {
  // A case of 15-minute intervals, so lines carry 96 values while these days are stored at 24.
  MeteredFixture f(true, 15);
  f.addCustomer("A", 7);
  f.addDays("A", 7, QDate(2005, 1, 1), 1, Ramp(24, 2));
  // A day with zero intervals and no vector, then one whose two-byte vector cannot hold 24 values.
  // Both must be skipped and reported as "id date".
  kw::test::AddRow(f.db(), "METEREDDATA", {{"DATO", QDate(2005, 1, 2)}, {"ALIAS", 7}, {"INTERVALS", 0}});
  kw::test::AddRow(f.db(), "METEREDDATA",
                   {{"DATO", QDate(2005, 1, 3)},
                    {"ALIAS", 7},
                    {"HMAX", 1},
                    {"HMIN", 0},
                    {"INTERVALS", 24},
                    {"HVECTOR", QByteArray("\x01\x02", 2)}});
  DayExportResult r;
  const QString text = WriteToText(f, {{"A", 7}}, DayExportFormat::DayText, ExportIdSource::DayRow, &r);
  const QStringList lines = text.split("\r\n");
  // Splitting "head\r\nday\r\n\r\n" on CRLF yields four pieces: the head, the day, the closing
  // empty line and the empty rest.
  ASSERT_EQ(lines.size(), 4) << text.toStdString();  // head, one day, the closing empty line
  const QStringList cells = lines[1].split('\t');
  ASSERT_EQ(cells.size(), 3 + 96);
  EXPECT_EQ(cells[0], "A");
  EXPECT_EQ(cells[2], "96");
  // Each stored hour repeated, not divided by 4.
  for (int k = 0; k < 96; ++k) EXPECT_NEAR(cells[3 + k].toDouble(), 2.0 * (k / 4), 1e-3) << k;
  EXPECT_EQ(r.DaysWritten, 1);
  EXPECT_EQ(r.SkippedDays, (QStringList{"A 2005-01-02", "A 2005-01-03"}));
}

TEST(WeekDayTextExport, IsoWeeksAndTheOneDecimalPicture) {
  MeteredFixture f;
  f.addCustomer("W", 1);
  std::vector<float> v(24, 0.0f);
  v[1] = 12;
  v[2] = 0.5f;
  v[3] = -3.25f;
  // 1 January 2005 is the Saturday of ISO week 53 of 2004; 3 January the Monday of week 1.
  f.addDays("W", 1, QDate(2005, 1, 1), 3, v);
  const QString text = WriteToText(f, {{"W", 1}}, DayExportFormat::WeekDayText, ExportIdSource::DayRow);
  const QStringList lines = text.split("\r\n");
  // Three day lines plus the header, the closing empty line and the empty rest of the split.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0] + "\r\n", Header24("SINGLECUSTID\tYEAR\tWEEKNO\tDAYINWEEK"));
  // One-decimal picture without a leading zero: 0 becomes ".", 12 becomes "12.", 0.5 becomes ".5"
  // and -3.25 becomes "-3.3".
  const QString values = "\t.\t12.\t.5\t-3.3" + QString("\t.").repeated(20);
  // Days are numbered Monday 1 to Sunday 7, so 1 January 2005 is day 6 and 2 January is day 7 of
  // week 53 of 2004.
  EXPECT_EQ(lines[1], "W\t2004\t53\t6" + values);
  EXPECT_EQ(lines[2], "W\t2004\t53\t7" + values);
  EXPECT_EQ(lines[3], "W\t2005\t1\t1" + values);
  EXPECT_EQ(lines[4], "");
}

TEST(XmlExport, ParsesBackWithEscapedIdsAndTheStepOfTheIntervals) {
  for (const int minutes : {60, 15}) {
    SCOPED_TRACE(minutes);
    MeteredFixture f(true, minutes);
    // The id carries all five XML-special characters; reading it back unchanged shows each is
    // escaped in the attribute.
    const QString odd = "A&<\"'>B";
    f.addCustomer(odd, 1);
    f.addDays(odd, 1, QDate(2005, 2, 1), 1, std::vector<float>(24, 1234.5f));
    const QString text = WriteToText(f, {{odd, 1}}, DayExportFormat::Xml, ExportIdSource::DayRow);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Zult xmlns:xsi=\""));
    EXPECT_TRUE(text.endsWith("/>\r\n</Zult>\r\n"));
    QXmlStreamReader xml(text);
    int elements = 0;
    while (xml.readNextStartElement()) {
      // The root element is entered rather than counted, so the loop goes on into its children.
      if (xml.name() == u"Zult") continue;
      ++elements;
      const QXmlStreamAttributes a = xml.attributes();
      EXPECT_EQ(a.value("Object-Id"), odd);
      EXPECT_EQ(a.value("Unit"), u"kW");
      EXPECT_EQ(a.value("Step"), QString::number(minutes));
      EXPECT_EQ(a.value("Start"), u"2005-02-01");
      const QStringList values = a.value("Value").toString().split(' ');
      // The value count follows the case, not the 24 stored values: 24 at 60 minutes, 96 at 15.
      EXPECT_EQ(values.size(), 1440 / minutes);
      EXPECT_EQ(values.front(), "1234.50");
      // Skipping the rest of the element lets the next readNextStartElement move on to a sibling.
      xml.skipCurrentElement();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(elements, 1);
  }
}

TEST(ExportCommands, AnswersDecideWhetherAFileIsWrittenAndFailuresLeaveNone) {
  // Two days, so a written file has four CRLFs: header, two days and the closing line.
  CustomerA a(2);
  MeteredFixture& f = a.f;
  FakeMeteredWindow& w = a.w;
  const QString path = f.model.env.path("out.txt");

  // No to the question, then Yes with the file dialog cancelled; neither run may leave a file or a
  // message.
  f.prompter().answer(Button::No);
  ExportDayText(w, ExportIdSource::GridRow);
  f.prompter().answer(Button::Yes).cancel();
  ExportDayText(w, ExportIdSource::GridRow);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(f.prompter().messages(), QStringList());

  f.prompter().answer(Button::Yes).answerFile(path);
  ExportDayText(w, ExportIdSource::GridRow);
  EXPECT_EQ(f.prompter().messages(), QStringList{"Text written to file " + path});
  EXPECT_EQ(ReadAll(path).count("\r\n"), 4);
  ASSERT_FALSE(f.prompter().fileRequests.empty());
  EXPECT_EQ(f.prompter().fileRequests.back().initialName, "Kwentra-SinglecustomerData.TXT");
  // The dialog is not told to confirm an overwrite; the command asks its own replace question, as
  // the next test shows.
  EXPECT_FALSE(f.prompter().fileRequests.back().confirmOverwrite);

  // A failure while reading leaves the existing file as it was.
  const QString before = ReadAll(path);
  // Renaming the table makes reading the days fail after the replace question has been answered
  // Yes. The unchanged file shows that nothing replaces it before the days have been read.
  f.db().exec("ALTER TABLE METEREDDATA RENAME TO GONE");
  f.prompter().clearLog();
  f.prompter().answer(Button::Yes).answerFile(path).answer(Button::Yes);
  ExportDayText(w, ExportIdSource::GridRow);
  EXPECT_EQ(ReadAll(path), before);
  ASSERT_EQ(f.prompter().messages().size(), 1);
  EXPECT_FALSE(f.prompter().messages()[0].startsWith("Text written"));
  // The session must not stay busy after the failure.
  EXPECT_FALSE(f.s.Busy.IsBusy());
  // Puts the table back for the checks that follow.
  f.db().exec("ALTER TABLE GONE RENAME TO METEREDDATA");

  // A folder that cannot be written to (it does not exist; the tests may run with every right):
  // a message and no file.
  const QString unwritable = f.model.env.path("missing/pve.txt");
  f.prompter().clearLog();
  // The week-day command asks no question first, so only the file answer is scripted.
  f.prompter().answerFile(unwritable);
  ExportWeekDayText(w);
  EXPECT_FALSE(QFileInfo::exists(unwritable));
  ASSERT_EQ(f.prompter().messages().size(), 1);
  EXPECT_TRUE(f.prompter().messages()[0].startsWith("Error in export in pve format: "));
  EXPECT_EQ(f.prompter().fileRequests.back().title, "Save PVE file");

  // The XML name proposes the last customer's id; nothing selected proposes none.
  f.prompter().clearLog();
  f.prompter().answer(Button::Yes).cancel();
  ExportXml(w);
  // The proposed XML name takes the id of the last selected customer; with no selection the id
  // part is empty.
  EXPECT_EQ(f.prompter().fileRequests.back().initialName, "Time-series-A.XML");
  EXPECT_EQ(f.prompter().questions(), QStringList{"Copy selected customers to xml file: "});
  w.selected.clear();
  f.prompter().answer(Button::Yes).answerFile(f.model.env.path("empty.xml"));
  ExportXml(w);
  EXPECT_EQ(f.prompter().fileRequests.back().initialName, "Time-series-.XML");
  // The empty XML file is three lines: the declaration, the opening root element and the closing
  // one.
  EXPECT_EQ(ReadAll(f.model.env.path("empty.xml")).count("\r\n"), 3);
}

// The day text and the XML file ask before they replace a file, and No keeps it; the PVE file
// replaces one without a word.
TEST(ExportCommands, OnlyTheDayTextAndXmlAskBeforeReplacingAFile) {
  CustomerA a(1);
  MeteredFixture& f = a.f;
  FakeMeteredWindow& w = a.w;
  const QString path = f.model.env.path("existing.txt");
  const QString replace = "The file " + path + " exists already.\nDo you want to replace it?";
  struct Case {
    const char* command;
    std::function<void()> run;
    QString question;  // asked before the file dialog; none for the PVE file
  };
  const Case cases[] = {
      {"day text", [&] { ExportDayText(w, ExportIdSource::GridRow); },
       "Copy selected customers to file (See manual for details on format): "},
      {"XML", [&] { ExportXml(w); }, "Copy selected customers to xml file: "},
      {"PVE", [&] { ExportWeekDayText(w); }, {}},
  };
  // Each command runs twice over a fresh "old" file, once answering No to the replace question and
  // once Yes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    for (const Button answer : {Button::No, Button::Yes}) {
      {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
      }
      f.prompter().clearLog();
      // The opening question and the replace answer are scripted only for commands that ask;
      // allAnswered then shows the PVE command consumed only the file answer.
      if (!c.question.isEmpty()) f.prompter().answer(Button::Yes);
      f.prompter().answerFile(path);
      if (!c.question.isEmpty()) f.prompter().answer(answer);
      c.run();
      EXPECT_TRUE(f.prompter().allAnswered());
      if (c.question.isEmpty()) {
        EXPECT_TRUE(f.prompter().questions().isEmpty());
      } else {
        EXPECT_EQ(f.prompter().questions(), (QStringList{c.question, replace}));
      }
      // The file survives only when a replace question was asked and answered No.
      const bool kept = !c.question.isEmpty() && answer == Button::No;
      EXPECT_EQ(ReadAll(path) == "old", kept);
      EXPECT_EQ(f.prompter().messages(), kept ? QStringList() : QStringList{"Text written to file " + path});
    }
  }
}

TEST(ExportCommands, DayTextNamesTheDaysItsImportWouldNotGiveBackBeforeAnythingIsWritten) {
  MeteredFixture f;
  // A consumer whose days come back as stored: a missing hour beside hours of zero, which the
  // packing keeps only to a small step around zero.
  f.addCustomer("C", 1);
  std::vector<float> consumer(24, 0.0f);
  consumer[3] = -100;
  consumer[5] = 7;
  f.addDays("C", 1, QDate(2005, 1, 1), 2, consumer);
  // A producer (values below zero) with an estimated day.
  f.addCustomer("P", 2);
  f.addDays("P", 2, QDate(2005, 1, 1), 3, std::vector<float>(24, -3.5f));
  f.addDays("P", 2, QDate(2005, 1, 5), 1, std::vector<float>(24, -3.5f));
  f.addDays("P", 2, QDate(2005, 2, 1), 1, std::vector<float>(24, 2.0f), /*estimated=*/true);
  FakeMeteredWindow w(f.s, f.db());
  const QString path = f.model.env.path("days.txt");
  const QString ask = "Copy selected customers to file (See manual for details on format): ";

  w.selected = {w.rowOf("C")};
  f.prompter().answer(Button::Yes).answerFile(path);
  ExportDayText(w, ExportIdSource::GridRow);
  EXPECT_EQ(f.prompter().questions(), QStringList{ask});
  EXPECT_TRUE(QFile::remove(path));

  w.selected = {w.rowOf("C"), w.rowOf("P")};
  f.prompter().clearLog();
  // Yes to the opening question, No to the warning: no file dialog is opened and no file appears.
  f.prompter().answer(Button::Yes).answer(Button::No);
  ExportDayText(w, ExportIdSource::GridRow);
  EXPECT_EQ(f.prompter().questions(),
            QStringList({ask,
                         "Imported again, this file would not give back these days as they are stored:\n\n"
                         "Values below zero, which the day-file import reads as positive values:\n"
                         "P 2005-01-01 to 2005-01-03\nP 2005-01-05\n\n"
                         "Marked estimated, which the file does not record; they would come back as metered days:\n"
                         "P 2005-02-01\n\nWrite the file anyway?"}));
  EXPECT_TRUE(f.prompter().fileRequests.empty()) << "No ends the export before the file is asked for";
  EXPECT_FALSE(QFileInfo::exists(path));

  f.prompter().answer(Button::Yes).answer(Button::Yes).answerFile(path);
  ExportDayText(w, ExportIdSource::GridRow);
  // Header, C's two days, P's five days and the closing line.
  EXPECT_EQ(ReadAll(path).count("\r\n"), 1 + 7 + 1);

  // Past twenty runs of days the others are counted.
  f.addCustomer("S", 3);
  // Twenty-three estimated days two days apart, so no two are consecutive and each is its own run.
  // The twentieth run starts 38 days after 1 January 2006, on 8 February, and the other three are
  // counted.
  for (int d = 0; d < 23; ++d) f.addDays("S", 3, QDate(2006, 1, 1).addDays(2 * d), 1, {1}, /*estimated=*/true);
  w.Requery();
  w.selected = {w.rowOf("S")};
  f.prompter().answer(Button::Yes).answer(Button::No);
  ExportDayText(w, ExportIdSource::GridRow);
  EXPECT_TRUE(f.prompter().questions().back().endsWith("S 2006-02-08\nand 3 more days\n\nWrite the file anyway?"))
      << f.prompter().questions().back().toStdString();
}

TEST(DayTextExport, ValuesInTheGeneralNumberFormOfTheLocaleAtEveryMagnitude) {
  MeteredFixture f;
  f.addCustomer("M", 1);
  // One day per magnitude, from the exponent form of the very small to that of the very large.
  const std::vector<float> scales{1e-7f, 1e-4f, 0.01f, 1, 3.3f, 1000, 999999, 1e7f, 3e9f, -2.5f};
  for (size_t d = 0; d < scales.size(); ++d) {
    std::vector<float> v(24);
    for (int h = 0; h < 24; ++h) v[static_cast<size_t>(h)] = scales[d] * (1.0f + 0.137f * static_cast<float>(h));
    f.addDays("M", 1, QDate(2005, 1, 1).addDays(static_cast<qint64>(d)), 1, v);
  }
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The locale is passed explicitly, so the cells must follow each locale's number form.
    WriteCustomerDays(f.s, f.db(), {{"M", 1}}, DayExportFormat::DayText, ExportIdSource::DayRow, buffer, locale);
    const QStringList lines = QString::fromUtf8(buffer.data()).split("\r\n");
    // Ten day lines plus the header, the closing empty line and the empty rest of the split.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(scales.size()) + 3);
    // Rows ordered by date match the export's line order because there is a single customer; each
    // expected cell is the stored value decoded from the row's HMAX, HMIN, vector and interval
    // count.
    QSqlQuery q = f.db().query("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA ORDER BY DATO");
    for (size_t d = 0; d < scales.size() && q.next(); ++d) {
      const std::vector<float> stored = kw::session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(),
                                                                   q.value(2).toByteArray(), q.value(3).toInt())
                                            .value();
      const QStringList cells = lines[static_cast<qsizetype>(d) + 1].split('\t');
      // Id, date, intervals and 24 values.
      ASSERT_EQ(cells.size(), 27);
      for (int h = 0; h < 24; ++h)
        EXPECT_EQ(cells[3 + h], kw::session::GeneralNumber(stored[static_cast<size_t>(h)], locale)) << d << "/" << h;
    }
  }
}

// A file that cannot be written (its folder is missing; the tests may run with every right) is
// named and said not written, by every export; an id holding "/" is proposed as a name.
TEST(ExportCommands, AFileThatCannotBeWrittenIsNamedAndSaidNotWritten) {
  MeteredFixture f;
  f.addCustomer("A/B", 1);
  f.addDays("A/B", 1, QDate(2005, 1, 1), 1, std::vector<float>(24, 1));
  FakeMeteredWindow w(f.s, f.db());
  w.selected = {w.rowOf("A/B")};
  const QString path = f.model.env.path("missing/days.txt");
  const QString notWritten = "The file " + path + " was not written: ";
  struct Case {
    const char* command;
    std::function<void()> run;
    bool asks;  // "Copy selected customers …" before the file dialog
    QString prefix;
    QString proposed;
  };
  // The XML name proposes the id with "/" written as "_", and the PVE command prefixes its own
  // error text to the common message.
  const Case cases[] = {
      {"day text", [&] { ExportDayText(w, ExportIdSource::GridRow); }, true, {}, "Kwentra-SinglecustomerData.TXT"},
      {"XML", [&] { ExportXml(w); }, true, {}, "Time-series-A_B.XML"},
      {"PVE", [&] { ExportWeekDayText(w); }, false, "Error in export in pve format: ", "Kwentra-PVE.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    f.prompter().clearLog();
    if (c.asks) f.prompter().answer(Button::Yes);
    f.prompter().answerFile(path);
    c.run();
    ASSERT_EQ(f.prompter().messages().size(), 1);
    EXPECT_TRUE(f.prompter().messages()[0].startsWith(c.prefix + notWritten))
        << f.prompter().messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(f.prompter().fileRequests.back().initialName, c.proposed);
  }
}
