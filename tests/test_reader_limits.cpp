// Every reader of outside input against the faults that used to abort the game or
// overflow its stack: numbers beyond a double, values beyond their field, nesting
// without end, and files that are no regular files. Each gives its message with the
// file and the place, and none throws.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "hints/HintLoad.h"
#include "platform/device.h"
#include "platform/json_text.h"
#include "platform/scene_loader.h"
#include "shell/UIManager.h"

namespace fs = std::filesystem;
using lr::LoadErrors;
using lr::Scene;

namespace {

std::string Nest(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

// An object with `levels` generations of children below it.
std::string Generations(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += "{\"name\":\"n\",\"children\":[";
  s += "{\"name\":\"leaf\"}";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

TEST(JsonText, ErrorsNameTheByteLineAndColumn) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {"{\"a\":1,\n \"b\":tru}", "parse error at byte 16 (line 2, column 9): syntax error while parsing value"},
      {"{\"a\":\n1e999}", "parse error at byte 10 (line 2, column 5): number overflow parsing '1e999'"},
      {"\xEF\xBB\xBF[-1e999]", "parse error at byte 9 (line 1, column 10): number overflow parsing '-1e999'"},
      {"{\"x\":" + Nest(100000) + "}", "parse error at byte 104 (line 1, column 105): nested deeper than 100 levels"},
      {"", "parse error at byte 0 (line 1, column 1): syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    nlohmann::json j = 7;
    lr::jsontext::Error err;
    EXPECT_FALSE(lr::jsontext::ParseText(c.text, &j, &err));
    EXPECT_EQ(err.message.substr(0, c.message.size()), c.message) << err.message;
    EXPECT_EQ(j, 7);  // left as it was
  }
  // Exactly as deep as allowed still reads.
  nlohmann::json j;
  lr::jsontext::Error err;
  EXPECT_TRUE(lr::jsontext::ParseText(Nest(lr::jsontext::kMaxDepth), &j, &err)) << err.message;
  EXPECT_FALSE(lr::jsontext::ParseText(Nest(lr::jsontext::kMaxDepth + 1), &j, &err));
  // Brackets inside texts are no nesting.
  EXPECT_TRUE(lr::jsontext::ParseText("[\"" + std::string(500, '[') + "\\\"{\"]", &j, &err)) << err.message;
}

TEST(SceneLimits, NumbersAndNestingAreNamedWithTheirFileAndPlace) {
  struct Case {
    std::string text, said;
  } cases[] = {
      {R"({"objects": [{"name": "A", "pos": [1e999, 0, 0]}]})",
       "room.json: not valid JSON: parse error at byte 39 (line 1, column 40): number overflow parsing '1e999'"},
      {R"({"objects": [{"name": "A", "pos": [-1e999, 0, 0]}]})", "number overflow parsing '-1e999'"},
      {"{\"objects\": [" + Generations(20000) + "]}", "room.json: not valid JSON: parse error at byte"},
      {"{\"objects\": [" + Generations(20000) + "]}", "nested deeper than 100 levels"},
      {R"({"objects": [{"name": "A", "pos": [1e300, 0, 0]}]})", "object 'A': field 'pos': expected [x, y, z]"},
      {R"({"objects": [{"name": "A", "scale": -1e39}]})", "object 'A': field 'scale'"},
      {R"({"objects": [{"name": "A", "light": {"range": 1e39}}]})", "object 'A': field 'light.range'"},
      {R"({"objects": [{"name": "A", "shape": "box", "color": [1e300, 0, 0]}]})", "object 'A': field 'color'"},
      {R"({"objects": [{"name": "A", "rect": {"pos": [0, 1e300]}}]})", "object 'A': field 'rect.pos'"},
      {R"({"objects": [{"name": "M", "shape": "mesh", "mesh": {"positions": [0,0,1e300, 1,0,0, 0,1,0], "indices": [0,1,2]}}]})",
       "object 'M': field 'mesh': positions must be numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    Scene s;
    LoadErrors e;
    EXPECT_FALSE(lr::LoadSceneText(s, c.text, "room.json", e));
    ASSERT_FALSE(e.list.empty());
    EXPECT_NE(e.Joined().find(c.said), std::string::npos) << e.Joined().substr(0, 400);
  }
}

TEST(SceneLimits, ChildrenNestDeepAsTheInterfaceNeedsAndNoDeeper) {
  Scene ok;
  LoadErrors e;
  EXPECT_TRUE(lr::LoadSceneText(ok, "{\"objects\": [" + Generations(39) + "]}", "ui.json", e)) << e.Joined();
  EXPECT_EQ(ok.Count(), 40u);

  Scene deep;
  LoadErrors e2;
  EXPECT_FALSE(lr::LoadSceneText(deep, "{\"objects\": [" + Generations(45) + "]}", "ui.json", e2));
  ASSERT_EQ(e2.list.size(), 1u) << e2.Joined();
  std::string path = "n";
  for (int i = 1; i < 40; ++i) path += "/n";
  EXPECT_EQ(e2.list[0], "ui.json: object '" + path + "': field 'children': nested deeper than 40 levels; not loaded");
  EXPECT_EQ(deep.Count(), 40u);  // what lies above the limit is kept
}

TEST(SceneLimits, TheIndexNamesItsFaults) {
  struct Case {
    std::string text, said;
    size_t files;
  } cases[] = {
      {R"({"files": [1e999]})", "scene/index.json: not valid JSON: parse error at byte 15 (line 1, column 16): number overflow", 0},
      {"{\"files\": " + Nest(5000) + "}", "nested deeper than 100 levels", 0},
      {R"({"files": ["a.json", 3, "b.json"]})", "scene/index.json: files[1]: expected a file name", 2},
      {R"([])", "scene/index.json: expected {\"files\": [...]}", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> files;
    LoadErrors e;
    lr::ParseSceneIndex(c.text, "scene/index.json", &files, e);
    EXPECT_EQ(files.size(), c.files);
    EXPECT_NE(e.Joined().find(c.said), std::string::npos) << e.Joined();
  }
}

TEST(HintLimits, NumbersAndNestingLeaveTheHintsAsTheyWere) {
  const std::string cases[] = {"{\"ja\": {\"hint1\": [\"a\", 1e999]}}", "{\"en\": {\"hint1\": " + Nest(20000) + "}}"};
  const char* said[] = {"not valid JSON (parse error at byte 27 (line 1, column 28): number overflow parsing '1e999')",
                        "nested deeper than 100 levels"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(said[i]);
    HintData d;
    d.en.hint1 = {"", "kept"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HintLoad::ParseInto(cases[i], d, "04_Hint/HintData1"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hints: 04_Hint/HintData1: "), std::string::npos) << err;
    EXPECT_NE(err.find(said[i]), std::string::npos) << err;
    EXPECT_EQ(d.en.hint1, (std::vector<std::string>{"", "kept"}));
  }
}

TEST(LinkLimits, ANumberBeyondADoubleIsNamedAndTheLinksDoNothing) {
  testing::internal::CaptureStderr();
  UIManager::Links l = UIManager::ParseLinks(R"({"x": 1e999, "line": "https://example.com/l"})", "settings/links.json");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(l.x.empty() && l.line.empty() && l.otherApp.empty());
  EXPECT_NE(err.find("settings/links.json: not a JSON object (parse error at byte 10"), std::string::npos) << err;
}

class ReadLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lr-read-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(ReadLimits, OnlyRegularFilesWithinTheLimitAreRead) {
  const std::string fifo = dir_ + "/fifo", zero = dir_ + "/zero", folder = dir_ + "/folder", big = dir_ + "/big";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  fs::create_directories(folder);
  std::ofstream(big) << std::string(1001, 'x');
  struct Case {
    std::string path, why;
  } cases[] = {
      {fifo, "a FIFO, not a regular file"},  // used to wait for a writer forever
      {zero, "a device, not a regular file"},  // used to read until memory ran out
      {folder, "a folder, not a regular file"},
      {big, "larger than 1000 bytes"},
      {dir_ + "/none", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why;
    EXPECT_EQ(lr::Device::ReadFile(c.path, &why, 1000), std::nullopt);
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(lr::Device::ReadFile(big, nullptr, 1001), std::string(1001, 'x'));

  // The scene loader says the same with the file's name.
  Scene s;
  LoadErrors e;
  EXPECT_FALSE(lr::LoadSceneFile(s, fifo, e));
  ASSERT_EQ(e.list.size(), 1u);
  EXPECT_EQ(e.list[0], fifo + ": cannot read the file: a FIFO, not a regular file");

  // So do the link settings.
  testing::internal::CaptureStderr();
  UIManager::Links l = UIManager::LoadLinks(fifo);
  EXPECT_TRUE(l.x.empty() && l.line.empty() && l.otherApp.empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "settings: " + fifo + ": cannot be read (a FIFO, not a regular file); the outside links do nothing\n");
}

// The real game on a copy of its data where one file is replaced: links to the build's
// data for everything else, so the copy costs nothing.
class DamagedAssetsGame : public ReadLimits {
 protected:
  struct Run {
    int code;
    std::string out, err;
  };
  // Replaces <rel> of the copy ("" for none) by what make() puts at the path it is given;
  // everything beside the folders on its way is a link to the build's data.
  void ReplaceAsset(const std::string& rel, const std::function<void(const std::string&)>& make) {
    assets_ = dir_ + "/assets";
    std::vector<std::string> parts;
    for (const auto& p : fs::path(rel)) parts.push_back(p.string());
    fs::path from = LOCKROOM_TEST_ASSETS, to = assets_;
    fs::create_directories(to);
    for (size_t i = 0;; ++i) {
      const std::string keep = i < parts.size() ? parts[i] : "";
      for (auto& e : fs::directory_iterator(from))
        if (e.path().filename() != keep) fs::create_symlink(e.path(), to / e.path().filename());
      if (i + 1 >= parts.size()) break;
      from /= keep;
      to /= keep;
      fs::create_directories(to);
    }
    if (make && !rel.empty()) make((fs::path(assets_) / rel).string());
  }
  // Replaces scene/<name> of the copy.
  void Replace(const std::string& name, const std::function<void(const std::string&)>& make) {
    ReplaceAsset(name.empty() ? "" : "scene/" + name, make);
  }
  // `wrap` goes before the program (an environment, a display); headless unless told.
  Run Game(const std::string& script, const std::string& wrap = "", bool headless = true) {
    const std::string in = dir_ + "/script.txt", out = dir_ + "/out.txt", err = dir_ + "/err.txt";
    std::ofstream(in) << script;
    const std::string cmd = "timeout 60 " + wrap + " " LOCKROOM_BIN + (headless ? " --headless" : "") + " --script " +
                            in + " --assets " + assets_ + " --data-dir " + dir_ + "/data >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lr::Device::ReadFile(out).value_or(""),
            lr::Device::ReadFile(err).value_or("")};
  }
  std::string assets_;
};

// An index that cannot be read leaves nothing to play: the game says so and stops
// instead of showing an empty room.
TEST_F(DamagedAssetsGame, AnUnreadableIndexStopsTheStartWithItsReason) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* said;
  } cases[] = {
      {"a number beyond a double", [](const std::string& p) { std::ofstream(p) << R"({"files": ["room.json", 1e999]})"; },
       "scene/index.json: not valid JSON: parse error at byte 28 (line 1, column 29): number overflow parsing '1e999'"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "scene/index.json: cannot read the file: a FIFO, not a regular file"},
      {"no files", [](const std::string& p) { std::ofstream(p) << R"({"files": []})"; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ + "/assets");
    Replace("index.json", c.make);
    if (HasFatalFailure()) return;
    Run r = Game("get view\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("lockroom: nothing to play: no object loaded from scene/index.json"), std::string::npos) << r.err;
  }
}

// A scene file that is a FIFO is named and skipped; the check of the baked light, which
// reads the scene files again, must not wait on it either.
TEST_F(DamagedAssetsGame, AFifoAmongTheSceneFilesIsNamedAndNeverWaitedOn) {
  Replace("sector2.json", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); });
  if (HasFatalFailure()) return;
  Run r = Game("get view\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"value\":\"Title\""), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("scene: scene/sector2.json: cannot read the file: a FIFO, not a regular file"), std::string::npos)
      << r.err;
}

// ---------------------------------------------------------------------------
// Damaged fonts, pictures and sounds through the real game: each is named, the game plays
// on, and nothing of the player's record is lost.

// The fuzz seeds of the decoders: the damaged inputs they must survive.
std::string Seed(const std::string& kind, const std::string& name) {
  // The fuzzers' finds are kept in the sources, the other seeds are made by the build.
  const std::string dir = name.rfind("found_", 0) == 0 ? std::string(LOCKROOM_SRC) + "/tests/fuzz/corpus/"
                                                        : std::string(LOCKROOM_FUZZ_SEEDS) + "/";
  return lr::Device::ReadFile(dir + kind + "/" + name).value_or("");
}

TEST_F(DamagedAssetsGame, DamagedFontsPicturesAndSoundsAreNamedAndPlayGoesOn) {
  const std::string font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const std::string real = lr::Device::ReadFile(font, nullptr, size_t(64) << 20).value_or("");
  ASSERT_GT(real.size(), size_t(4) << 20) << "fonts-noto-cjk is a test dependency";
  std::string flipped = real;
  for (size_t i = 4096; i < flipped.size(); i += 65521) flipped[i] = char(flipped[i] ^ 0xA5);
  struct Case {
    const char* name;
    const char* asset;     // replaced in the copy of the data ("" for none)
    std::string bytes;     // what takes its place (or the font's bytes)
    bool window;           // drawn in a window (fonts and pictures are read only there)
    const char* said;      // on stderr
  };
  const std::string music = "06_Music/BGM.ogg", effect = "03_SE/TapUIBtn.wav", title = "02_UI/Title_en.png";
  const Case cases[] = {
      {"the font cut in half", "", real.substr(0, real.size() / 2), true, "refused"},
      {"the font cut to 1 MiB", "", real.substr(0, 1 << 20), true, "refused"},
      {"the font with bytes flipped", "", flipped, true, ""},
      {"an empty font", "", "", true, "refused"},
      {"music with a damaged setup header", "06_Music/BGM.ogg", Seed("ogg", "TapUIBtn_setup"), false,
       "cannot decode sound \"06_Music/BGM.ogg\""},
      {"music with 255 channels", "06_Music/BGM.ogg", Seed("ogg", "Pi_channels"), false,
       "cannot decode sound \"06_Music/BGM.ogg\""},
      {"music cut in half", "06_Music/BGM.ogg", Seed("ogg", "Pi_cut_half"), false, ""},
      {"an effect with 65535 channels", "03_SE/TapUIBtn.wav", Seed("wav", "many_channels.wav"), false,
       "cannot decode sound \"03_SE/TapUIBtn.wav\""},
      {"the title picture with an empty data chunk", "02_UI/Title_en.png", Seed("png", "found_empty_idat"), true,
       "cannot decode picture \"02_UI/Title_en\""},
      {"the title picture cut in half", "02_UI/Title_en.png", Seed("png", "rgba8_cut_half"), true,
       "PNG file cut short"},
  };
  const bool display = std::getenv("DISPLAY") || std::system("command -v xvfb-run >/dev/null") == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.window && !display) continue;  // no window to be had here
    fs::remove_all(dir_ + "/assets");
    fs::remove_all(dir_ + "/data");
    fs::create_directories(dir_ + "/data");
    const std::string save = "\xEF\xBB\xBF{\"getItems\":\"Book;\",\"isGetBook\":true,\"isClear\":true}\n";
    std::ofstream(dir_ + "/data/gameSaveData.json", std::ios::binary) << save;
    std::string wrap = "env LOCKROOM_FONT=" + dir_ + "/font.ttc";
    if (*c.asset) {
      ReplaceAsset(c.asset, [&](const std::string& p) { std::ofstream(p, std::ios::binary) << c.bytes; });
      fs::remove(dir_ + "/font.ttc");
    } else {
      ReplaceAsset("", nullptr);
      std::ofstream(dir_ + "/font.ttc", std::ios::binary) << c.bytes;
    }
    if (c.window && !std::getenv("DISPLAY")) wrap += " xvfb-run -a -s '-screen 0 800x1400x24'";
    fs::remove(dir_ + "/shot.png");
    // The title, the memo's texts, a tap on its close button (the effect), the record.
    Run r = Game("frames 10\ngoto Room1Start\npress BtnHeader_Memo\nframes 5\n" +
                     std::string(c.window ? "shot " + dir_ + "/shot.png\n" : "") +
                     "press BtnMemo_Close\nframes 5\nget record isClear\nget record getItems\n",
                 wrap, !c.window);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("{\"cmd\":\"get record isClear\",\"ok\":true,\"value\":true}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"value\":\"Book;\""), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (!*c.asset && *c.said) EXPECT_NE(r.err.find(dir_ + "/font.ttc"), std::string::npos) << r.err;
    if (c.window) EXPECT_TRUE(fs::exists(dir_ + "/shot.png")) << r.out;
    const std::string kept = lr::Device::ReadFile(dir_ + "/data/gameSaveData.json").value_or("");
    for (const char* member : {"\"getItems\":\"Book;\"", "\"isGetBook\":true", "\"isClear\":true"})
      EXPECT_NE(kept.find(member), std::string::npos) << member << " lost: " << kept;
  }
}

}  // namespace
