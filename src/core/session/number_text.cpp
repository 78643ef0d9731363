#include "session/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>


namespace kw::session {

namespace {

// Exact powers of ten: a mantissa of up to 2^53 scaled by one of them is rounded once.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The ASCII bytes of a text, in `small` when they fit; false when the text holds a character
// outside ASCII, which no number holds.
class AsciiText {
 public:
  explicit AsciiText(QStringView s) {
    char* out = small_.data();
    if (s.size() > static_cast<qsizetype>(small_.size())) {
      large_.resize(static_cast<std::size_t>(s.size()));
      out = large_.data();
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
      const char16_t c = s[i].unicode();
      if (c >= 0x80) {
        ascii_ = false;
        return;
      }
      out[i] = static_cast<char>(c);
    }
    view_ = std::string_view(out, static_cast<std::size_t>(s.size()));
  }
  AsciiText(const AsciiText&) = delete;
  AsciiText& operator=(const AsciiText&) = delete;
  bool Ascii() const { return ascii_; }
  std::string_view View() const { return view_; }

 private:
  std::array<char, 64> small_{};
  std::string large_;
  std::string_view view_;
  bool ascii_ = true;
};

}  // namespace

std::optional<double> ParseNumber(std::string_view s) {
  const char* p = s.data();
  const char* e = p + s.size();
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  while (e > p && (e[-1] == ' ' || e[-1] == '\t')) --e;
  bool negative = false;
  if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* const digitsStart = p;
  std::uint64_t mantissa = 0;
  int digits = 0;    // digits read into the mantissa
  int decimals = 0;  // of them after the decimal mark
  for (; p < e && IsDigit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  bool mark = false;
  if (p < e && (*p == '.' || *p == ',')) {
    mark = true;
    ++p;
    for (; p < e && IsDigit(*p); ++p, ++digits, ++decimals)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  if (digits == 0) return mark && p == e ? std::optional<double>(0.0) : std::nullopt;
  const char* const digitsEnd = p;
  int exponent = 0;
  if (p < e && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
    ++p;
    bool expNegative = false;
    if (p < e && (*p == '-' || *p == '+')) expNegative = *p++ == '-';
    if (p == e || !IsDigit(*p)) return std::nullopt;
    for (; p < e && IsDigit(*p); ++p) exponent = exponent < 10000 ? exponent * 10 + (*p - '0') : exponent;
    if (expNegative) exponent = -exponent;
  }
  if (p != e) return std::nullopt;
  const int scale = exponent - decimals;
  double value;
  if (digits <= 19 && mantissa < (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    // One rounding: the mantissa and the power of ten are both exact.
    value = static_cast<double>(mantissa);
    value = scale < 0 ? value / kPowersOfTen[static_cast<std::size_t>(-scale)]
                      : value * kPowersOfTen[static_cast<std::size_t>(scale)];
  } else {
    // Rare: many digits or a large exponent; the library rounds it.
    std::string text(digitsStart, digitsEnd);
    for (char& c : text) {
      if (c == ',') c = '.';
    }
    text += 'e' + std::to_string(exponent);
    value = std::strtod(text.c_str(), nullptr);
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<double> ParseNumber(QStringView s) {
  const AsciiText text(s);
  if (!text.Ascii()) return std::nullopt;
  return ParseNumber(text.View());
}

bool SingleHolds(double value) {
  // Halfway between the largest float and 2^128: from there on a value rounds to infinity (a tie
  // goes to the even neighbour, and the largest float's significand is odd).
  static const double kOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  return std::fabs(value) < kOverflow;
}

std::optional<float> ParseSingle(QStringView s) {
  const AsciiText text(s);
  if (!text.Ascii()) return std::nullopt;
  const std::optional<double> d = ParseNumber(text.View());
  if (!d) return std::nullopt;
  // The same number written for the library: "." as its mark, "e" for its exponent, no plus, no
  // blanks, a lone mark as 0.
  std::string digits;
  digits.reserve(text.View().size() + 1);
  for (const char c : text.View()) {
    if (c == ' ' || c == '\t' || c == '+') continue;
    digits += c == ',' ? '.' : c == 'd' || c == 'D' ? 'e' : c;
  }
  const bool negative = !digits.empty() && digits.front() == '-';
  const std::size_t first = negative ? 1 : 0;
  if (digits.size() > first && (digits[first] == '.' || digits[first] == 'e')) digits.insert(first, 1, '0');
  // The text's own digits decide, not the double nearest to them: that double can lie on the
  // midpoint above the largest float that the text itself lies below (3.4028235677973366E+38).
  float value = 0;
  const auto [end, error] = std::from_chars(digits.data() + first, digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Below the smallest float a zero; beyond the largest no value.
    if (std::fabs(*d) >= 1) return std::nullopt;
    value = 0;
  } else if (error != std::errc()) {
    value = static_cast<float>(std::fabs(*d));
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<long long> ParseWhole(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size() || s.size() - i > 15) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

std::optional<long long> ParseWhole(QStringView s) {
  const AsciiText text(s);
  if (!text.Ascii()) return std::nullopt;
  return ParseWhole(text.View());
}

namespace {

int PartOf(const std::optional<long long>& v) {
  return v && *v >= 0 && *v <= std::numeric_limits<int>::max() ? static_cast<int>(*v) : -1;
}

}  // namespace

int DatePart(std::string_view s) { return PartOf(ParseWhole(s)); }
int DatePart(QStringView s) { return PartOf(ParseWhole(s)); }

}  // namespace kw::session
