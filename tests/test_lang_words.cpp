// The words the interface writes rather than draws, in every language: the save notices
// (each notice and reason through the real notice box, and a damaged save through the real
// game), the labels that stand in for missing pictures (every screen played without its
// pictures), the memo's counter, and the language list on the tablet. On the narrow phone
// each fits its box and has its glyphs, and a Korean, Chinese or Japanese player reads no
// English word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ending/ClearManager.h"
#include "lang_fixture.h"
#include "shell/LocalizeManager.h"
#include "shell/SaveNotice.h"
#include "state/SaveLoadSystem.h"

namespace {

namespace SL = lr::SystemLanguage;

struct Language {
  const char* tag;
  int choice;  // as the settings' list numbers it
  int lang;
  bool english;
};
const Language kLanguages[] = {
    {"ko", 4, SL::Korean, false},
    {"zh", 3, SL::Chinese, false},
    {"ja", 1, SL::Japanese, false},
    {"en", 2, SL::English, true},
};

std::unique_ptr<lr::Font> TheFont() {
  std::string err;
  auto font = lr::Font::Load("", &err);
  EXPECT_TRUE(font) << err;
  return font;
}

using Notice = SaveLoadSystem::Notice;
// Every notice the save system gives, with each reason it gives it for, and the longest
// English details it writes (a long data folder path).
std::vector<Notice> AllNotices() {
  const std::string dir = "/home/a-player-with-a-long-name/.local/share/lockroom";
  std::vector<Notice> all;
  for (const char* reason : {"reasonFull", "reasonDenied", "reasonTooLarge", "reasonNoFolder", "reasonTooManyFiles",
                             "reasonOther"})
    all.push_back({"noticeNotSaved", "cannot create the data folder " + dir + ": No space left on device", reason});
  for (const char* reason : {"reasonDenied", "reasonTooManyFiles", "reasonOther"})
    all.push_back({"noticeCannotRead", "Too many open files", reason});
  all.push_back({"noticeCannotSetAside", "Permission denied", "reasonDenied"});
  all.push_back({"noticeRunning", "the game is already running with the data folder " + dir, ""});
  all.push_back({"noticeResetKept", "isClearAll, OmakeCnt, HintFlgArray1", "", 3, "gameSaveData.json.orig-1799119105"});
  all.push_back({"noticeReset", "isClearAll", "", 1, ""});
  all.push_back({"noticeDamaged", "expected an object", "", 0, "gameSaveData.json.bad-1799119105"});
  return all;
}

// Each notice, alone and after a load's notice (both at once), in the notice box of the
// narrow phone: its language's own words, filled in, fitting, every glyph there.
TEST(LangWords, EveryNoticeIsInTheLanguageAndFitsTheNoticeBox) {
  auto font = TheFont();
  ASSERT_TRUE(font);
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.tag);
    LangRun run(std::string("notice-") + l.tag, SL::French, l.choice);
    lr::GameObject* box = run.engine().scene.Find("NoticeCanvas/SaveNoticeBox");
    lr::GameObject* label = run.engine().scene.Find("NoticeCanvas/SaveNoticeBox/SaveNoticeText");
    ASSERT_TRUE(box && label && label->Get<lr::Text>());
    std::vector<std::string> said;
    for (const Notice& n : AllNotices()) said.push_back(SaveNotice::Say(n, "<the English words>", l.lang));
    said.push_back(said.back() + "\n" + said.front());  // a load's notice over a failing save
    for (const std::string& text : said) {
      SCOPED_TRACE(text);
      EXPECT_NE(text.find("<the English words>"), 0u) << "no row of its own";
      EXPECT_EQ(text.find('{'), std::string::npos) << "a part left unfilled";
      if (!l.english) EXPECT_EQ(EnglishWordIn(text), "");
      label->Get<lr::Text>()->text = text;
      label->Get<lr::Text>()->face = LocalizeManager::FontFace(l.lang);
      box->SetActive(true);
      ExpectShownTextsFitAndHaveGlyphs(run.engine(), *font, text);
    }
  }
}

// A save with one damaged member, through the real game: the window says so in the language.
TEST(LangWords, ADamagedSaveIsSaidInTheLanguageInTheWindow) {
  auto font = TheFont();
  ASSERT_TRUE(font);
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.tag);
    const fs::path dir = shelltest::FreshDir(std::string("lang-damaged-") + l.tag);
    fs::create_directories(dir);
    std::ofstream(dir / "gameSaveData.json") << "{\"getItems\":\"Book;\",\"isGameStarted\":true,\"isClearAll\":1}";
    LangRun run(std::string("damaged-") + l.tag, SL::French, l.choice, "", "index.json", dir);
    run.Cmd("frames 2");
    const lr::Json shown = run.Get("ui SaveNoticeText");
    EXPECT_EQ(shown["visible"], true);
    const std::string text = shown["text"];
    if (l.english)
      EXPECT_NE(text.find("has been reset: isClearAll"), std::string::npos) << text;
    else
      EXPECT_EQ(text, SaveNotice::Say({"noticeResetKept", "", "", 1, ""}, "", l.lang)) << "the notice of one member reset";
    if (!l.english) EXPECT_EQ(EnglishWordIn(text), "") << text;
    ExpectShownTextsFitAndHaveGlyphs(run.engine(), *font, std::string(l.tag) + " damaged");
  }
}

// The real assets without any interface picture or story page, their words kept: every
// element shows its label instead.
fs::path AssetsWithoutPictures() {
  static const fs::path root = [] {
    const fs::path real = LOCKROOM_TEST_ASSETS;
    const fs::path mine = shelltest::FreshDir("lang-nopictures");
    fs::create_directories(mine / "02_UI");
    fs::create_directories(mine / "05_Story");
    fs::copy_file(real / "02_UI/words.json", mine / "02_UI/words.json");
    for (const auto& e : fs::directory_iterator(real)) {
      const std::string name = e.path().filename().string();
      if (name != "02_UI" && name != "05_Story") fs::create_directory_symlink(e.path(), mine / name);
    }
    return mine;
  }();
  return root;
}

// Without its pictures the interface is still in the language: the title, a story page, the
// start question, the menu, the settings and the language list, the clear screen.
TEST(LangWords, WithoutPicturesEveryLabelSpeaksTheLanguage) {
  auto font = TheFont();
  ASSERT_TRUE(font);
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.tag);
    LangRun run(std::string("labels-") + l.tag, SL::French, l.choice, AssetsWithoutPictures().string());
    auto check = [&](const std::string& screen) {
      run.Cmd("frames 2");
      const std::string where = std::string(l.tag) + " " + screen;
      ExpectShownTextsFitAndHaveGlyphs(run.engine(), *font, where);
      if (!l.english) ExpectNoEnglishShown(run.engine(), where);
    };
    EXPECT_EQ(run.Get("ui ShellCanvas/TitlePanel/BtnTitle_Start/Label")["visible"], true) << "the label stands in for the picture";
    check("title");
    run.Cmd("press BtnTitle_Start");
    run.Cmd("wait 6");
    if (run.Get("ui BtnATT")["visible"] == true) {
      check("tracking explanation");
      run.Cmd("press BtnATT");
      run.Cmd("wait 6");
    }
    EXPECT_EQ(run.Get("ui TxtStory_Start")["visible"], true);
    check("story page");
    run.Cmd("press BtnStory_Close");
    run.Cmd("wait 2");
    run.Cmd("press BtnHeader_Menu");
    check("menu");
    run.Cmd("press BtnMenu_Edit");
    check("settings");
    run.Cmd("press BtnEdit_Lang");
    check("language list");
    run.Cmd("press BtnLang_Back");
    run.Cmd("press BtnEdit_Back");
    if (run.Get("ui BtnMenu_Title")["visible"] != true) run.Cmd("press BtnHeader_Menu");
    run.Cmd("press BtnMenu_Title");
    run.Cmd("wait 3");
    run.Cmd("press BtnTitle_Start");
    run.Cmd("wait 1");
    EXPECT_EQ(run.Get("ui BtnStart_Yes")["visible"], true);
    check("start question");
    run.Cmd("press BtnStart_No");
    run.Cmd("press BtnTitle_Continue");
    run.Cmd("wait 3");
    ASSERT_NE(ClearManager::Instance, nullptr);
    ClearManager::Instance->Escape();
    run.Cmd("wait 20");
    EXPECT_EQ(run.Get("ui ImageClear")["visible"], true);
    check("clear screen");
  }
}

// The memo's counter says how many characters are left in each language.
TEST(LangWords, TheMemoCounterIsInTheLanguage) {
  auto font = TheFont();
  ASSERT_TRUE(font);
  const char* want[] = {"400자 남음", "还可输入 400 字", "あと 400 文字", "400 left"};
  for (size_t i = 0; i < std::size(kLanguages); ++i) {
    const Language& l = kLanguages[i];
    SCOPED_TRACE(l.tag);
    LangRun run(std::string("memo-") + l.tag, SL::French, l.choice);
    run.Cmd("goto Room1Start");
    run.Cmd("press BtnHeader_Memo");
    run.Cmd("frames 1");
    EXPECT_EQ(run.Get("ui MemoCount")["text"], want[i]);
    ExpectShownTextsFitAndHaveGlyphs(run.engine(), *font, std::string(l.tag) + " memo");
    if (!l.english) ExpectNoEnglishShown(run.engine(), std::string(l.tag) + " memo");
  }
}

// On the tablet the language list has rows of its own: every choice and the heading on the
// card, one below the other, the back button under the card and on the screen.
TEST(LangWords, TheLanguageListFitsTheTablet) {
  constexpr int kW = 1536, kH = 2048;
  LangRun run("tablet", SL::Korean, -1, "", "index.json", {}, kW, kH);
  run.Cmd("goto Room1Start");
  run.Cmd("press BtnHeader_Menu");
  run.Cmd("press BtnMenu_Edit");
  struct Box {
    float x, y, w, h;
  };
  auto box = [&](const std::string& name) {
    const lr::Json r = run.Get("ui " + name)["screenRect"];
    return Box{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
  };
  auto inside = [](Box a, Box b) { return a.x >= b.x - 1 && a.y >= b.y - 1 && a.x + a.w <= b.x + b.w + 1 && a.y + a.h <= b.y + b.h + 1; };
  const Box screen{0, 0, float(kW), float(kH)};
  // The settings' heading and rows on the screen and above the back button.
  for (const char* e : {"EditHeading", "ImgEdit_Lang", "BtnEdit_Lang", "BtnEdit_Back"}) EXPECT_TRUE(inside(box(e), screen)) << e;
  run.Cmd("press BtnEdit_Lang");
  const Box card = box("LangCard");
  EXPECT_TRUE(inside(card, screen));
  float below = card.y;
  for (const char* e : {"LangHeading", "BtnLang_System", "BtnLang_Japanese", "BtnLang_English", "BtnLang_Chinese",
                        "BtnLang_Korean"}) {
    const Box b = box(e);
    EXPECT_TRUE(inside(b, card)) << e << " is not on the card";
    EXPECT_GE(b.y, below) << e << " overlaps the row above";
    below = b.y + b.h;
  }
  EXPECT_TRUE(inside(box("LangSelected"), card)) << "the frame of the choice";
  const Box back = box("BtnLang_Back");
  EXPECT_TRUE(inside(back, screen)) << "the back button is off the screen";
  EXPECT_GE(back.y, card.y + card.h) << "the back button is on the card";
  EXPECT_EQ(back.y, box("BtnEdit_Back").y) << "where the settings have theirs";
  run.Cmd("press BtnLang_Chinese");
  EXPECT_EQ(run.Get("lang")["Lang"], SL::Chinese);
}

// The browser page's own notices (its table in web/lockroom.js): every key in every language,
// and no English word for a Korean, Chinese or Japanese player but the names of the
// browser's features and the unit of size.
TEST(LangWords, ThePagesNoticesAreInEachLanguage) {
  std::ifstream in(std::string(LOCKROOM_SRC) + "/web/lockroom.js");
  ASSERT_TRUE(in);
  const std::string js((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t begin = js.find("const TEXTS = {"), end = js.find("\n  };", begin);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Each language's block: its keys and its words (the quoted strings).
  struct Block {
    std::set<std::string> keys;
    std::vector<std::string> words;
  };
  std::map<std::string, Block> blocks;
  std::string lang;
  std::istringstream lines(js.substr(begin, end - begin));
  for (std::string line; std::getline(lines, line);) {
    const size_t ind = line.find_first_not_of(' ');
    if (ind == 4 && line.size() > 6 && line.compare(line.size() - 3, 3, ": {") == 0) {
      lang = line.substr(4, line.size() - 7);
      continue;
    }
    if (lang.empty() || ind == std::string::npos) continue;
    if (ind == 6 && line.find(':') != std::string::npos && line[6] != '\'')
      blocks[lang].keys.insert(line.substr(6, line.find(':') - 6));
    for (size_t q = line.find('\''); q != std::string::npos; q = line.find('\'', q + 1)) {
      std::string w;
      for (++q; q < line.size() && line[q] != '\''; ++q) {
        if (line[q] == '\\' && q + 1 < line.size()) ++q;
        w += line[q];
      }
      blocks[lang].words.push_back(w);
    }
  }
  ASSERT_EQ(blocks.size(), 4u);
  const std::set<std::string> names = {"WebAssembly", "WebGL", "MB"};
  for (const char* l : {"ja", "ch", "ko"}) {
    SCOPED_TRACE(l);
    EXPECT_EQ(blocks[l].keys, blocks["en"].keys) << "a text missing in this language";
    for (const std::string& w : blocks[l].words) {
      std::string word = EnglishWordIn(w);
      for (std::string rest = w; !word.empty() && names.count(word);) {
        rest = rest.substr(rest.find(word) + word.size());
        word = EnglishWordIn(rest);
      }
      EXPECT_EQ(word, "") << w;
    }
  }
}

}  // namespace
