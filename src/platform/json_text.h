#pragma once
// Bounded JSON parsing for every file and command the game reads: never throws, never
// recurses, refuses nesting past a fixed depth, and names the place of every error.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lr::jsontext {

// Far deeper than any file of the game (its scenes nest 15 levels), shallow enough that
// code walking a parsed value recursively stays well inside the stack.
inline constexpr int kMaxDepth = 100;

struct Error {
  std::string message;  // "member 'a': expected integer" / "parse error at byte 12 (line 1, column 12): ..."
};

// True when d rounds to a finite 32-bit float: below FLT_MAX plus half its last step.
inline bool FitsFloat(double d) { return d < 0x1.ffffffp127 && d > -0x1.ffffffp127; }

// "line 3, column 14" of a byte offset (1-based; columns count bytes).
std::string Place(std::string_view text, size_t byte);

// Offset of the first bracket outside strings that opens level maxDepth + 1, or npos.
size_t FindTooDeep(std::string_view text, int maxDepth = kMaxDepth);

// What every DOM builder below records of a failed parse.
struct SaxState {
  bool failed = false;
  bool tooDeep = false;
  size_t byte = 0;   // where the parser stopped
  std::string what;  // the parser's reason, without its prefixes
  bool Fail(std::size_t position, const nlohmann::detail::exception& ex);
};

// Builds the value like nlohmann's own DOM parser, but reports errors instead of
// throwing them and stops at kMaxDepth. Subclass it to keep numbers differently.
template <class J>
class BasicDomSax : public nlohmann::detail::json_sax_dom_parser<J>, public SaxState {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<J>;
  explicit BasicDomSax(J& root) : Base(root, false) {}

  bool start_object(std::size_t n) { return Deeper() && Base::start_object(n); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && Base::start_array(n); }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    return Fail(position, ex);
  }

 private:
  bool Deeper() {
    if (++depth_ <= kMaxDepth) return true;
    failed = tooDeep = true;
    return false;
  }
  int depth_ = 0;
};
using DomSax = BasicDomSax<nlohmann::json>;

namespace detail {
// Fills *err from a failed parse of text (its first `start` bytes skipped).
void Describe(std::string_view text, size_t start, const SaxState& sax, Error* err);
}

// Parses text (a leading UTF-8 byte-order mark skipped) through sax, a DomSax or a
// subclass. False with err->message "parse error at byte N (line L, column C): reason".
template <class Sax>
bool ParseWith(std::string_view text, Sax& sax, Error* err) {
  const size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin() + start, text.end(), &sax);
  } catch (const std::exception& e) {  // only an allocation can still throw here
    sax.failed = true;
    sax.what = e.what();
  }
  if (ok && !sax.failed) return true;
  detail::Describe(text, start, sax, err);
  return false;
}

// Parses text into *out (left as it was on failure).
bool ParseText(std::string_view text, nlohmann::json* out, Error* err);
bool ParseText(std::string_view text, nlohmann::ordered_json* out, Error* err);

// Largest JSON file any reader takes; the game's own are below 1 MB.
inline constexpr size_t kMaxFileBytes = size_t(32) << 20;

// Reads and parses a JSON file: only a regular file of at most maxBytes. False with
// err->message "cannot read the file: reason" or the parse error.
bool ReadFile(const std::string& path, nlohmann::json* out, Error* err, size_t maxBytes = kMaxFileBytes);

}  // namespace lr::jsontext
