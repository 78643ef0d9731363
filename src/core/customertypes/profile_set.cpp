/*
 * Imports profile-set text files into TOTALLOADDATA. Records splits a file into numbered lines and
 * reads numbers from them, throwing Refused with a message when a record is missing or a word is
 * not a number. ReadBlock turns each of the six blocks into A, B and S planes, and CheckPlane
 * refuses a plane the packing cannot hold. ReadLorpaFile reads the whole file first and only then
 * writes the customer type and its 18 rows in one transaction, so a refusal anywhere stores
 * nothing. ImportLorpaData runs it over the chosen files, and ProfileSetMessage sums up the
 * result.
 */
#include "customertypes/profile_set.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "model/profile_writers.h"
#include "session/busy.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::customertypes {

using session::Session;

namespace {

constexpr int kHours = 24;

struct BlockName {
  const char* season;
  const char* daytype;
};
// The order of the file's six blocks: planes[k], read from the k-th block, is stored under the
// season and day type of kBlocks[k].
constexpr std::array<BlockName, 6> kBlocks = {{{"WINTER", "WORK"},
                                               {"WINTER", "WEND"},
                                               {"SPRAUT", "WORK"},
                                               {"SPRAUT", "WEND"},
                                               {"SUMMER", "WORK"},
                                               {"SUMMER", "WEND"}}};

// Why a file is not stored.
struct Refused {
  // Thrown anywhere during reading and caught by ReadLorpaFile, whose Refusal takes this text.
  QString why;
};

// The records of a file, by record number from 1.
class Records {
 public:
  explicit Records(const QString& text) {
    QString t = text;
    // CR LF endings become LF so that either ending splits the same way; one empty record after a
    // final line end is dropped, so a closing newline is not counted as a record.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    records_ = t.split(QLatin1Char('\n'));
    if (!records_.isEmpty() && records_.back().isEmpty()) records_.removeLast();
  }

  const QString& Record(int no) const {
    // Record numbers start at 1; asking for a record past the last one refuses the file with a
    // message.
    if (no > records_.size()) throw Refused{QStringLiteral("The file ends before record %1.").arg(no)};
    return records_[no - 1];
  }

  // The first `count` numbers of a record, with their words as written where `written` is given.
  std::vector<double> Numbers(int no, int count, QStringList* written = nullptr) const {
    // simplified() collapses runs of white space, so numbers may be separated by any amount of it;
    // words past `count` are ignored.
    const QStringList words = Record(no).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < count) {
      throw Refused{QStringLiteral("Record %1 holds %2 numbers; %3 are needed.").arg(no).arg(words.size()).arg(count)};
    }
    std::vector<double> numbers;
    for (int i = 0; i < count; ++i) {
      // Numbers are read by the locale's rules, and the first word that is not a number refuses
      // the file, naming that word.
      const auto n = session::LocaleNumber(words[i]);
      if (!n) throw Refused{QStringLiteral("Record %1: \"%2\" is not a number.").arg(QString::number(no), words[i])};
      numbers.push_back(*n);
    }
    // Only the words actually read are handed back, so their indexes match the returned numbers.
    if (written) *written = words.mid(0, count);
    return numbers;
  }

 private:
  QStringList records_;
};

// The three planes of one block.
struct Planes {
  std::array<float, kHours> a{}, b{}, s{};
};

// Reads the block that starts at record `no`; `no` then stands after it.
// A number of the file as it writes it: its record and word.
struct Written {
  // The record number and the word as written let a refusal point at the file's own text rather
  // than at the computed plane.
  int record = 0;
  double value = 0;
  QString text;
};

// A plane of a block that the packing cannot hold (session::ValueNotHeld) is refused naming what
// the file holds: for each hour it names, the record and the value as written, of those the plane's
// value of that hour is computed from, that is largest.
void CheckPlane(const std::array<float, kHours>& plane, const char* name,
                const std::function<std::vector<Written>(int hour)>& sources) {
  // DayNotHeld reports the hours, counted from 1, whose values cannot be held beside the rest;
  // when it reports nothing, the plane is kept.
  const std::optional<session::ValueNotHeld> e = session::DayNotHeld(plane, session::ValuesKnown::AsWritten());
  if (!e) return;
  QStringList records, texts, hours;
  for (const int hour : e->intervals) {
    const std::vector<Written> from = sources(hour - 1);
    // Of the inputs to that hour's value, the one largest in magnitude is named; for example,
    // loads 30 and 12 with temperatures −10 and 10 name the load 30.
    const auto largest = std::max_element(from.begin(), from.end(), [](const Written& a, const Written& b) {
      return std::fabs(a.value) < std::fabs(b.value);
    });
    records << QString::number(largest->record);
    texts << largest->text;
    hours << QString::number(hour);
  }
  // Singular or plural words follow the number of hours; "Record" becomes plural only when the
  // listed records are more than the first one.
  const bool one = hours.size() == 1;
  const QString plural = one ? QString() : QStringLiteral("s");
  const QString recordText = session::ListedOnce(records);
  throw Refused{QStringLiteral("Record%1 %2: the value%3 %4 of hour%3 %5 give%6 the plane %7 %8 beside which its "
                               "other hours cannot be stored: they would not read back as the file gives them.")
                    .arg(recordText == records.first() ? QString() : QStringLiteral("s"), recordText, plural,
                         session::ListedOnce(texts), session::ListedOnce(hours), one ? QStringLiteral("s") : QString(),
                         QLatin1String(name), one ? QStringLiteral("a value") : QStringLiteral("values"))};
}

Planes ReadBlock(const Records& file, int& no) {
  // The heading record is used up here; "SOMMAR" anywhere in it, in any letter case, means two
  // levels.
  const int levels = file.Record(no++).contains(QLatin1String("SOMMAR"), Qt::CaseInsensitive) ? 2 : 3;
  std::vector<double> t(static_cast<size_t>(levels));
  std::vector<std::vector<double>> load, deviation;
  // Each level's records of temperature, load and deviation, and their words.
  std::vector<std::array<int, 3>> records;
  std::vector<std::array<QStringList, 3>> words;
  // Ends as the last level's temperature record, which the equal-temperature refusal points at.
  int lastTemperatureRecord = no;
  for (int j = 0; j < levels; ++j) {
    lastTemperatureRecord = no;
    // Each level takes three consecutive records (temperature, load, deviation); records and words
    // keep them for CheckPlane's messages.
    records.push_back({no, no + 1, no + 2});
    words.emplace_back();
    // The level's temperature is the third of the record's five numbers.
    t[static_cast<size_t>(j)] = file.Numbers(no++, 5, &words.back()[0])[2];
    load.push_back(file.Numbers(no++, kHours, &words.back()[1]));
    deviation.push_back(file.Numbers(no++, kHours, &words.back()[2]));
  }
  const double first = t.front();
  const double last = t.back();
  // Equal first and last temperatures would make the division for A below divide by zero.
  if (first == last) {
    throw Refused{QStringLiteral("Record %1: the block's first and last temperatures are equal (%2), so it has no "
                                 "gradient.")
                      .arg(lastTemperatureRecord)
                      .arg(last)};
  }
  double meanT = 0;
  for (const double v : t) meanT += v / levels;
  Planes p;
  for (int h = 0; h < kHours; ++h) {
    // A is the slope between the first and the last level only, so a middle level does not change
    // it.
    const double a = (load.front()[h] - load.back()[h]) / (first - last);
    double meanLoad = 0, meanDeviation = 0;
    for (int j = 0; j < levels; ++j) {
      meanLoad += load[static_cast<size_t>(j)][h] / levels;
      meanDeviation += deviation[static_cast<size_t>(j)][h] / levels;
    }
    p.a[h] = static_cast<float>(a);
    // B is the load at 0 °C on the line of slope A through the mean temperature and mean load.
    // Example: levels at −5 and 15 with loads 28 and 12 give A = 16 / −20 = −0.8, mean T = 5 and
    // mean load 20, so B = 20 − 5 × (−0.8) = 24.
    p.b[h] = static_cast<float>(meanLoad - meanT * a);
    p.s[h] = static_cast<float>(meanDeviation);
  }
  const auto temperature = [&](int j) {
    const auto k = static_cast<size_t>(j);
    // A temperature's source is its record, its value and the third word, the word it was read
    // from.
    return Written{records[k][0], t[k], words[k][0].value(2)};
  };
  const auto hourly = [&](int j, int what, int h) {
    const auto k = static_cast<size_t>(j);
    // `what` indexes the records and words as they were stored: 1 for the loads, 2 for the
    // deviations.
    const std::vector<double>& v = what == 1 ? load[k] : deviation[k];
    return Written{records[k][static_cast<size_t>(what)], v[static_cast<size_t>(h)],
                   words[k][static_cast<size_t>(what)].value(h)};
  };
  const int lastLevel = levels - 1;
  // Each plane names as its sources the inputs its formula uses: A the first and last loads and
  // temperatures, B every level's load and temperature, and S every deviation. A block that fails
  // several planes is refused for the first of them in the order A, B, S.
  CheckPlane(p.a, "A", [&](int h) {
    return std::vector<Written>{hourly(0, 1, h), hourly(lastLevel, 1, h), temperature(0), temperature(lastLevel)};
  });
  CheckPlane(p.b, "B", [&](int h) {
    std::vector<Written> from;
    for (int j = 0; j < levels; ++j) from.insert(from.end(), {hourly(j, 1, h), temperature(j)});
    return from;
  });
  CheckPlane(p.s, "S", [&](int h) {
    std::vector<Written> from;
    for (int j = 0; j < levels; ++j) from.push_back(hourly(j, 2, h));
    return from;
  });
  return p;
}

}  // namespace

ProfileSetFile ReadLorpaFile(Session& s, const QString& path, const QString& country, const QString& tariff,
                             const QString& band, const QString& classId) {
  ProfileSetFile result;
  result.Path = path;
  std::array<Planes, kBlocks.size()> planes;
  QString customerId, name;
  try {
    // All reading ends before any write, so a refused record in the sixth block leaves the
    // database untouched.
    const Records file(session::ReadTextFile(path));
    QString first = session::TrimBlanks(file.Record(1));
    // The first word of record 1 is the id, and the rest, trimmed, is the name.
    customerId = first.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    name = session::TrimBlanks(first.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty));
    if (customerId.isEmpty()) throw Refused{QStringLiteral("Record 1 holds no customer type id.")};
    // Blocks start at record 2 and follow each other; records after the sixth block are not read.
    int no = 2;
    for (Planes& p : planes) p = ReadBlock(file, no);
  } catch (const Refused& r) {
    result.Refusal = r.why;
    return result;
  } catch (const std::exception& e) {
    // Any other exception while reading refuses the file with its own text.
    result.Refusal = QString::fromStdString(e.what());
    return result;
  }

  session::Connection& db = s.MainConnection;
  try {
    session::TransactionScope transaction(db);
    int added = 0;
    QString cls = classId;
    // The customer type is added before its profiles, in the same transaction.
    session::AddTotalLoadName(s, country, customerId, tariff, added, cls, name, {}, {}, {});
    int rows = 0;
    for (size_t k = 0; k < kBlocks.size(); ++k) {
      const QString season = QString::fromLatin1(kBlocks[k].season);
      const QString daytype = QString::fromLatin1(kBlocks[k].daytype);
      const std::array<std::pair<const char*, const std::array<float, kHours>*>, 3> curves = {
          {{"A", &planes[k].a}, {"B", &planes[k].b}, {"S", &planes[k].s}}};
      for (const auto& [plane, values] : curves) {
        model::WriteTotalloadProfile(s, country, customerId, tariff, daytype, season, QString::fromLatin1(plane), band,
                                     *values, true);
        ++rows;
      }
    }
    transaction.Commit();
    // Set only after the commit, so a failed write reports 0 rows.
    result.Rows = rows;
  } catch (const std::exception& e) {
    result.Refusal = session::FailureText(e, QString::fromStdString(e.what()));
    // InUse lets ImportLorpaData stop at a file that was refused because another program holds the
    // database.
    result.InUse = session::InUseByAnotherProgram(e);
  }
  return result;
}

QString ProfileSetMessage(const std::vector<ProfileSetFile>& files) {
  int rows = 0, stored = 0;
  QStringList refused;
  for (const ProfileSetFile& f : files) {
    rows += f.Rows;
    // A file counts as stored exactly when its refusal is empty.
    if (f.Refusal.isEmpty()) {
      ++stored;
    } else {
      refused << QFileInfo(f.Path).fileName() + QStringLiteral(": ") + f.Refusal;
    }
  }
  // Example: three files with one refused give "36 rows stored in TOTALLOADDATA from 2 of 3
  // files.", followed by the refused file's name and reason.
  QString text =
      QStringLiteral("%1 rows stored in TOTALLOADDATA from %2 of %3 files.").arg(rows).arg(stored).arg(files.size());
  if (!refused.isEmpty()) text += QStringLiteral("\nFiles not stored:\n") + refused.join(QLatin1Char('\n'));
  return text;
}

int ImportLorpaData(Session& s) {
  session::FileDialogRequest request;
  request.title = QStringLiteral("Import lorpa data");
  request.filter = QStringLiteral("Txt files (*.txt)");
  request.initialName = QStringLiteral("*.txt");
  request.defaultSuffix = QStringLiteral("txt");
  const QStringList paths = s.prompter().openFiles(request);
  // When no file is chosen, nothing is imported and no message is shown.
  if (paths.isEmpty()) return 0;
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  std::vector<ProfileSetFile> files;
  int rows = 0;
  QString stoppedAt;
  for (const QString& path : paths) {
    // The files after one the database's holder refused would be refused alike, or stored once it
    // lets go, leaving a gap in what the user chose: they are named as not read.
    if (!stoppedAt.isEmpty()) {
      // These files get zero rows and InUse false, so only the file that stopped the import is
      // marked in use.
      files.push_back({path, 0, QStringLiteral("not read, as the import stopped at ") + stoppedAt});
      continue;
    }
    s.prompter().yield();
    // Every file goes into the current country under the same fixed tariff, band and class.
    files.push_back(ReadLorpaFile(s, path, s.Case.CurrentCountryId, QStringLiteral("UNKNOWN"), QStringLiteral("*"),
                                  QStringLiteral("SWE")));
    rows += files.back().Rows;
    // The file that stops the import keeps its own refusal; only the files after it get the
    // not-read note.
    if (files.back().InUse) stoppedAt = QFileInfo(path).fileName();
  }
  s.prompter().message(ProfileSetMessage(files));
  return rows;
}

}  // namespace kw::customertypes
