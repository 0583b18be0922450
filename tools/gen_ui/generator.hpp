#pragma once
// Interface picture generator: reads the readable sources in assets/ui_src/ and
// renders every localised interface picture and story page as PNG.
#include <string>
#include <vector>

namespace gen_ui {

struct Variant {
  std::string suffix;  // "_ja", "_ch", "_ko", "_en", "_other" or "" (language-neutral)
  std::string lang;    // key of the text in the sources: ja, ch, ko, en, other, or "" for neutral
  int face = 0;        // font face: 0 JP, 1 KR, 2 SC (English uses 0)
};

// Variants of a suffix kind: "full" (four), "short" (four: Japanese, Chinese, Korean and
// "_other" for every remaining language), "own" (the same, the remaining languages' without
// a suffix), "none" (one).
std::vector<Variant> VariantsOf(const std::string& kind);

struct Generated {
  std::string resourcePath;  // "02_UI/Start_ja"
  int w = 0, h = 0;
  float scale = 2;  // pixels per canvas unit
  bool borrowed = false;  // some of its words are another language's (a translation is missing)
  std::vector<unsigned char> png;
};

struct Request {
  std::string srcDir;              // assets/ui_src
  std::vector<std::string> only;   // picture names (without suffix) to render; empty: all
  bool verbose = false;
};

// Renders the requested pictures. On a source error returns false and names
// the file, the picture and the field in *error.
bool Generate(const Request& req, std::vector<Generated>* out, std::string* error);

// Writes one generated picture under an assets folder (creates folders).
bool WriteGenerated(const std::string& assetsDir, const Generated& g, std::string* error);

// The words of every picture (what the game's label says while the picture is missing:
// "02_UI/Start_ko" -> "새 게임"; a picture of icons only has its row's label by language)
// and the interface's other texts (the rows of "texts" in ui.json, by key and language),
// as the JSON the game reads from kWordsPath.
inline constexpr const char* kWordsPath = "02_UI/words.json";
bool MakeWords(const std::string& srcDir, std::string* text, std::string* error);
bool WriteWords(const std::string& srcDir, const std::string& assetsDir, std::string* error);

// Every resource path the sources describe, in source order.
bool ListResourcePaths(const std::string& srcDir, std::vector<std::string>* out, std::string* error);

}  // namespace gen_ui
