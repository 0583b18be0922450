// Room pictures with words, for the room's generators: each is drawn once per interface
// language of the short family (Japanese, Chinese and Korean their own words, every other
// language "_other"), in that language's font face. The scene names the "_other" picture and
// gives its object a LangPicture, which swaps the suffix for the interface language's at
// start and at every change of language.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace roomlang {

struct Lang {
  const char* suffix;
  int face;  // 0 JP, 1 KR, 2 SC
};
inline constexpr Lang kLangs[] = {{"_ja", 0}, {"_ch", 2}, {"_ko", 1}, {"_other", 0}};

// One text in each of them.
struct Words {
  const char *ja, *ch, *ko, *other;
  const char* In(const Lang& l) const {
    const std::string s = l.suffix;
    return s == "_ja" ? ja : s == "_ch" ? ch : s == "_ko" ? ko : other;
  }
};

// The word painted by a sector's number (door plates, the routing plate).
inline constexpr Words kSectorWords{"セクター", "区域", "섹터", "SECTOR"};

// The picture the scene file names, and the behaviour that makes it follow the language.
inline std::string Named(const std::string& base) { return base + "_other"; }
inline nlohmann::ordered_json Follows() { return {{"type", "LangPicture"}}; }

}  // namespace roomlang
