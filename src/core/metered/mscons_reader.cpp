#include <QDate>
#include <string>

#include "metered/exchange_readers.h"
#include "session/dates.h"

namespace kw::metered {

namespace {

constexpr std::size_t kMaxSegment = 1 << 20;

// The service characters of an interchange (UNA), the standard ones unless it says otherwise.
struct ServiceCharacters {
  char component = ':';
  char element = '+';
  char decimal = '.';
  char release = '?';
  char terminator = '\'';
};

// A segment's elements, each cut into its components, release characters taken out.
using Elements = std::vector<std::vector<std::string>>;

Elements SplitSegment(std::string_view segment, const ServiceCharacters& sc) {
  Elements elements(1, std::vector<std::string>(1));
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    if (c == sc.release && i + 1 < segment.size()) {
      elements.back().back() += segment[++i];
    } else if (c == sc.element) {
      elements.emplace_back(1);
    } else if (c == sc.component) {
      elements.back().emplace_back();
    } else {
      elements.back().back() += c;
    }
  }
  return elements;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view s, std::size_t at, std::size_t length) {
  int v = 0;
  for (std::size_t k = at; k < at + length; ++k) v = v * 10 + (s[k] - '0');
  return v;
}

// A date (CCYYMMDD) with, when `withTime`, hours and minutes after it.
bool ValidStamp(std::string_view s, bool withTime) {
  if (s.size() != (withTime ? 12u : 8u) || !AllDigits(s)) return false;
  if (session::MakeDate(Number(s, 0, 4), Number(s, 4, 2), Number(s, 6, 2)) == session::ZeroDate) return false;
  return !withTime || (Number(s, 8, 2) <= 24 && Number(s, 10, 2) <= 59);
}

// Why a DTM value cannot be read; empty when it can.
QString DateProblem(const std::string& value, const std::string& format) {
  const std::string_view v = value;
  if (format == "102") return ValidStamp(v, false) ? QString() : QStringLiteral("not a date of the form CCYYMMDD");
  if (format == "203") return ValidStamp(v, true) ? QString() : QStringLiteral("not a time of the form CCYYMMDDHHMM");
  if (format == "303") {
    // A zone offset after the time: a sign and the hours (and minutes).
    const bool zone = v.size() >= 15 && (v[12] == '+' || v[12] == '-') && AllDigits(v.substr(13));
    return zone && ValidStamp(v.substr(0, 12), true) ? QString()
                                                     : QStringLiteral("not a time of the form CCYYMMDDHHMMZZZ");
  }
  if (format == "719") {
    return v.size() == 25 && v[12] == '-' && ValidStamp(v.substr(0, 12), true) && ValidStamp(v.substr(13), true)
               ? QString()
               : QStringLiteral("not a period of the form CCYYMMDDHHMM-CCYYMMDDHHMM");
  }
  // Without a format: a date and an hour at least.
  if (v.size() < 10 || !AllDigits(v.substr(0, 10)) ||
      session::MakeDate(Number(v, 0, 4), Number(v, 4, 2), Number(v, 6, 2)) == session::ZeroDate || Number(v, 8, 2) > 24)
    return QStringLiteral("not a date and hour (CCYYMMDDhh)");
  return {};
}

// The element `i`, component `k` of a segment; empty where the segment has none.
std::string Component(const Elements& e, std::size_t i, std::size_t k = 0) {
  return i < e.size() && k < e[i].size() ? e[i][k] : std::string();
}

QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The control counts of an interchange: UNT states the segments of its message (UNH and UNT
// included) and repeats the message reference of UNH; UNE states the messages of its group and
// repeats UNG's reference; UNZ states the messages (or the groups, where there are any) of the
// interchange and repeats UNB's reference. A segment left out or added shows as a wrong count.
class ControlCounts {
 public:
  // Counts a segment; the problem with its control count or reference, else an empty text.
  QString Take(const std::string& tag, const Elements& e) {
    if (inMessage_) ++segments_;
    if (tag == "UNB") {
      interchangeRef_ = Component(e, 5);
      messages_ = 0;
      groups_ = 0;
    } else if (tag == "UNG") {
      groupRef_ = Component(e, 5);
      groupMessages_ = 0;
      ++groups_;
    } else if (tag == "UNH") {
      if (inMessage_) return QStringLiteral("the message %1 has no UNT before the next UNH").arg(Text(messageRef_));
      inMessage_ = true;
      messageRef_ = Component(e, 1);
      segments_ = 1;
      ++messages_;
      ++groupMessages_;
    } else if (tag == "UNT") {
      if (!inMessage_) return QStringLiteral("a UNT without its UNH");
      inMessage_ = false;
      return Stated("UNT", "segments", "the message " + messageRef_, Component(e, 1), segments_, Component(e, 2),
                    messageRef_, "UNH");
    } else if (tag == "UNE" || tag == "UNZ") {
      if (inMessage_)
        return QStringLiteral("the message %1 has no UNT before the %2").arg(Text(messageRef_), Text(tag));
      if (tag == "UNE")
        return Stated("UNE", "messages", "the group " + groupRef_, Component(e, 1), groupMessages_, Component(e, 2),
                      groupRef_, "UNG");
      return Stated("UNZ", groups_ > 0 ? "groups" : "messages", "the interchange " + interchangeRef_, Component(e, 1),
                    groups_ > 0 ? groups_ : messages_, Component(e, 2), interchangeRef_, "UNB");
    }
    return {};
  }
  bool InMessage() const { return inMessage_; }
  QString MessageReference() const { return Text(messageRef_); }

 private:
  static QString Stated(const char* tag, const char* what, const std::string& of, const std::string& count,
                        qint64 found, const std::string& reference, const std::string& opening,
                        const char* openingTag) {
    if (!AllDigits(count) || count.size() > 9 || std::stoll(count) != found) {
      return QStringLiteral("%1 states %2 %3 for %4, but the file holds %5: it is cut short or altered")
          .arg(QLatin1String(tag), count.empty() ? QStringLiteral("no count of") : Text(count), QLatin1String(what),
               Text(of), QString::number(found));
    }
    if (reference != opening) {
      return QStringLiteral("the reference %1 of %2 is not the reference %3 of its %4")
          .arg(Text(reference), QLatin1String(tag), Text(opening), QLatin1String(openingTag));
    }
    return {};
  }
  bool inMessage_ = false;
  std::string messageRef_, groupRef_, interchangeRef_;
  qint64 segments_ = 0, messages_ = 0, groupMessages_ = 0, groups_ = 0;
};

}  // namespace

MsconsReading CheckMsconsFile(const QString& path, ImportProgress& progress) {
  MsconsReading reading;
  FileBytes file(path);
  const FileEncoding encoding = DetectEncoding(file);
  reading.bytes = file.Size();
  ServiceCharacters sc;
  std::string segment;
  qint64 line = 1;
  qint64 segmentLine = 1;
  bool first = true;
  bool interchange = false;  // a UNB opened it: a UNZ must close it
  std::string lastTag;
  ControlCounts counts;
  const auto error = [&](const QString& what) {
    return ImportError(BadLineMessage(QStringLiteral("Error in ImportMSCONSFile: ") + what, path, segmentLine,
                                      DecodeBytes(segment.substr(0, 400), encoding.utf8)));
  };
  const auto check = [&] {
    ++reading.segments;
    progress.Tick(file.Fraction());
    const Elements e = SplitSegment(segment, sc);
    const std::string& tag = e[0][0];
    lastTag = tag;
    if (tag == "UNB") interchange = true;
    if (const QString problem = counts.Take(tag, e); !problem.isEmpty()) throw error(problem);
    if (tag == "DTM") {
      if (segment.find("DTM+ZZZ") != std::string::npos) return;
      if (e.size() < 2 || e[1].size() < 2) throw error(QStringLiteral("the date segment holds no date"));
      const std::string format = e[1].size() > 2 ? e[1][2] : std::string();
      const QString problem = DateProblem(e[1][1], format);
      if (!problem.isEmpty()) throw error(QStringLiteral("the date is ") + problem);
    } else if (tag == "QTY") {
      if (e.size() < 2 || e[1].size() < 2 || !ParseNumber(e[1][1]))
        throw error(QStringLiteral("the quantity is not a number"));
    }
  };

  std::vector<char> chunk(1 << 16);
  std::size_t skip = static_cast<std::size_t>(encoding.mark);
  bool pendingCr = false;  // a CR ended the last chunk: it ends a line unless an LF follows
  for (;;) {
    const qint64 n = file.Read(chunk.data(), static_cast<qint64>(chunk.size()));
    if (n == 0) break;
    for (std::size_t i = skip; i < static_cast<std::size_t>(n); ++i) {
      const char c = chunk[i];
      const auto u = static_cast<unsigned char>(c);
      if (pendingCr && c != '\n') ++line;
      pendingCr = false;
      if (c == '\n') {
        ++line;
        continue;
      }
      if (c == '\r') {
        if (i + 1 == static_cast<std::size_t>(n)) {
          pendingCr = true;
        } else if (chunk[i + 1] != '\n') {
          ++line;
        }
        continue;
      }
      if (u < 32 && c != '\t') {
        throw ImportError(QStringLiteral("The file %1 holds bytes that no text file holds (line %2): it is no "
                                         "MSCONS file, or it is damaged.")
                              .arg(path)
                              .arg(line));
      }
      if (segment.empty()) segmentLine = line;
      // The service string advice: the six characters after "UNA".
      if (first && segment == "UNA") {
        segment += c;
        continue;
      }
      if (first && segment.size() >= 3 && segment.compare(0, 3, "UNA") == 0) {
        segment += c;
        if (segment.size() == 9) {
          sc.component = segment[3];
          sc.element = segment[4];
          sc.decimal = segment[5];
          sc.release = segment[6];
          sc.terminator = segment[8];
          segment.clear();
          first = false;
          ++reading.segments;
        }
        continue;
      }
      if (c == sc.terminator && !(segment.size() > 0 && segment.back() == sc.release && [&] {
            // A terminator after an odd number of release characters is released.
            std::size_t k = 0;
            while (k < segment.size() && segment[segment.size() - 1 - k] == sc.release) ++k;
            return k % 2 == 1;
          }())) {
        first = false;
        check();
        segment.clear();
        continue;
      }
      if (segment.empty() && (c == ' ' || c == '\t')) continue;
      segment += c;
      if (segment.size() > kMaxSegment) throw error(QStringLiteral("a segment without its terminator"));
    }
    skip = 0;
  }
  if (!segment.empty()) {
    throw ImportError(QStringLiteral("Error in ImportMSCONSFile: the file %1 ends within a segment (line %2): it is "
                                     "cut short.")
                          .arg(path)
                          .arg(segmentLine));
  }
  if (counts.InMessage()) {
    throw ImportError(QStringLiteral("Error in ImportMSCONSFile: the file %1 ends within the message %2 (no UNT): it "
                                     "is cut short.")
                          .arg(path, counts.MessageReference()));
  }
  if (interchange && lastTag != "UNZ") {
    throw ImportError(QStringLiteral("Error in ImportMSCONSFile: the file %1 ends before the end of its interchange "
                                     "(UNZ): it is cut short.")
                          .arg(path));
  }
  return reading;
}

}  // namespace kw::metered
