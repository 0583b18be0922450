#pragma once
// Shortest round-trip text of a float or double, and reading it back, without
// floating-point std::to_chars / std::from_chars (absent from older C++ libraries,
// the web build's among them). The text is the one std::to_chars(first, last, value)
// writes: the fewest significant digits that read back to the same value, the nearest
// such digits when several qualify, fixed notation unless scientific is shorter.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace lr::floattext {

namespace detail {

template <class F>
inline F Parse(const char* s) {
  if constexpr (std::is_same_v<F, float>) return std::strtof(s, nullptr);
  else return std::strtod(s, nullptr);
}

// d1.d2d3... times 10^exp10, no trailing zeros.
struct Decimal {
  std::string digits;
  int exp10 = 0;
};

// "d.ddde±X" text from a digit string and a scientific exponent.
inline std::string Sci(const std::string& digits, int exp) {
  std::string s(1, digits[0]);
  if (digits.size() > 1) s += '.' + digits.substr(1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  return s + buf;
}

// Adds delta (+1 or -1) to the digit string as an integer, keeping its length;
// false when it would change the number of digits.
inline bool Step(std::string& d, int delta) {
  int i = int(d.size()) - 1;
  if (delta > 0) {
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0) return false;
    ++d[i];
  } else {
    while (i >= 0 && d[i] == '0') d[i--] = '9';
    if (i < 0) return false;
    --d[i];
    if (d[0] == '0') return false;
  }
  return true;
}

template <class F>
inline Decimal Shortest(F v) {
  // 9 (float) or 17 (double) significant digits always read back.
  constexpr int kMax = std::is_same_v<F, float> ? 9 : 17;
  for (int p = 1;; ++p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, double(v));
    const std::string t = buf;
    const size_t e = t.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
      if (t[i] >= '0' && t[i] <= '9') digits += t[i];
    const int exp = std::atoi(t.c_str() + e + 1);
    // printf rounds correctly, so this is the nearest p-digit decimal. Next to a power of
    // two the rounding interval is lopsided: when the nearest does not read back, a
    // neighbour on the wider side may.
    for (int delta : {0, -1, 1}) {
      std::string d = digits;
      if (delta && !Step(d, delta)) continue;
      if (p < kMax && Parse<F>(Sci(d, exp).c_str()) != v) continue;
      while (d.size() > 1 && d.back() == '0') d.pop_back();
      return {d, exp};
    }
  }
}

// Exact decimal digits of an integral value (fixed notation writes these, not the
// shortest digits padded with zeros, since both are as long and these are nearer).
template <class F>
inline std::string IntegerDigits(F v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", double(v));
  return buf;
}

}  // namespace detail

// Finite values only (callers map NaN and infinity first).
template <class F>
inline std::string Format(F v) {
  static_assert(std::is_floating_point_v<F>);
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  std::string sign = v < 0 ? "-" : "";
  const F a = std::fabs(v);
  const detail::Decimal d = detail::Shortest(a);
  const int n = int(d.digits.size());
  const int x = d.exp10;
  const std::string sci = detail::Sci(d.digits, x);
  std::string fixed;
  if (x >= n - 1) {
    fixed = detail::IntegerDigits(a);
  } else if (x >= 0) {
    fixed = d.digits.substr(0, size_t(x + 1)) + "." + d.digits.substr(size_t(x + 1));
  } else {
    fixed = "0." + std::string(size_t(-x - 1), '0') + d.digits;
  }
  return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

// Reads a whole JSON number as F. False when the text is not all a number or the value
// does not fit (an overflow; values too small for F read as the nearest one, as zero).
template <class F>
inline bool Parse(const std::string& s, F& out) {
  static_assert(std::is_floating_point_v<F>);
  // strtof alone would also take spaces, a plus sign, hex, "inf" and "nan".
  if (s.empty() || !(s[0] == '-' || (s[0] >= '0' && s[0] <= '9'))) return false;
  if (s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  F v;
  if constexpr (std::is_same_v<F, float>) v = std::strtof(s.c_str(), &end);
  else v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

}  // namespace lr::floattext
