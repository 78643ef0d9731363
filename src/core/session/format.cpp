#include "session/format.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::session {

namespace {

constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;

// The significant decimal digits of a finite, non-negative value: `digits` (as many as asked
// for) and `exponent`, so that the value is d.ddd… × 10^exponent.
struct Significant {
  std::string digits;
  int exponent = 0;
};

// The digits and exponent of a number in the exponent form "d.ddde±xx".
Significant DigitsOfExponentForm(std::string_view text) {
  const auto e = text.find('e');
  Significant out;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') out.digits += text[i];
  }
  out.exponent = std::stoi(std::string(text.substr(e + 1)));
  return out;
}

Significant SignificantDigits(double magnitude, int significant) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significant - 1);
  return DigitsOfExponentForm(std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
}

// The fewest significant digits that read back as the same value of its own type (float or double).
template <typename T>
Significant ShortestDigits(T magnitude) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  return DigitsOfExponentForm(std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
}

// The magnitude rounded (half away from zero, on its significant digits) to `decimals` places:
// the integer digits without leading zeros (empty for 0) and exactly `decimals` fraction digits.
std::pair<std::string, std::string> FixedDigits(double magnitude, int significant, int decimals) {
  const Significant sig = SignificantDigits(magnitude, significant);
  std::string s = sig.digits;
  int point = sig.exponent + 1;  // digits before the decimal mark
  if (point < 0) {
    s.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  if (static_cast<int>(s.size()) < point) s.append(static_cast<std::size_t>(point) - s.size(), '0');
  const std::size_t keep = static_cast<std::size_t>(point + decimals);
  if (s.size() > keep) {
    const bool up = s[keep] >= '5';
    s.resize(keep);
    if (up) {
      std::size_t i = s.size();
      while (i > 0 && s[i - 1] == '9') s[--i] = '0';
      if (i == 0) {
        s.insert(s.begin(), '1');
        ++point;
      } else {
        ++s[i - 1];
      }
    }
  } else {
    s.append(keep - s.size(), '0');
  }
  std::string integer = s.substr(0, static_cast<std::size_t>(point));
  const auto firstNonZero = integer.find_first_not_of('0');
  integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
  return {integer, s.substr(static_cast<std::size_t>(point))};
}

// Significant digits (without trailing zeros) written out: plain, or in the exponent form
// "1.5E+15" of the general number.
QString NumberOfDigits(bool negative, const Significant& sig, bool exponentForm, const QLocale& locale) {
  const QString mark = locale.decimalPoint();
  QString out = negative ? QStringLiteral("-") : QString();
  const QString digits = QString::fromStdString(sig.digits);
  const int e = sig.exponent;
  if (exponentForm) {
    out += digits.left(1);
    if (digits.size() > 1) out += mark + digits.mid(1);
    out += QStringLiteral("E%1%2").arg(QChar(e < 0 ? u'-' : u'+')).arg(std::abs(e), 2, 10, QLatin1Char('0'));
  } else if (e >= 0) {
    out += digits.left(e + 1).leftJustified(e + 1, QLatin1Char('0'));
    if (digits.size() > e + 1) out += mark + digits.mid(e + 1);
  } else {
    out += QStringLiteral("0") + mark + QString(-e - 1, QLatin1Char('0')) + digits;
  }
  return out;
}

QString GeneralNumberText(double value, int significant, const QLocale& locale) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0");
  Significant sig = SignificantDigits(std::fabs(value), significant);
  while (sig.digits.size() > 1 && sig.digits.back() == '0') sig.digits.pop_back();
  return NumberOfDigits(value < 0, sig, sig.exponent >= significant || sig.exponent < -4, locale);
}

// Plain from 0.0001 up to 10^15, compared in the value's own precision: the float nearest to
// 0.0001 lies below the double 0.0001, yet a single-precision 0.0001 is plain.
template <typename T>
QString ShortestNumberText(T value, const QLocale& locale) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0");
  const T magnitude = std::fabs(value);
  const bool plain = magnitude >= static_cast<T>(1e-4) && magnitude < static_cast<T>(1e15);
  return NumberOfDigits(value < 0, ShortestDigits(magnitude), !plain, locale);
}

// A quoted or escaped literal of a picture at `i` ("\x" or "..."): its text, with `i` moved to
// its last character; nothing when the picture has none there.
std::optional<QString> TakeLiteral(const QString& picture, qsizetype& i) {
  if (picture.at(i) == u'\\' && i + 1 < picture.size()) return QString(picture.at(++i));
  if (picture.at(i) != u'"') return std::nullopt;
  const qsizetype close = picture.indexOf(u'"', i + 1);
  const qsizetype end = close < 0 ? picture.size() : close;
  QString text = picture.mid(i + 1, end - i - 1);
  i = end;
  return text;
}

bool IsNamed(const QString& picture, const char* name) {
  return picture.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// One element of a number picture.
struct NumberToken {
  enum Kind { IntDigit, FracDigit, Point, Literal } kind;
  bool zero = false;  // a "0" placeholder
  QString text;       // a literal
};

QString FormatNumber(double value, int significant, const QString& picture, const QLocale& locale) {
  if (!std::isfinite(value)) return QString::number(value);
  if (picture.isEmpty() || IsNamed(picture, "General Number")) return GeneralNumberText(value, significant, locale);
  if (IsNamed(picture, "Currency")) return locale.toCurrencyString(value);
  if (IsNamed(picture, "Percent")) return FormatNumber(value, significant, QStringLiteral("0.00%"), locale);

  std::vector<NumberToken> tokens;
  bool afterPoint = false;
  bool percent = false;
  for (qsizetype i = 0; i < picture.size(); ++i) {
    const QChar c = picture.at(i);
    if (c == u'0' || c == u'#') {
      tokens.push_back({afterPoint ? NumberToken::FracDigit : NumberToken::IntDigit, c == u'0', {}});
    } else if (c == u'.' && !afterPoint) {
      tokens.push_back({NumberToken::Point, false, {}});
      afterPoint = true;
    } else if (auto literal = TakeLiteral(picture, i)) {
      tokens.push_back({NumberToken::Literal, false, *literal});
    } else {
      if (c == u'%') percent = true;
      tokens.push_back({NumberToken::Literal, false, QString(c)});
    }
  }
  // A picture without integer placeholders still writes the integer digits, before its point.
  std::size_t intCount = 0;
  for (const auto& t : tokens) intCount += t.kind == NumberToken::IntDigit;
  if (intCount == 0) {
    auto at = tokens.begin();
    while (at != tokens.end() && at->kind == NumberToken::Literal) ++at;
    tokens.insert(at, {NumberToken::IntDigit, false, {}});
    intCount = 1;
  }

  int decimals = 0;
  int minDecimals = 0;
  int minInteger = 0;
  bool zeroSeen = false;
  for (const auto& t : tokens) {
    if (t.kind == NumberToken::FracDigit) {
      ++decimals;
      if (t.zero) minDecimals = decimals;
    } else if (t.kind == NumberToken::IntDigit) {
      zeroSeen = zeroSeen || t.zero;
      if (zeroSeen) ++minInteger;
    }
  }

  const double scaled = percent ? value * 100 : value;
  auto [integer, fraction] = FixedDigits(std::fabs(scaled), significant, decimals);
  const bool negative = scaled < 0 && (integer.find_first_not_of('0') != std::string::npos ||
                                       fraction.find_first_not_of('0') != std::string::npos);
  if (static_cast<int>(integer.size()) < minInteger) integer.insert(0, minInteger - integer.size(), '0');
  while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') fraction.pop_back();

  // The integer digits fill the placeholders from the right; the leftmost one takes the rest.
  std::vector<QString> intPieces(intCount);
  const auto length = static_cast<std::ptrdiff_t>(integer.size());
  const auto count = static_cast<std::ptrdiff_t>(intCount);
  for (std::ptrdiff_t j = 0; j < count; ++j) {
    const std::ptrdiff_t index = length - 1 - j;
    if (index >= 0)
      intPieces[static_cast<std::size_t>(count - 1 - j)] = QChar(integer[static_cast<std::size_t>(index)]);
  }
  if (length > count)
    intPieces[0] = QString::fromStdString(integer.substr(0, static_cast<std::size_t>(length - count + 1)));

  QString out = negative ? QStringLiteral("-") : QString();
  std::size_t intIndex = 0;
  std::size_t fracIndex = 0;
  for (const auto& t : tokens) {
    switch (t.kind) {
      case NumberToken::IntDigit:
        out += intPieces[intIndex++];
        break;
      case NumberToken::FracDigit:
        if (fracIndex < fraction.size()) out += QChar(fraction[fracIndex]);
        ++fracIndex;
        break;
      case NumberToken::Point:
        out += locale.decimalPoint();
        break;
      case NumberToken::Literal:
        out += t.text;
        break;
    }
  }
  return out;
}

QString Padded(int value, int width) {
  QString digits = QString::number(value);
  if (value >= 0 && digits.size() < width) digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
  return digits;
}

// A month or weekday by the length of its letter run: the number, two digits, the short name or
// the long name.
template <typename NameOf>
QString NumberOrName(int run, int value, NameOf name) {
  if (run >= 4) return name(QLocale::LongFormat);
  if (run == 3) return name(QLocale::ShortFormat);
  return run == 2 ? Padded(value, 2) : QString::number(value);
}

// The locale's short date pattern split once into day, month and year numbers and the text
// between them. Graphs label thousands of days with it, and QLocale goes through its calendar
// machinery for each; patterns with names, eras or quoted text are left to QLocale.
class ShortDatePattern {
 public:
  explicit ShortDatePattern(const QLocale& locale) : locale_(locale) {
    if (locale.zeroDigit() != QLatin1String("0")) return;
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    for (qsizetype i = 0; i < pattern.size();) {
      const QChar c = pattern.at(i);
      if (c == u'd' || c == u'M' || c == u'y') {
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c) ++run;
        const bool known = c == u'y' ? run == 2 || run == 4 : run <= 2;
        if (!known) return;
        fields_.push_back({static_cast<char>(c.unicode()), static_cast<int>(run), QString()});
        i += run;
      } else if (c.isLetter() || c == u'\'') {
        return;
      } else {
        if (fields_.empty() || fields_.back().kind != 0) fields_.push_back({0, 0, QString()});
        fields_.back().text += c;
        ++i;
      }
    }
    numeric_ = true;
  }

  const QLocale& locale() const { return locale_; }

  std::optional<QString> text(const QDate& date) const {
    // Years outside 1000–9999 would need QLocale's own padding and sign rules.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);  // one calendar conversion instead of three
    if (!numeric_ || year < 1000 || year > 9999) return std::nullopt;
    QString out;
    out.reserve(12);
    for (const Field& f : fields_) {
      switch (f.kind) {
        case 'd':
          AppendNumber(out, day, f.width);
          break;
        case 'M':
          AppendNumber(out, month, f.width);
          break;
        case 'y':
          AppendNumber(out, f.width == 2 ? year % 100 : year, f.width);
          break;
        default:
          out += f.text;
      }
    }
    return out;
  }

 private:
  struct Field {
    char kind;  // 'd', 'M', 'y' or 0 for text
    int width;
    QString text;
  };

  static void AppendNumber(QString& out, int value, int width) {
    char digits[8];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 && n < 8);
    for (int k = n; k < width; ++k) out += QLatin1Char('0');
    while (n > 0) out += QLatin1Char(digits[--n]);
  }

  QLocale locale_;
  std::vector<Field> fields_;
  bool numeric_ = false;
};

QString ShortDateText(const QDate& date, const QLocale& locale) {
  thread_local std::optional<ShortDatePattern> pattern;
  if (!pattern || pattern->locale() != locale) pattern.emplace(locale);
  if (std::optional<QString> text = pattern->text(date)) return *std::move(text);
  return locale.toString(date, QLocale::ShortFormat);
}

// A date picture split into its letter runs and literal text, kept for the picture used last:
// reports and graphs write thousands of dates with one picture.
struct DateToken {
  char16_t letter = 0;  // y m d w q h n s, or 0 for text
  int run = 0;
  QString text;
};

const std::vector<DateToken>& DatePictureTokens(const QString& picture) {
  thread_local QString cachedPicture;
  thread_local std::vector<DateToken> cached;
  thread_local bool filled = false;
  if (filled && cachedPicture == picture) return cached;
  std::vector<DateToken> tokens;
  for (qsizetype i = 0; i < picture.size(); ++i) {
    const QChar c = picture.at(i);
    const QChar letter = c.toLower();
    if (auto literal = TakeLiteral(picture, i)) {
      tokens.push_back({0, 0, *literal});
      continue;
    }
    if (!QStringView(u"ymdhnswq").contains(letter)) {
      tokens.push_back({0, 0, QString(c)});
      continue;
    }
    int run = 1;
    while (i + run < picture.size() && picture.at(i + run).toLower() == letter) ++run;
    i += run - 1;
    tokens.push_back({letter.unicode(), run, QString()});
  }
  cachedPicture = picture;
  cached = std::move(tokens);
  filled = true;
  return cached;
}

QString FormatDateTime(const QDate& date, const QTime& time, const QString& picture, const QLocale& locale) {
  if (!date.isValid()) return QString();
  if (picture.isEmpty() || IsNamed(picture, "General Date")) {
    QString out = ShortDateText(date, locale);
    if (time.isValid() && time != QTime(0, 0)) out += u' ' + locale.toString(time, LongTimeFormat(locale));
    return out;
  }
  if (IsNamed(picture, "Short Date")) return ShortDateText(date, locale);

  const QTime t = time.isValid() ? time : QTime(0, 0);
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);  // one calendar conversion for every letter of the picture
  QString out;
  out.reserve(picture.size() + 8);
  bool afterHour = false;
  for (const DateToken& token : DatePictureTokens(picture)) {
    const int run = token.run;
    switch (token.letter) {
      case 0:
        out += token.text;
        break;
      case u'y':
        out += run >= 3 ? QString::number(year) : run == 2 ? Padded(year % 100, 2) : QString::number(date.dayOfYear());
        afterHour = false;
        break;
      case u'q':
        out += QString::number((month - 1) / 3 + 1);
        break;
      case u'm':
        if (afterHour && run <= 2) {
          out += run == 2 ? Padded(t.minute(), 2) : QString::number(t.minute());
        } else {
          out += NumberOrName(run, month, [&](QLocale::FormatType f) { return locale.monthName(month, f); });
          afterHour = false;
        }
        break;
      case u'd':
        out += NumberOrName(run, day, [&](QLocale::FormatType f) { return locale.dayName(date.dayOfWeek(), f); });
        afterHour = false;
        break;
      case u'w': {
        const int sundayBased = date.dayOfWeek() % 7 + 1;
        if (run >= 2) {
          const int firstWeekday = QDate(year, 1, 1).dayOfWeek() % 7 + 1;
          out += QString::number((date.dayOfYear() - 1 + firstWeekday - 1) / 7 + 1);
        } else {
          out += QString::number(sundayBased);
        }
        break;
      }
      case u'h':
        out += run >= 2 ? Padded(t.hour(), 2) : QString::number(t.hour());
        afterHour = true;
        break;
      case u'n':
        out += run >= 2 ? Padded(t.minute(), 2) : QString::number(t.minute());
        break;
      case u's':
        out += run >= 2 ? Padded(t.second(), 2) : QString::number(t.second());
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace

QString GeneralNumber(double value, const QLocale& locale) { return GeneralNumberText(value, kDoubleDigits, locale); }

QString GeneralNumber(float value, const QLocale& locale) { return GeneralNumberText(value, kFloatDigits, locale); }

QString NumberText(double value, const QLocale& locale) { return ShortestNumberText(value, locale); }

QString NumberText(float value, const QLocale& locale) { return ShortestNumberText(value, locale); }

// In plain notation the general form is the shortest text of seven significant digits, as the
// standard general format gives it; the exponent form, which it writes otherwise, goes the long way.
void AppendGeneralNumber(QByteArray& out, float value, const QByteArray& mark, const QLocale& locale) {
  if (value == 0) {
    out += '0';
    return;
  }
  char buf[32];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, kFloatDigits);
  const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  if (r.ec != std::errc() || text.find_first_of("eEni") != std::string_view::npos) {
    out += GeneralNumberText(value, kFloatDigits, locale).toUtf8();
    return;
  }
  const size_t point = text.find('.');
  if (point == std::string_view::npos) {
    out.append(text.data(), static_cast<qsizetype>(text.size()));
    return;
  }
  out.append(text.data(), static_cast<qsizetype>(point));
  out += mark;
  out.append(text.data() + point + 1, static_cast<qsizetype>(text.size() - point - 1));
}

QString LongTimeFormat(const QLocale& locale) {
  // The zone ("t", in brackets in some locales) is left out with what encloses it: the times
  // written are wall clock times.
  QString format;
  bool quoted = false;
  for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    format += c;
  }
  format.remove(QLatin1String("()"));
  format.remove(QLatin1String("[]"));
  return format.simplified();
}

QString GeneralDate(const QDateTime& value, const QLocale& locale) {
  return FormatDateTime(value.date(), value.time(), QString(), locale);
}

QString GeneralDate(const QDate& value, const QLocale& locale) {
  return FormatDateTime(value, QTime(), QString(), locale);
}

QString Format(double value, const QString& picture, const QLocale& locale) {
  return FormatNumber(value, kDoubleDigits, picture, locale);
}

QString Format(float value, const QString& picture, const QLocale& locale) {
  return FormatNumber(value, kFloatDigits, picture, locale);
}

QString Format(const QDate& value, const QString& picture, const QLocale& locale) {
  return FormatDateTime(value, QTime(), picture, locale);
}

QString Format(const QDateTime& value, const QString& picture, const QLocale& locale) {
  return FormatDateTime(value.date(), value.time(), picture, locale);
}

QString Format(const QString& value, const QString& picture, const QLocale& /*locale*/) {
  const auto places = picture.count(u'@');
  if (places == 0 || value.size() >= places) return value;
  const QString blanks(places - value.size(), QLatin1Char(' '));
  return picture.startsWith(u'!') ? value + blanks : blanks + value;
}

QString FormatValue(const QVariant& value, const QString& picture, const QLocale& locale) {
  if (value.isNull()) return QString();
  const bool textPicture = picture.contains(u'@');
  switch (value.typeId()) {
    case QMetaType::QDate:
      return textPicture ? Format(GeneralDate(value.toDate(), locale), picture, locale)
                         : Format(value.toDate(), picture, locale);
    case QMetaType::QDateTime:
      return textPicture ? Format(GeneralDate(value.toDateTime(), locale), picture, locale)
                         : Format(value.toDateTime(), picture, locale);
    case QMetaType::Float:
      return textPicture ? Format(GeneralNumber(value.toFloat(), locale), picture, locale)
                         : Format(value.toFloat(), picture, locale);
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return textPicture ? Format(GeneralNumber(value.toDouble(), locale), picture, locale)
                         : Format(value.toDouble(), picture, locale);
    default:
      return Format(value.toString(), picture, locale);
  }
}

}  // namespace kw::session
