#include "customertypes/profile_text.h"

#include <QSet>
#include <QSqlQuery>
#include <array>
#include <optional>
#include <vector>

#include "customertypes/import_text.h"
#include "customertypes/profile_writer.h"
#include "model/resample.h"
#include "session/busy.h"
#include "session/cell_validation.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::customertypes {

using namespace detail;
using session::Prompter;
using session::Session;

namespace {

const QString kTable = QStringLiteral("TOTALLOADDATA");
constexpr int kMaxIntervals = session::MaxHVectorIntervals;

// What a label of the label line stands for.
struct Column {
  enum class Kind { Key, Intervals, Interval, Hour, Unknown } kind = Kind::Unknown;
  QString label;
  int key = -1;       // Key: the ProfileKeys index
  double number = 0;  // Interval: the interval it names
  int hour = 0;       // Hour: hour and part
  int part = 1;

  // The interval the column names in a line of `n` values.
  int IntervalNo(int n) const {
    return kind == Kind::Interval ? RoundHalfEven(number) : RoundHalfEven((hour - 1) * n / 24.0 + part);
  }
};

Column ColumnOf(const QString& label) {
  Column c;
  c.label = label;
  if (const qsizetype key = ProfileKeyLabels().indexOf(label); key >= 0) {
    c.kind = Column::Kind::Key;
    c.key = static_cast<int>(key);
  } else if (label == QLatin1String("INTERVALS")) {
    c.kind = Column::Kind::Intervals;
  } else if (const auto n = session::LocaleNumber(label)) {
    c.kind = Column::Kind::Interval;
    c.number = *n;
  } else if (label.startsWith(QLatin1String("H-"))) {
    // Hour and part stand at fixed places: H-hh/k.
    c.kind = Column::Kind::Hour;
    c.hour = static_cast<int>(session::ReadLeadingNumber(QStringView(label).mid(2, 2)));
    c.part = label.size() > 5 ? static_cast<int>(session::ReadLeadingNumber(QStringView(label).mid(5, 2))) : 1;
  }
  return c;
}

// Reads the lines of one profile text into TOTALLOADDATA.
class ProfileReader {
 public:
  ProfileReader(Session& s, bool overwrite, ProfileKeys keys) : s_(s), overwrite_(overwrite), keys_(std::move(keys)) {}

  ProfileImport Read(const QString& text, bool isFile, ProfileKeys* keysOut);

 private:
  // Reads one data line into the keys and values; the stop that the line causes.
  std::optional<QString> ReadLine(const QString& line);
  bool TypeAccepted(const QString& type);
  std::optional<QString> Refused(const QString& description, const QString& line) const {
    return QStringLiteral("An error occurred, :") + description + QLatin1Char('\n') + LineReference(lineNo_, line) +
           kCanceledTail;
  }

  Session& s_;
  bool overwrite_;
  ProfileKeys keys_;
  QString labelLine_;
  std::vector<Column> columns_;
  int defaultIntervals_ = 0;
  int lineNo_ = 0;
  int n_ = 0;
  std::array<float, kMaxIntervals> values_{};
  std::array<bool, kMaxIntervals> set_{};
  QSet<QString> acceptedTypes_;
};

bool ProfileReader::TypeAccepted(const QString& type) {
  if (acceptedTypes_.contains(type)) return true;
  if (!session::validfield(s_, s_.MainConnection, QStringLiteral("CTYPE"), type, kTable)) return false;
  acceptedTypes_.insert(type);
  return true;
}

std::optional<QString> ProfileReader::ReadLine(const QString& line) {
  set_.fill(false);
  n_ = defaultIntervals_;
  QStringView rest = line;
  for (const Column& c : columns_) {
    const QString field = session::TrimBlanks(session::NextToken(rest, QStringLiteral("\t")));
    switch (c.kind) {
      case Column::Kind::Key:
        keys_[c.key] = field;
        if (c.key == ProfileKeys::Type && !TypeAccepted(field)) {
          return QStringLiteral("Invalid type of data ") + field + QStringLiteral("\n in line:") + line +
                 QLatin1Char('\n') + LineReference(lineNo_, line) + kCanceledTail;
        }
        break;
      case Column::Kind::Intervals: {
        const auto n = session::LocaleNumber(field);
        if (!n || RoundHalfEven(*n) < 1 || RoundHalfEven(*n) > kMaxIntervals) {
          return Refused(
              QStringLiteral("INTERVALS ") + field + QStringLiteral(" is no number of intervals from 1 to 96"), line);
        }
        n_ = RoundHalfEven(*n);
        break;
      }
      case Column::Kind::Interval:
      case Column::Kind::Hour: {
        const int i = c.IntervalNo(n_);
        if (i < 1 || i > kMaxIntervals) {
          return Refused(QStringLiteral("The column ") + c.label + QStringLiteral(" names interval ") +
                             QString::number(i) + QStringLiteral(", which is not one of 1 to 96"),
                         line);
        }
        // A second value for one interval has no place of its own.
        if (set_[i - 1]) {
          return QStringLiteral("Illegal interval no ") + QString::number(i) + QStringLiteral(" in file: \n") +
                 LineReference(lineNo_, line) + kCanceledTail;
        }
        values_[i - 1] = static_cast<float>(session::ToNumber(field));
        set_[i - 1] = true;
        break;
      }
      case Column::Kind::Unknown:
        return QStringLiteral("Invalid Field in file: ") + c.label +
               QStringLiteral(
                   "\n The errors are found in the first line of the file,  \n where the column labels "
                   "are found. Consult the manual.  \n The file should be in TOTALLOADDATA.TXT "
                   "format.\n") +
               LineReference(lineNo_, labelLine_) + kCanceledTail;
    }
  }
  for (int i = 1; i <= n_; ++i) {
    if (!set_[i - 1]) {
      return QStringLiteral("Missing data for interval no ") + QString::number(i) + QStringLiteral(" in file: \n") +
             LineReference(lineNo_, line) + kCanceledTail;
    }
  }
  for (int i = n_ + 1; i <= kMaxIntervals; ++i) {
    if (set_[i - 1]) {
      return QStringLiteral("Illegal interval no ") + QString::number(i) + QStringLiteral(" in file: \n") +
             LineReference(lineNo_, line) + kCanceledTail;
    }
  }
  return std::nullopt;
}

ProfileImport ProfileReader::Read(const QString& text, bool isFile, ProfileKeys* keysOut) {
  Prompter& p = s_.prompter();
  ProfileImport result;
  TextLines lines(text);
  labelLine_ = lines.Next();
  const QStringList labels = ReadLabels(labelLine_);
  if (labels.isEmpty()) {
    p.message(QStringLiteral("No fields in file !"));
    return result;
  }
  for (const QString& label : labels) {
    columns_.push_back(ColumnOf(label));
    if (columns_.back().kind == Column::Kind::Interval || columns_.back().kind == Column::Kind::Hour)
      ++defaultIntervals_;
  }
  // A file names its rows itself; without these columns every row would get an empty key.
  if (isFile) {
    for (const int key : {ProfileKeys::Customer, ProfileKeys::Tariff, ProfileKeys::Type, ProfileKeys::Band}) {
      const QString& label = ProfileKeyLabels()[key];
      if (!labels.contains(label)) {
        p.message(QStringLiteral("The file has no column ") + label +
                  QStringLiteral(".\n The file should be in TOTALLOADDATA.TXT format.\n No records are updated in ") +
                  kTable);
        return result;
      }
    }
  }

  std::optional<ProfileRowWriter> writer;
  try {
    writer.emplace(s_.MainConnection);
  } catch (const session::DbError& e) {
    p.message(QStringLiteral("An error occurred, :") + e.description());
    return result;
  }
  QStringList countries;
  const LinesImported done = ImportLines(s_, lines, kTable, [&](const QString& line, int lineNo) {
    lineNo_ = lineNo;
    if (std::optional<QString> stop = ReadLine(line)) return stop;
    try {
      writer->Save(keys_, std::span<const float>(values_.data(), static_cast<size_t>(n_)), overwrite_);
    } catch (const std::exception& e) {
      return Refused(QString::fromStdString(e.what()), line);
    }
    NoteCountry(countries, session::TrimBlanks(keys_[ProfileKeys::Country]));
    return std::optional<QString>();
  });
  result.Lines = done.lines;
  result.Result = done.committed;
  if (done.committed) {
    result.Countries = countries;
    if (keysOut) *keysOut = keys_;
  }
  return result;
}

}  // namespace

bool ProfileKeys::SameRow(const ProfileKeys& other) const {
  for (int i = 0; i < Count; ++i) {
    if (session::TrimBlanks(ids[i]).compare(session::TrimBlanks(other.ids[i]), Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

QString ProfileKeys::Text() const {
  QStringList parts;
  for (const QString& id : ids) parts << session::TrimBlanks(id);
  return parts.join(QLatin1Char('/'));
}

const QStringList& ProfileKeyLabels() {
  static const QStringList labels = {QStringLiteral("COUNTRYID"), QStringLiteral("CUSTOMERID"),
                                     QStringLiteral("TARIFFID"),  QStringLiteral("DAYTYPEID"),
                                     QStringLiteral("SEASONID"),  QStringLiteral("TYPE"),
                                     QStringLiteral("TEMPBANDID")};
  return labels;
}

ProfileImport ImportTotalLoadData(Session& s, bool fromClipboard, bool overwrite, const QString& text) {
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  const auto source = ImportSource(s.prompter(), fromClipboard, text, QStringLiteral("Import TOTALLOAD data"));
  if (!source) return {};
  ProfileKeys keys;
  keys[ProfileKeys::Country] = s.Case.CurrentCountryId;
  keys[ProfileKeys::Daytype] = s.Selection.CurrentDaytypeId;
  keys[ProfileKeys::Season] = s.Selection.CurrentSeasonId;
  return ProfileReader(s, overwrite, keys).Read(*source, !fromClipboard, nullptr);
}

ProfileImport PasteTotalLoadData(Session& s, const QString& text, bool overwrite, ProfileKeys& editorKeys) {
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  const auto source = ImportSource(s.prompter(), true, text, QString());
  if (!source) return {};
  ProfileKeys keys = editorKeys;
  keys[ProfileKeys::Country] = s.Case.CurrentCountryId;
  keys[ProfileKeys::Type].clear();
  ProfileKeys last = keys;
  ProfileImport result = ProfileReader(s, overwrite, keys).Read(*source, false, &last);
  if (result.Result) {
    for (const int k :
         {ProfileKeys::Customer, ProfileKeys::Tariff, ProfileKeys::Daytype, ProfileKeys::Season, ProfileKeys::Band})
      editorKeys[k] = last[k];
  }
  return result;
}

// ---- Writing ------------------------------------------------------------------------------------

ProfileText::ProfileText(int n) : intervals(n) {
  QStringList labels = ProfileKeyLabels();
  labels << QStringLiteral("INTERVALS");
  for (int i = 1; i <= n; ++i) labels << QString::number(i);
  text = labels.join(QLatin1Char('\t')) + session::CrLf;
}

void ForEachStoredProfile(Session& s, const session::Where& where,
                          const std::function<void(const ProfileKeys& keys, const std::vector<float>* curve)>& row) {
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT COUNTRYID, CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, TYPE, TEMPBANDID, HMAX, HMIN, "
                     "HVECTOR, INTERVALS FROM TOTALLOADDATA") +
          where.sql(),
      where.values());
  while (q.next()) {
    ProfileKeys keys;
    for (int k = 0; k < ProfileKeys::Count; ++k) keys[k] = session::TrimBlanks(session::TextOf(q.value(k)));
    std::optional<std::vector<float>> curve;
    if (!session::IsNull(q.value(7)) && !session::IsNull(q.value(8)) && !session::IsNull(q.value(10))) {
      curve = session::DecodeHVector(q.value(7).toFloat(), q.value(8).toFloat(), q.value(9).toByteArray(),
                                     q.value(10).toInt());
    }
    row(keys, curve ? &*curve : nullptr);
  }
}

void AppendProfileRows(Session& s, const session::Where& where, ProfileText& out) {
  std::vector<float> values(static_cast<size_t>(out.intervals));
  ForEachStoredProfile(s, where, [&](const ProfileKeys& keys, const std::vector<float>* stored) {
    if (!stored) {
      out.unreadable << keys.Text();
      return;
    }
    model::ResampleDay(*stored, values);
    QString line;
    for (const QString& id : keys.ids) line += session::OneCell(id) + QLatin1Char('\t');
    line += QString::number(out.intervals);
    for (const float v : values) line += QLatin1Char('\t') + session::GeneralNumber(v);
    out.text += line + session::CrLf;
    out.last = keys;
    ++out.rows;
  });
}

QString UnreadableRowsMessage(const QStringList& unreadable) {
  if (unreadable.isEmpty()) return {};
  return QStringLiteral("The stored curve of these profile rows cannot be read; they are left out:\n") +
         unreadable.join(QLatin1Char('\n'));
}

}  // namespace kw::customertypes
