#pragma once
// A tap target's viewpoint list ("Any", one name, or names joined by ";"), parsed once
// and re-parsed only when the text changes, so that the per-frame test costs no split.
#include <string>
#include <vector>

class ViewpointList {
 public:
  // True when `view` is allowed by `text`. Empty pieces of a ";" list match nothing;
  // names compare exactly ("Horo" does not allow "HoroBtn").
  bool Allows(const std::string& text, const std::string& view);
  // The parsed names of `text` ({"Any"} for "Any").
  const std::vector<std::string>& Names(const std::string& text);
  bool IsAny(const std::string& text);
  int parses() const { return parses_; }  // how often the text was split (tests)

 private:
  void Parse(const std::string& text);
  bool parsed_ = false;
  std::string source_;
  bool any_ = false;
  std::vector<std::string> names_;
  int parses_ = 0;
};
