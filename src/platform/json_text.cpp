#include "platform/json_text.h"

#include "platform/device.h"

namespace lr::jsontext {

std::string Place(std::string_view text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

size_t FindTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

bool SaxState::Fail(std::size_t position, const nlohmann::detail::exception& ex) {
  failed = true;
  byte = position;
  // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
  // keeps only "syntax error ..."; the place is told in our own words.
  std::string w = ex.what();
  if (w.rfind("[json.exception.", 0) == 0) {
    const size_t close = w.find("] ");
    if (close != std::string::npos) w = w.substr(close + 2);
  }
  if (w.rfind("parse error", 0) == 0) {
    const size_t colon = w.find(": ");
    if (colon != std::string::npos) w = w.substr(colon + 2);
  }
  what = w;
  return false;
}

namespace detail {

void Describe(std::string_view text, size_t start, const SaxState& sax, Error* err) {
  if (!err) return;
  size_t at = start + sax.byte;
  std::string why = sax.what;
  if (sax.tooDeep) {
    const size_t deep = FindTooDeep(text.substr(start));
    at = deep == std::string_view::npos ? start : start + deep;
    why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
  } else {
    // The parser counts the bytes it has read (the end of input counts as one): name
    // the last of them.
    if (at > start) --at;
    if (at > text.size()) at = text.size();
  }
  if (why.empty()) why = "not valid JSON";
  err->message = "parse error at byte " + std::to_string(at) + " (" + Place(text, at) + "): " + why;
}

}  // namespace detail

namespace {
template <class J>
bool ParseInto(std::string_view text, J* out, Error* err) {
  J j;
  BasicDomSax<J> sax(j);
  if (!ParseWith(text, sax, err)) return false;
  *out = std::move(j);
  return true;
}
}  // namespace

bool ParseText(std::string_view text, nlohmann::json* out, Error* err) { return ParseInto(text, out, err); }
bool ParseText(std::string_view text, nlohmann::ordered_json* out, Error* err) { return ParseInto(text, out, err); }

bool ReadFile(const std::string& path, nlohmann::json* out, Error* err, size_t maxBytes) {
  std::string reason;
  auto text = Device::ReadFile(path, &reason, maxBytes);
  if (!text) {
    if (err) err->message = "cannot read the file: " + reason;
    return false;
  }
  return ParseText(*text, out, err);
}

}  // namespace lr::jsontext
