// The climate window's imports on long files, into an SQLite main database built here.
//
//   climate_import_bench [--benchmark_filter=...]
//
// 30 years of hourly temperatures (262 968 lines, 10 957 whole days, the last one's hour 23 the
// file's last line) through the hourly import — file read, day means, one transaction — next to
// reading the same text alone; 100 years of day text (36 525 lines), also read alone; an Excel
// sheet of 10 years of days (3 652 rows).

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>

#include "bench_support.h"
#include "reference/climate_imports.h"
#include "reference/climate_text_readers.h"
#include "session/schema.h"
#include "session/session.h"
#include "session/text_file.h"

namespace {

using namespace kw;

// The station the readers pick. The hourly and day files write 6910 on every line.
const QString kStation = QStringLiteral("6910");
// 1994 … 2023 is 30 years with 7 leap days: 30 × 365 + 7 = 10 957 days, and × 24 = 262 968 hourly
// lines.
const QDate kFirst(1994, 1, 1);

// Picks the file it is given and answers every question with Yes.
class AnsweringPrompter : public bench::QuietPrompter {
 public:
  QString file;
  std::optional<QString> OpenFile(const session::FileDialogRequest&) override { return file; }
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    return session::Button::Yes;
  }
  std::optional<QString> Input(const QString&, const QString&, const QString& proposed) override { return proposed; }
};

// Temperature at hour k: a yearly cosine with a period of 8766 hours (365.25 days) plus a ±3
// wiggle, rounded to one decimal. The day files call it every 24 hours.
double Temperature(qint64 k) {
  return std::round((4 - 9 * std::cos(k * 2 * M_PI / 8766.0) + 3 * std::sin(k * 0.3)) * 10) / 10;
}

// Throws if the file cannot be opened or is written short.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) throw std::runtime_error("cannot write");
}

struct World {
  QTemporaryDir dir;
  AnsweringPrompter prompter;
  session::Session s{prompter};
  QString hourlyText;
  QString hourlyPath = dir.filePath("hours.txt");
  QString dayPath = dir.filePath("days.txt");
  QString excelPath = dir.filePath("days.xlsx");

  World() {
    const QString path = dir.filePath("kwentra_bench.db");
    session::CreateDatabaseFile(path, session::DatabaseKind::Main);
    s.MainConnection.open(path);

    // Each hourly line holds the date and a two-digit hour, the station and the temperature. Hours
    // 0–9 get a leading zero.
    QByteArray hours = "DATE\tCLIMATEID\tTEMPERATURE\r\n";
    qint64 k = 0;
    for (QDate d = kFirst; d.year() < 2024; d = d.addDays(1)) {
      const QByteArray day = d.toString("yyyy-MM-dd").toLatin1();
      for (int h = 0; h < 24; ++h, ++k)
        hours += day + ' ' + (h < 10 ? "0" : "") + QByteArray::number(h) + "\t6910\t" +
                 QByteArray::number(Temperature(k)) + "\r\n";
    }
    WriteFile(hourlyPath, hours);
    hourlyText = QString::fromLatin1(hours);

    // The day file puts the station before the date. 1924 … 2023 holds 25 leap years: 100 × 365 +
    // 25 = 36 525 lines.
    QByteArray days = "CLIMATEID\tDATE\tTEMPERATURE\r\n";
    k = 0;
    for (QDate d(1924, 1, 1); d.year() < 2024; d = d.addDays(1), k += 24)
      days += "6910\t" + d.toString("yyyy-MM-dd").toLatin1() + '\t' + QByteArray::number(Temperature(k)) + "\r\n";
    WriteFile(dayPath, days);

    // Ten years from 2014 (two leap days) give 3 652 data rows under a single header cell. Dates
    // are written as real date cells with a yyyy-mm-dd format.
    lxw_workbook* book = workbook_new(QFile::encodeName(excelPath).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Days");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    worksheet_write_string(sheet, 0, 0, "Station", nullptr);
    lxw_row_t row = 1;
    for (QDate d(2014, 1, 1); d.year() < 2024; d = d.addDays(1), ++row) {
      lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
      worksheet_write_number(sheet, row, 0, 69100, nullptr);
      worksheet_write_datetime(sheet, row, 1, &when, dateFormat);
      worksheet_write_number(sheet, row, 2, Temperature(row * 24), nullptr);
    }
    // The workbook reaches the disk only when it is closed.
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write the workbook");
  }
};

// Set by RunBenchmarksWith for as long as the benchmarks run.
World* world = nullptr;

// An import that stored its file and said no more than its closing count, if it has one.
void Check(bool ok, int messages) {
  if (!ok || world->prompter.messages != messages) throw std::runtime_error(world->prompter.last.toStdString());
  world->prompter.messages = 0;
}

void BM_Hourly30Years_ReadOnly(benchmark::State& state) {
  for (auto _ : state) {
    const reference::ClimateReading r = reference::ReadHourlyClimateFile(world->hourlyText, kStation);
    // 10 957 days means every whole day of the 30 years was read.
    if (!r.ok() || r.days.size() != 10957) state.SkipWithError("wrong days");
    benchmark::DoNotOptimize(r);
  }
  // A fixed count of input lines, reported beside the timing.
  state.counters["lines"] = 262968;
}
BENCHMARK(BM_Hourly30Years_ReadOnly)->Unit(benchmark::kMillisecond);

void BM_Hourly30Years_Import(benchmark::State& state) {
  world->prompter.file = world->hourlyPath;
  for (auto _ : state) {
    // Each pass imports the whole file again into the same database.
    Check(reference::ImportHourClimateData(world->s, kStation), 1);
    // Every day stored whole: the closing count names no day lacking hours.
    if (world->prompter.last != QLatin1String("262968 records are read from file")) {
      state.SkipWithError(world->prompter.last.toStdString().c_str());
      break;
    }
  }
  state.counters["lines"] = 262968;
}
BENCHMARK(BM_Hourly30Years_Import)->Unit(benchmark::kMillisecond);

void BM_DayText100Years_ReadOnly(benchmark::State& state) {
  const QString text = session::ReadTextFile(world->dayPath);
  for (auto _ : state) {
    const reference::ClimateReading r = reference::ReadClimateTextFile(text, kStation);
    if (!r.ok() || r.days.size() != 36525) state.SkipWithError("wrong days");
    benchmark::DoNotOptimize(r);
  }
  state.counters["lines"] = 36525;
}
BENCHMARK(BM_DayText100Years_ReadOnly)->Unit(benchmark::kMillisecond);

void BM_DayText100Years_Import(benchmark::State& state) {
  world->prompter.file = world->dayPath;
  for (auto _ : state) {
    Check(reference::ImportClimateText(world->s, QStringLiteral("CLIMATEDATA")), 1);
  }
  state.counters["lines"] = 36525;
}
BENCHMARK(BM_DayText100Years_Import)->Unit(benchmark::kMillisecond);

void BM_Excel10Years_Import(benchmark::State& state) {
  world->prompter.file = world->excelPath;
  for (auto _ : state) {
    // The Excel import is expected to say nothing at all.
    Check(reference::ImportClimateExcel(world->s), 0);
  }
  state.counters["rows"] = 3652;
}
BENCHMARK(BM_Excel10Years_Import)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunBenchmarksWith(argc, argv, world); }
