#pragma once
// JSON for plain records. A record type describes its members in declaration order:
//
//   struct R { int a = 1; std::string b; template <class V> void Members(V& v) { v("a", a); v("b", b); } };
//
// Write: one compact object, members in declaration order.
// Parse: into a new record or into an existing one (absent members unchanged),
// unknown members ignored, a wrong type is an error the caller handles. Parsing never
// throws and refuses nesting deeper than jsontext::kMaxDepth.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json_text.h"

namespace lr::json {

using jsontext::Error;

// Member types supported: bool, int32_t, int64_t, float, double, std::string,
// std::vector<int>, std::vector<std::string>, std::vector<float>.
// Floats are written with the shortest digits that read back to the same 32-bit value.
template <class R>
std::string Write(R& r);
template <class R>
bool ParseInto(const std::string& text, R& r, Error* err);
template <class R>
bool Parse(const std::string& text, R* out, Error* err) {
  R r;
  if (!ParseInto(text, r, err)) return false;
  *out = r;
  return true;
}

std::string FormatFloat(float f);   // shortest round-trip text
std::string Quote(const std::string& utf8);  // JSON string literal

}  // namespace lr::json

#include "platform/json_record_impl.h"
