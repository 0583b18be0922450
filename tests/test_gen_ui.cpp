// The generated interface pictures and story pages: every picture the screen
// shell loads exists in each interface language with the right suffix, decodes,
// shows something and is transparent outside its rounded shape; the committed
// files are exactly what the sources give; broken sources are named clearly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "../tools/gen_ui/generator_internal.hpp"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

// What the build made, and the sources it made it from.
const std::string kAssets = std::string(LOCKROOM_TEST_ASSETS);
const std::string kUiSrc = std::string(LOCKROOM_SRC) + "/assets/ui_src";

enum class Suffix { Full, Short, None };

// The pictures the screen shell loads by resource path: the localised rows
// (prefix, name, suffix kind), the settings toggles and the hint reveal buttons.
struct Row {
  const char* element;
  const char* path;  // prefix and name
  Suffix suffix;
};
const Row kRows[] = {
    {"Title", "02_UI/Title", Suffix::Full},
    {"BtnTitle_Start", "02_UI/Start", Suffix::Short},
    {"BtnTitle_Continue", "02_UI/Continue", Suffix::Short},
    {"BtnTitle_Omake", "02_UI/Omake", Suffix::Short},
    {"Title2", "02_UI/Title", Suffix::Full},
    {"CheckTxt", "02_UI/StartCheck", Suffix::Full},
    {"BtnMenu_Hint", "02_UI/M_Hint", Suffix::Short},
    {"BtnMenu_Edit", "02_UI/M_Edit", Suffix::Short},
    {"BtnMenu_Title", "02_UI/M_Title", Suffix::Short},
    {"BtnMenu_Other", "02_UI/M_Other", Suffix::Short},
    {"BtnMenu_X", "02_UI/M_X", Suffix::Short},
    {"BtnMenu_LINE", "02_UI/M_LINE", Suffix::Short},
    {"BtnMenu_Back", "02_UI/Back", Suffix::Short},
    {"BtnHint_Back", "02_UI/Back", Suffix::Short},
    {"ImgEdit_BGM", "02_UI/BGM", Suffix::Short},
    {"ImgEdit_SE", "02_UI/SE", Suffix::Short},
    {"ImgEdit_Camera", "02_UI/TxtCamera", Suffix::Short},
    {"BtnEdit_Back", "02_UI/Back", Suffix::Short},
    {"ImageClear", "02_UI/Clear", Suffix::Full},
    {"BtnClear_OtherApp", "02_UI/Other", Suffix::Short},
    {"BtnClear_Title", "02_UI/toTitle", Suffix::Short},
    {"BtnClear_Omake", "02_UI/Omake", Suffix::Short},
    {"BtnClear_OtherApp2", "02_UI/Clear_Other", Suffix::Short},
    {"ImgClear_Txt", "02_UI/Clear_SNS", Suffix::Full},
    {"TxtStory_Start", "05_Story/Start", Suffix::Full},
    {"TxtStory_Mid1", "05_Story/Mid1", Suffix::Full},
    {"TxtStory_Mid2", "05_Story/Mid2", Suffix::Full},
    {"TxtStory_Mid3", "05_Story/Mid3", Suffix::Full},
    {"TxtStory_Mid4", "05_Story/Mid4", Suffix::Full},
    {"TxtStory_Arrow", "05_Story/Arrow", Suffix::Full},
    {"TxtStory_Omake", "05_Story/Omake", Suffix::Full},
    {"BtnATT", "02_UI/ATT", Suffix::Full},
    {"BtnEdit_* on", "02_UI/Btn_on", Suffix::None},
    {"BtnEdit_* off", "02_UI/Btn_off", Suffix::None},
    {"BtnAds* (hint)", "02_UI/HintBtn2", Suffix::Short},
    {"ImgEdit_Lang", "02_UI/TxtLang", Suffix::Short},
    {"BtnLang_System", "02_UI/Choice_System", Suffix::Short},
    {"BtnLang_Japanese", "02_UI/Choice_Japanese", Suffix::None},
    {"BtnLang_English", "02_UI/Choice_English", Suffix::None},
    {"BtnLang_Chinese", "02_UI/Choice_Chinese", Suffix::None},
    {"BtnLang_Korean", "02_UI/Choice_Korean", Suffix::None},
};

// System-language values: Japanese, Chinese, Chinese Simplified, Korean,
// English, and two that fall back to English (Chinese Traditional, French).
struct Lang {
  int value;
  const char* full;
  const char* shortSuffix;
};
const Lang kLangs[] = {{22, "_ja", "_ja"},    {6, "_ch", "_ch"},     {40, "_ch", "_ch"}, {23, "_ko", "_ko"},
                       {10, "_en", "_other"}, {41, "_en", "_other"}, {14, "_en", "_other"}};

std::string PathFor(const Row& r, const Lang& l) {
  switch (r.suffix) {
    case Suffix::Full: return std::string(r.path) + l.full;
    case Suffix::Short: return std::string(r.path) + l.shortSuffix;
    case Suffix::None: return r.path;
  }
  return r.path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

float AlphaAt(const lr::Picture& p, int x, int y) { return p.rgba[(static_cast<size_t>(y) * p.w + x) * 4 + 3] / 255.f; }

TEST(GenUiAssets, EveryShellPictureExistsInEveryLanguage) {
  lr::Resources res(kAssets);
  for (const Lang& l : kLangs) {
    for (const Row& r : kRows) {
      std::string path = PathFor(r, l);
      SCOPED_TRACE(std::string(r.element) + " lang " + std::to_string(l.value) + " -> " + path);
      auto pic = res.LoadPicture(path);
      ASSERT_TRUE(pic) << "missing or undecodable: assets/" << path << ".png";
      EXPECT_GE(pic->w, 64);
      EXPECT_GE(pic->h, 64);
      size_t visible = 0;
      for (size_t i = 3; i < pic->rgba.size(); i += 4) visible += pic->rgba[i] > 128;
      EXPECT_GT(visible, static_cast<size_t>(pic->w) * pic->h / 50) << "picture is nearly empty";
    }
  }
}

// Rounded buttons, tiles, panels and logos leave their corners clear, and
// nothing (a shadow, a halo) is cut off by the picture's edge, so no square
// edge shows around a non-rectangular shape.
TEST(GenUiAssets, EdgesAreClear) {
  std::vector<std::string> paths;
  std::string err;
  ASSERT_TRUE(gen_ui::ListResourcePaths(kUiSrc, &paths, &err)) << err;
  lr::Resources res(kAssets);
  for (const std::string& p : paths) {
    auto pic = res.LoadPicture(p);
    ASSERT_TRUE(pic) << p;
    const int w = pic->w - 1, h = pic->h - 1;
    if (p.rfind("02_UI/AppIcon", 0) == 0) {
      // The app icon is the other way round: opaque to its edges, for a home screen to cut
      // to its own shape.
      for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}, {w / 2, 0}}) EXPECT_EQ(AlphaAt(*pic, x, y), 1.f) << p;
      continue;
    }
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) EXPECT_EQ(AlphaAt(*pic, x, y), 0.f) << p << " corner " << x << "," << y;
    float edge = 0;
    for (int x = 0; x <= w; ++x) edge = std::max({edge, AlphaAt(*pic, x, 0), AlphaAt(*pic, x, h)});
    for (int y = 0; y <= h; ++y) edge = std::max({edge, AlphaAt(*pic, 0, y), AlphaAt(*pic, w, y)});
    EXPECT_LT(edge, 0.1f) << p << ": something is cut off at the picture's edge";
  }
}

// The built folders hold exactly what the sources describe: nothing missing,
// nothing stale, and every language of a row drawn at the same size.
TEST(GenUiAssets, BuiltFilesMatchTheSources) {
  std::vector<std::string> paths;
  std::string err;
  ASSERT_TRUE(gen_ui::ListResourcePaths(kUiSrc, &paths, &err)) << err;
  std::set<std::string> listed(paths.begin(), paths.end());
  EXPECT_EQ(listed.size(), paths.size()) << "a resource path is listed twice";
  for (const Row& r : kRows)
    for (const Lang& l : kLangs) EXPECT_TRUE(listed.count(PathFor(r, l))) << PathFor(r, l) << " is not made by the sources";
  std::set<std::string> onDisk;
  for (const char* folder : {"02_UI", "05_Story"})
    for (const auto& e : fs::directory_iterator(kAssets + "/" + folder))
      if (e.path().extension() == ".png") onDisk.insert(std::string(folder) + "/" + e.path().stem().string());
  for (const std::string& p : listed) EXPECT_TRUE(onDisk.count(p)) << "not generated: " << p;
  for (const std::string& p : onDisk) EXPECT_TRUE(listed.count(p)) << "stale file without a source: " << p;

  // Each language variant of a row has the row's size and its own words: no
  // variant is a copy of another.
  lr::Resources res(kAssets);
  for (const Row& r : kRows) {
    if (r.suffix == Suffix::None) continue;
    auto ref = res.LoadPicture(PathFor(r, kLangs[0]));
    ASSERT_TRUE(ref);
    std::map<std::string, std::string> bytesBySuffix;
    for (const Lang& l : kLangs) {
      auto pic = res.LoadPicture(PathFor(r, l));
      ASSERT_TRUE(pic);
      EXPECT_EQ(pic->w, ref->w) << PathFor(r, l);
      EXPECT_EQ(pic->h, ref->h) << PathFor(r, l);
      bytesBySuffix[PathFor(r, l)] = ReadBytes(kAssets + "/" + PathFor(r, l) + ".png");
    }
    for (auto a = bytesBySuffix.begin(); a != bytesBySuffix.end(); ++a)
      for (auto b = std::next(a); b != bytesBySuffix.end(); ++b)
        EXPECT_NE(a->second, b->second) << a->first << " and " << b->first << " are the same picture";
  }
}

// What a player of each language reads is that language's own words (no picture borrows the
// English ones for want of a translation), and the face that language is drawn with has a
// glyph for every character of them.
TEST(GenUiAssets, EveryTextIsTheLanguagesOwnAndHasItsGlyphs) {
  std::string err;
  auto font = lr::Font::Load("", &err);
  ASSERT_TRUE(font) << err;
  gen_ui::Ctx c;
  size_t checked = 0;
  for (const gen_ui::Entry& e : gen_ui::ReadEntries(kUiSrc, nullptr)) {
    for (gen_ui::Variant v : gen_ui::VariantsOf(e.langs)) {
      if (e.entry.contains("face")) v.face = e.entry["face"].get<int>();
      c.where = e.name + v.suffix;
      for (const char* field : {"text", "title", "body", "button", "main", "sub", "latin", "tag"}) {
        c.borrowed = false;
        const std::string words = gen_ui::TextOf(c, e.entry, field, v, false);
        EXPECT_FALSE(c.borrowed) << e.folder << "/" << e.name << v.suffix << ": '" << field << "' has no words of its own";
        for (uint32_t cp : lr::DecodeUtf8(words)) {
          if (cp <= ' ') continue;
          ++checked;
          EXPECT_TRUE(font->HasGlyph(cp, v.face))
              << e.name << v.suffix << ": U+" << std::hex << cp << " has no glyph in face " << v.face;
        }
      }
    }
  }
  EXPECT_GT(checked, 2000u);
}

// Rendering again from the sources gives the bytes the build wrote (a sample: a
// button, a toggle, a menu tile, the title logo and a story page in all languages).
TEST(GenUiAssets, RegenerationIsByteIdentical) {
  gen_ui::Request req;
  req.srcDir = kUiSrc;
  req.only = {"Start", "Btn_on", "M_Hint", "Title", "Mid2"};
  std::vector<gen_ui::Generated> out;
  std::string err;
  ASSERT_TRUE(gen_ui::Generate(req, &out, &err)) << err;
  std::set<std::string> made;
  for (const gen_ui::Generated& g : out) made.insert(g.resourcePath);
  for (const char* p : {"02_UI/Start_ja", "02_UI/Start_other", "02_UI/Btn_on", "02_UI/M_Hint_other", "02_UI/Title_ko",
                        "05_Story/Start_ch", "05_Story/Mid2_en", "05_Story/Mid2_ja"})
    EXPECT_TRUE(made.count(p)) << p;
  for (const gen_ui::Generated& g : out) {
    std::string built = ReadBytes(kAssets + "/" + g.resourcePath + ".png");
    ASSERT_FALSE(built.empty()) << g.resourcePath;
    EXPECT_TRUE(built == std::string(g.png.begin(), g.png.end()))
        << g.resourcePath << " differs from a fresh render of the same sources";
  }
}

// ---- broken sources --------------------------------------------------------------

struct SourceDir {
  fs::path dir;
  explicit SourceDir(const std::string& tag) {
    dir = fs::temp_directory_path() / ("lockroom_gen_ui_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SourceDir() { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

std::string Style() {
  // The real palette and tones, with a picture list of the test's choosing.
  std::string ui = ReadBytes(kUiSrc + "/ui.json");
  nlohmann::json j = nlohmann::json::parse(ui);
  j["pictures"] = nlohmann::json::array();
  return j.dump();
}

std::string WithPictures(const std::string& pictures) {
  nlohmann::json j = nlohmann::json::parse(Style());
  j["pictures"] = nlohmann::json::parse(pictures);
  return j.dump();
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const char* kOneStory =
    R"({"pages": [{"name": "Start", "tag": "LOG", "title": "T", "body": {"ja": ["あ"], "ch": ["一"], "ko": ["가"], "en": ["a"]}}]})";

TEST(GenUiSources, BrokenSourcesAreNamed) {
  struct Case {
    const char* what;
    std::string ui, story;
    std::vector<std::string> expect;  // parts of the message
  };
  const std::vector<Case> cases = {
      {"missing language", WithPictures(R"([{"name": "Start", "size": [300, 100], "text": {"ja": "はじめから"}}])"), kOneStory,
       {"ui.json", "picture 'Start'", "'text'", "language 'ch'"}},
      {"unknown kind", WithPictures(R"([{"name": "Start", "size": [300, 100], "kind": "wobble", "text": "x"}])"), kOneStory,
       {"picture 'Start'", "unknown kind 'wobble'"}},
      {"bad size", WithPictures(R"([{"name": "Start", "size": [0, 40], "text": "x"}])"), kOneStory,
       {"picture 'Start'", "size"}},
      {"made twice", WithPictures(R"([{"name": "Start", "size": [300, 100], "text": "x"}, {"name": "Start", "size": [300, 100], "text": "y"}])"), kOneStory,
       {"02_UI/Start_ja", "made twice"}},
      {"unknown icon", WithPictures(R"([{"name": "Start", "size": [300, 100], "icon": "kettle", "text": "x"}])"), kOneStory,
       {"picture 'Start'", "unknown icon 'kettle'"}},
      {"path in a name", WithPictures(R"([{"name": "../Start", "size": [300, 100], "text": "x"}])"), kOneStory, {"plain file name"}},
      {"not JSON", "{\"pictures\": [", kOneStory, {"ui.json"}},
      {"story without body", WithPictures("[]"), R"({"pages": [{"name": "Mid1", "tag": "a", "title": "b"}]})",
       {"story.json", "picture 'Mid1'", "'body'"}},
      {"story too long", WithPictures("[]"),
       std::string(R"({"pages": [{"name": "Mid1", "tag": "a", "title": "b", "body": ")") + Repeat("the station ", 400) +
           R"("}]})",
       {"story.json", "picture 'Mid1'", "too long"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SourceDir src("bad");
    src.Write("ui.json", c.ui);
    src.Write("story.json", c.story);
    gen_ui::Request req;
    req.srcDir = src.dir.string();
    std::vector<gen_ui::Generated> out;
    std::string err;
    EXPECT_FALSE(gen_ui::Generate(req, &out, &err));
    for (const std::string& part : c.expect) EXPECT_NE(err.find(part), std::string::npos) << "message: " << err;
  }
}

// A new short picture given Japanese and English words only still builds: Chinese and
// Korean borrow the English words and the picture says so (the test above then fails).
TEST(GenUiSources, AShortPictureWithoutChineseOrKoreanBorrowsTheEnglishWords) {
  SourceDir src("borrow");
  src.Write("ui.json", WithPictures(R"([{"name": "Start", "size": [300, 100], "text": {"ja": "はじめから", "other": "New Game"}}])"));
  src.Write("story.json", kOneStory);
  gen_ui::Request req;
  req.srcDir = src.dir.string();
  req.only = {"Start"};
  std::vector<gen_ui::Generated> out;
  std::string err;
  ASSERT_TRUE(gen_ui::Generate(req, &out, &err)) << err;
  std::map<std::string, bool> borrowed;
  for (const gen_ui::Generated& g : out)
    if (g.resourcePath.rfind("02_UI/", 0) == 0) borrowed[g.resourcePath] = g.borrowed;
  EXPECT_EQ(borrowed, (std::map<std::string, bool>{
                          {"02_UI/Start_ja", false}, {"02_UI/Start_ch", true}, {"02_UI/Start_ko", true}, {"02_UI/Start_other", false}}));
}

TEST(GenUiSources, MissingSourceFolderIsAnError) {
  std::vector<std::string> paths;
  std::string err;
  EXPECT_FALSE(gen_ui::ListResourcePaths("/nonexistent/ui_src", &paths, &err));
  EXPECT_NE(err.find("ui.json"), std::string::npos) << err;
}

}  // namespace
