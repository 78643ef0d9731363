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

// The readers work on the characters as they stand, bytes of a file or UTF-16 text alike: a
// character outside ASCII is none of the signs a number is written with, so it refuses the text.
template <typename Char>
bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}
template <typename Char>
bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t');
}

template <typename Char>
void Trim(const Char*& p, const Char*& e) {
  while (p < e && IsBlank(*p)) ++p;
  while (e > p && IsBlank(e[-1])) --e;
}

template <typename Char>
std::optional<double> Number(const Char* p, const Char* e) {
  Trim(p, e);
  bool negative = false;
  if (p < e && (*p == Char('-') || *p == Char('+'))) negative = *p++ == Char('-');
  const Char* const digitsStart = p;
  std::uint64_t mantissa = 0;
  int digits = 0;    // digits read into the mantissa
  int decimals = 0;  // of them after the decimal mark
  for (; p < e && IsDigit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - Char('0'));
  bool mark = false;
  if (p < e && (*p == Char('.') || *p == Char(','))) {
    mark = true;
    ++p;
    for (; p < e && IsDigit(*p); ++p, ++digits, ++decimals)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - Char('0'));
  }
  if (digits == 0) return mark && p == e ? std::optional<double>(0.0) : std::nullopt;
  const Char* const digitsEnd = p;
  int exponent = 0;
  if (p < e && (*p == Char('e') || *p == Char('E') || *p == Char('d') || *p == Char('D'))) {
    ++p;
    bool expNegative = false;
    if (p < e && (*p == Char('-') || *p == Char('+'))) expNegative = *p++ == Char('-');
    if (p == e || !IsDigit(*p)) return std::nullopt;
    for (; p < e && IsDigit(*p); ++p) exponent = exponent < 10000 ? exponent * 10 + static_cast<int>(*p - Char('0')) : exponent;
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
    std::string text;
    for (const Char* c = digitsStart; c < digitsEnd; ++c) text += *c == Char(',') ? '.' : static_cast<char>(*c);
    text += 'e' + std::to_string(exponent);
    value = std::strtod(text.c_str(), nullptr);
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

template <typename Char>
std::optional<long long> Whole(const Char* p, const Char* e) {
  Trim(p, e);
  bool negative = false;
  if (p < e && (*p == Char('-') || *p == Char('+'))) negative = *p++ == Char('-');
  if (p == e || e - p > 15) return std::nullopt;
  long long v = 0;
  for (; p < e; ++p) {
    if (!IsDigit(*p)) return std::nullopt;
    v = v * 10 + static_cast<long long>(*p - Char('0'));
  }
  return negative ? -v : v;
}

const char16_t* Begin(QStringView s) { return reinterpret_cast<const char16_t*>(s.data()); }
const char16_t* End(QStringView s) { return Begin(s) + s.size(); }

int PartOf(const std::optional<long long>& v) {
  return v && *v >= 0 && *v <= std::numeric_limits<int>::max() ? static_cast<int>(*v) : -1;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view s) { return Number(s.data(), s.data() + s.size()); }

std::optional<double> ParseNumber(QStringView s) { return Number(Begin(s), End(s)); }

std::optional<float> ParseSingle(QStringView s) {
  const std::optional<double> d = ParseNumber(s);
  if (!d) return std::nullopt;
  // The same number written for the library: "." as its mark, "e" for its exponent, no plus, no
  // blanks, a lone mark as 0 (a number holds ASCII only, as it was just read).
  std::string digits;
  digits.reserve(static_cast<std::size_t>(s.size()) + 1);
  for (const QChar q : s) {
    const char c = static_cast<char>(q.unicode());
    if (IsBlank(c) || c == '+') continue;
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

std::optional<long long> ParseWhole(std::string_view s) { return Whole(s.data(), s.data() + s.size()); }

std::optional<long long> ParseWhole(QStringView s) { return Whole(Begin(s), End(s)); }

std::optional<long long> WholeNumber(QStringView s, long long lo, long long hi) {
  const std::optional<double> v = ParseNumber(s);
  if (!v || *v != std::trunc(*v) || *v < static_cast<double>(lo) || *v > static_cast<double>(hi)) return std::nullopt;
  return static_cast<long long>(*v);
}

int DatePart(std::string_view s) { return PartOf(ParseWhole(s)); }
int DatePart(QStringView s) { return PartOf(ParseWhole(s)); }

}  // namespace kw::session
