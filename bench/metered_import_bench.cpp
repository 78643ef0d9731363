// The metered imports over large files: a year of quarter-hour values of 50 and of 500 customers,
// in the program's day format (folded to hourly means) and in GS2 (stored at 96 values a day),
// into an empty metered database keyed by ALIAS ("new") and again over the same days ("again").
//
//   metered_import_bench [--benchmark_filter=...]
//
// Counters: customer_days/s, the days stored per second; max_rss_MB, the process's peak resident
// memory after the run. The runs go from 50 to 500 customers, so a peak that grows with the file
// shows from one line to the next; the reader holds one line (GS2: one customer's series) at a time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench_support.h"
#include "metered/day_file_readers.h"
#include "metered/exchange_readers.h"
#include "session/schema.h"
#include "session/session.h"

namespace {

using namespace kw;

constexpr int kDays = 365;
constexpr int kValues = 96;

double MaxRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A value of customer c, day d, quarter hour q: three decimals, varied.
void AppendValue(std::string& out, int c, int d, int q) {
  const int milli = 500 + (c * 37 + d * 11 + q * 7) % 4500;
  const char text[5] = {static_cast<char>('0' + milli / 1000), '.', static_cast<char>('0' + milli / 100 % 10),
                        static_cast<char>('0' + milli / 10 % 10), static_cast<char>('0' + milli % 10)};
  out.append(text, 5);
}

std::string DayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

// Writes a file piece by piece, so that writing it takes no memory of its size.
class Writer {
 public:
  explicit Writer(const QString& path) : file_(path) { file_.open(QIODevice::WriteOnly); }
  std::string& buffer() { return buffer_; }
  void Flush(bool force = false) {
    if (force || buffer_.size() > (1 << 20)) {
      file_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
      buffer_.clear();
    }
  }
  ~Writer() { Flush(true); }

 private:
  QFile file_;
  std::string buffer_;
};

QString WriteDayFile(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "SINGLECUSTID\tDATE\tINTERVALS";
  for (int q = 1; q <= kValues; ++q) out += "\t" + std::to_string(q);
  out += "\r\n";
  for (int c = 1; c <= customers; ++c) {
    for (int d = 0; d < kDays; ++d) {
      out += "C" + std::to_string(c) + "\t" + DayText(QDate(2005, 1, 1).addDays(d)) + "\t96";
      for (int q = 0; q < kValues; ++q) {
        out += '\t';
        AppendValue(out, c, d, q);
      }
      out += "\r\n";
      w.Flush();
    }
  }
  return path;
}

QString WriteGs2File(const QString& path, int customers) {
  Writer w(path);
  std::string& out = w.buffer();
  out = "##START-MESSAGE\r\n#MESSAGE-TYPE=Settlement-data\r\n#VERSION=1.2\r\n#TIME=2006-01-05.10:00:00\r\n";
  for (int c = 1; c <= customers; ++c) {
    out += "##TIME-SERIES\r\n#REFERENCE=70705750000" + std::to_string(100000 + c) +
           ".1\r\n#UNIT=kWh\r\n#START=2005-01-01.00:00:00\r\n#STOP=2006-01-01.00:00:00\r\n"
           "#STEP=0000-00-00.00:15:00\r\n#VALUE=<";
    for (int d = 0; d < kDays; ++d) {
      for (int q = 0; q < kValues; ++q) {
        AppendValue(out, c, d, q);
        out += "/0 ";
        if (q % 12 == 11) out += "\r\n";
      }
      w.Flush();
    }
    out += ">\r\n";
  }
  out += "##END-MESSAGE\r\n#NO-OF-OBJECTS=" + std::to_string(customers + 1) + "\r\n";
  return path;
}

// The generated files, written at their first use and kept for the whole run (they take a while
// to write). The sessions live within each benchmark, so that their connections close while the
// application that their driver needs still exists.
struct Files {
  QTemporaryDir dir;
  QString File(bool day, int customers) {
    const QString path = dir.filePath(QStringLiteral("%1%2").arg(day ? "day" : "series").arg(customers));
    if (!QFile::exists(path)) day ? WriteDayFile(path, customers) : WriteGs2File(path, customers);
    return path;
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

void NewDatabase(session::Session& s, const QString& path) {
  s.SingleCustConnection.close();
  QFile::remove(path);
  session::CreateDatabaseFile(path, session::DatabaseKind::Metered);
  s.SingleCustConnection.open(path);
  s.MeteredDataUsesAlias = true;
}

enum class Format { Day, Gs2 };

void Import(benchmark::State& state, Format format, int customers, bool again) {
  Files& files = TheFiles();
  const QString path = files.File(format == Format::Day, customers);
  const QString database = files.dir.filePath(QStringLiteral("bench_%1.db").arg(customers));
  bench::QuietPrompter prompter;
  session::Session s{prompter};
  qint64 days = 0;
  const auto read = [&](metered::DayWriter& writer, metered::ImportProgress& progress) {
    metered::TextSource source(path);
    if (format == Format::Day) {
      metered::ReadDayFile(source, 1, writer, progress);
    } else {
      metered::ReadGs2File(source, 1, writer, progress);
    }
    days = writer.Written();
  };
  for (auto _ : state) {
    state.PauseTiming();
    NewDatabase(s, database);
    if (again) metered::ImportFile(s, path, {}, read);
    state.ResumeTiming();
    const metered::FileOutcome outcome = metered::ImportFile(s, path, {}, read);
    if (outcome != metered::FileOutcome::Stored || prompter.messages > 0) {
      state.SkipWithError(("The import failed: " + prompter.last.toStdString()).c_str());
      break;
    }
  }
  state.counters["customer_days/s"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["max_rss_MB"] = MaxRssMegabytes();
}

void DayFormatNew(benchmark::State& state) { Import(state, Format::Day, static_cast<int>(state.range(0)), false); }
void DayFormatAgain(benchmark::State& state) { Import(state, Format::Day, static_cast<int>(state.range(0)), true); }
void Gs2New(benchmark::State& state) { Import(state, Format::Gs2, static_cast<int>(state.range(0)), false); }
void Gs2Again(benchmark::State& state) { Import(state, Format::Gs2, static_cast<int>(state.range(0)), true); }

BENCHMARK(DayFormatNew)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DayFormatAgain)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Gs2New)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Gs2Again)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunBenchmarks(argc, argv); }
