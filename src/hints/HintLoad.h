#pragma once
// The hint texts of the main game and of the bonus stage, in four languages.
//
// Each file is one JSON object {"ja": L, "en": L, "zh_CN": L, "ko": L} where every L is
// {"hint1": [...], "hint2": [...], "hint3": [...], "hint4": [...]}: entry p of a list is
// the text of progress number p (entry 0 belongs to none). A double quote inside a
// text is written "##".
#include <set>
#include <string>
#include <vector>

namespace lr {
class Resources;
}

// One language: the texts of the hint levels, indexed by progress number.
struct HintTexts {
  std::vector<std::string> hint1;
  std::vector<std::string> hint2;
  std::vector<std::string> hint3;
  std::vector<std::string> hint4;  // kept in the files; nothing shows it
};
using Ja = HintTexts;
using En = HintTexts;
using ZH_CN = HintTexts;
using Ko = HintTexts;

struct HintData {
  Ja ja;
  En en;
  ZH_CN zh_CN;
  Ko ko;
  // The language record by key ("ja", "en", "zh_CN", "ko"); null for another key.
  const HintTexts* Lang(const std::string& key) const;
  HintTexts* Lang(const std::string& key);
};

class HintLoad {
 public:
  static constexpr const char* kMainPath = "04_Hint/HintData1";   // progress numbers 1 to 41
  static constexpr const char* kOmakePath = "04_Hint/HintData2";  // dolls 1 to 20

  // The one loader with its two records, made empty on first use.
  static HintLoad& Instance();
  // An app close: the next launch loads afresh.
  static void ResetInstance();

  HintData hintData1;  // main game
  HintData hintData2;  // bonus stage

  // Reads both files from the running engine's resources (or the given ones) and
  // overwrites the members they hold. A missing or damaged file is named on stderr
  // and leaves its record as it was.
  void Load();
  void Load(lr::Resources& res);

  // Overwrites the members present in text; absent ones stay. A member of the wrong
  // shape is named on stderr (under label) and left as it was; an entry that is not a
  // text becomes "". False when the text is no JSON object at all (nothing changed).
  static bool ParseInto(const std::string& text, HintData& data, const std::string& label);

  // Entry p of a level (1 to 4) of one language of data, or "" when the list has no
  // such entry; each missing entry is reported once.
  const std::string& Entry(const HintData& data, const std::string& lang, int level, int p);

 private:
  void LoadOne(lr::Resources& res, const char* path, HintData& data);
  std::string LabelOf(const HintData& data) const;
  std::set<std::string> warned_;
};
