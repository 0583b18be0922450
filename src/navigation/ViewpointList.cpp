/*
 * Turns viewpoint text into names and answers matches, caching the result against the source text.
 */
#include "navigation/ViewpointList.h"

void ViewpointList::Parse(const std::string& text) {
  // Without parsed_, an initial empty text would equal the empty source_ and skip its first split.
  if (parsed_ && text == source_) return;
  parsed_ = true;
  source_ = text;
  ++parses_;
  names_.clear();
  any_ = text == "Any";
  if (any_) {
    names_.push_back(text);
    return;
  }
  // Split at every ";"; empty pieces stay (they match no viewpoint).
  size_t start = 0;
  for (;;) {
    size_t p = text.find(';', start);
    // "Horo;Box;" gives "Horo", "Box" and an empty last piece, taken before the break.
    names_.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
}

bool ViewpointList::Allows(const std::string& text, const std::string& view) {
  Parse(text);
  if (any_) return true;
  for (const auto& n : names_)
    if (!n.empty() && n == view) return true;
  return false;
}

const std::vector<std::string>& ViewpointList::Names(const std::string& text) {
  Parse(text);
  return names_;
}

bool ViewpointList::IsAny(const std::string& text) {
  Parse(text);
  return any_;
}
