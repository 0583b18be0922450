#pragma once
// Templates of json_record.h. Included from there; not meant to be included alone.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/float_text.h"

namespace lr::json {

namespace detail {

// Does not check cp. U+FFFD, for instance, takes the three-byte branch and becomes EF BF BD.
inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid
// (overlong forms, surrogates and code points above U+10FFFF count as invalid).
inline size_t Utf8SeqLen(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return uint8_t(s[k]); };
  const uint8_t c = b(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // C0 and C1 could start only overlong forms, and bytes above F4 would pass U+10FFFF, so they are
  // refused here, as is a lone continuation byte.
  if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // E0 80 80 gets this far but decodes to 0, which needs one byte, so it is overlong. Two-byte
  // forms need no test, as C2 already starts at U+0080.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp > 0x10FFFF) return 0;
  return n;
}

inline std::string FormatDouble(double d) {
  if (!std::isfinite(d)) d = std::isnan(d) ? 0.0 : std::copysign(std::numeric_limits<double>::max(), d);
  if (d == 0) return "0";
  return floattext::Format(d);
}

// Members calls this object once per member. out starts with the opening brace and Write adds the
// closing one, so the text is incomplete until then.
class Writer {
 public:
  std::string out = "{";
  template <class T>
  void operator()(const char* name, const T& value) {
    if (!first_) out += ',';
    first_ = false;
    out += Quote(name);
    out += ':';
    Put(value);
  }

 private:
  void Put(bool b) { out += b ? "true" : "false"; }
  void Put(int32_t i) { out += std::to_string(i); }
  void Put(int64_t i) { out += std::to_string(i); }
  void Put(float f) { out += FormatFloat(f); }
  void Put(double d) { out += FormatDouble(d); }
  void Put(const std::string& s) { out += Quote(s); }
  template <class T>
  void Put(const std::vector<T>& v) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      Put(static_cast<const T&>(v[i]));
    }
    out += ']';
  }
  bool first_ = true;
};

// Decimal -> double -> float can round twice and land one step off the float the
// text was written from. Numbers where that happens are kept as their raw text
// (a binary node, which plain JSON can never produce) and read again at the
// member's own precision.
class Sax : public jsontext::DomSax {
 public:
  using Base = jsontext::DomSax;
  explicit Sax(nlohmann::json& root) : Base(root) {}
  bool number_float(double val, const std::string& s) {
    float exact;
    if (floattext::Parse(s, exact) && static_cast<float>(val) != exact) {
      nlohmann::json::binary_t raw(std::vector<uint8_t>(s.begin(), s.end()));
      return Base::binary(raw);
    }
    return Base::number_float(val, s);
  }
};

template <class F>
inline bool FromRaw(const nlohmann::json& j, F& out) {
  const auto& bytes = j.get_binary();
  const std::string s(bytes.begin(), bytes.end());
  return floattext::Parse(s, out);
}

class Reader {
 public:
  explicit Reader(const nlohmann::json& obj) : obj_(obj) {}
  bool ok = true;
  std::string error;

  template <class T>
  void operator()(const char* name, T& value) {
    if (!ok) return;
    auto it = obj_.find(name);
    if (it == obj_.end()) return;  // absent: keep the current value
    std::string expected;
    if (!Get(*it, value, &expected)) {
      ok = false;
      error = std::string("member '") + name + "': expected " + expected;
    }
  }

 private:
  static bool Get(const nlohmann::json& j, bool& out, std::string* expected) {
    *expected = "boolean";
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
  }
  template <class I>
  static bool GetInt(const nlohmann::json& j, I& out, std::string* expected) {
    *expected = "integer";
    if (j.is_number_unsigned()) {
      const uint64_t u = j.get<uint64_t>();
      if (u > uint64_t(std::numeric_limits<I>::max())) return false;
      out = I(u);
      return true;
    }
    if (j.is_number_integer()) {
      const int64_t v = j.get<int64_t>();
      if (v < int64_t(std::numeric_limits<I>::min()) || v > int64_t(std::numeric_limits<I>::max())) return false;
      out = I(v);
      return true;
    }
    return false;
  }
  static bool Get(const nlohmann::json& j, int32_t& out, std::string* expected) { return GetInt(j, out, expected); }
  static bool Get(const nlohmann::json& j, int64_t& out, std::string* expected) { return GetInt(j, out, expected); }
  static bool Get(const nlohmann::json& j, float& out, std::string* expected) {
    *expected = "number";
    if (j.is_binary()) return FromRaw(j, out);
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!jsontext::FitsFloat(d)) {
      *expected = "number within the range of a 32-bit float";
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  static bool Get(const nlohmann::json& j, double& out, std::string* expected) {
    *expected = "number";
    if (j.is_binary()) return FromRaw(j, out);
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
  }
  static bool Get(const nlohmann::json& j, std::string& out, std::string* expected) {
    *expected = "string";
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  }
  template <class T>
  static bool Get(const nlohmann::json& j, std::vector<T>& out, std::string* expected) {
    std::vector<T> tmp;
    if (j.is_array()) {
      tmp.resize(j.size());
      bool good = true;
      for (size_t i = 0; i < j.size() && good; ++i) {
        T elem{};
        good = Get(j[i], elem, expected);
        tmp[i] = elem;
      }
      if (good) {
        out = std::move(tmp);
        return true;
      }
    }
    T probe{};
    std::string inner;
    Get(nlohmann::json(), probe, &inner);  // only to learn the element's type name
    *expected = "array of " + inner + "s";
    return false;
  }

  const nlohmann::json& obj_;
};

}  // namespace detail

inline std::string FormatFloat(float f) {
  // JSON has no NaN or infinity; write something that still reads back as a number.
  if (std::isnan(f)) return "0";
  if (std::isinf(f)) f = std::copysign(std::numeric_limits<float>::max(), f);
  if (f == 0) return "0";
  return floattext::Format(f);
}

inline std::string Quote(const std::string& utf8) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      const size_t n = detail::Utf8SeqLen(utf8, i);
      if (n == 0) {
        // A stray byte would make the whole document unreadable; write U+FFFD instead.
        detail::AppendUtf8(out, 0xFFFD);
        // Skips one byte only, so the following bytes are judged on their own: a text ending in
        // the cut-off sequence E2 82 gets two replacement characters.
        ++i;
      } else {
        out.append(utf8, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += char(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

template <class R>
std::string Write(R& r) {
  detail::Writer w;
  r.Members(w);
  w.out += '}';
  // out is a member of w, not a local variable, so without the move it would be copied.
  return std::move(w.out);
}

template <class R>
bool ParseInto(const std::string& text, R& r, Error* err) {
  nlohmann::json j;
  detail::Sax sax(j);
  if (!jsontext::ParseWith(text, sax, err)) return false;
  if (!j.is_object()) {
    if (err) err->message = std::string("expected an object at the top, found ") + j.type_name();
    return false;
  }
  // Read into a copy so that a bad member leaves the caller's record as it was.
  R copy = r;
  detail::Reader reader(j);
  copy.Members(reader);
  if (!reader.ok) {
    if (err) err->message = reader.error;
    return false;
  }
  r = std::move(copy);
  return true;
}

}  // namespace lr::json
