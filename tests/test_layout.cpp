// The screen-shape layout: the column chosen from the screen (its boundaries exactly), the
// Android values from the safe area, every table value applied to the real scene's elements
// (and every other one left as the scene has it), the edge cases through the game binary's
// command line, the play interface staying on screen and clear of the notch, and a screen
// that changes shape laid out as a start on the new shape would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "inventory/ItemManager.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "platform/image_file.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Layout.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using lr::Platform;
using namespace shell_layout;

// A safe value below zero means that no safe area is reported; otherwise it is the height in
// pixels of the usable part of the screen.
struct Screen {
  int w, h;
  Platform platform = Platform::Desktop;
  float safe = -1;
};

std::string Describe(const Screen& s) {
  std::ostringstream o;
  o << s.w << "x" << s.h << (s.platform == Platform::Android ? " android" : s.platform == Platform::IOS ? " ios" : "");
  if (s.safe >= 0) o << " safe " << s.safe;
  return o.str();
}

TEST(Layout, ColumnBoundaries) {
  // The cases pin down an order of choice. Android wins at any size, then a width up to 750 gives
  // the compact column. After that, height / width strictly between 1.6 and 2.0 gives the phone
  // column, and the rest split at width 1350 into tall and tablet. So 1440x2560, ratio 1.78, is a
  // phone despite its width, while 1351x2702, ratio exactly 2.0, is a tablet.
  struct Case {
    int w, h;
    Platform p;
    Column want;
  } cases[] = {
      {750, 1334, Platform::IOS, kCompact},
      {750, 2400, Platform::IOS, kCompact},  // exactly 750 wide: whatever the shape
      {750, 900, Platform::Desktop, kCompact},
      {640, 1136, Platform::IOS, kCompact},
      {751, 1334, Platform::IOS, kPhone},
      {1080, 1920, Platform::IOS, kPhone},
      {1000, 1600, Platform::IOS, kTall},  // exactly 1.6: not the phone column
      {1000, 1601, Platform::IOS, kPhone},
      {1000, 2000, Platform::IOS, kTall},  // exactly 2.0: not the phone column
      {1000, 1999, Platform::IOS, kPhone},
      {1125, 2436, Platform::IOS, kTall},
      {828, 1792, Platform::IOS, kTall},
      {1350, 2700, Platform::IOS, kTall},  // width exactly 1350, ratio 2.0
      {1351, 2702, Platform::IOS, kTablet},
      {1350, 1800, Platform::IOS, kTall},
      {1351, 1800, Platform::IOS, kTablet},
      {1536, 2048, Platform::IOS, kTablet},
      {2048, 2732, Platform::Desktop, kTablet},
      {1440, 2560, Platform::IOS, kPhone},  // wide but phone-shaped
      {1080, 1920, Platform::Android, kAndroid},
      {750, 1334, Platform::Android, kAndroid},
      {1536, 2048, Platform::Android, kAndroid},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseColumn(c.w, c.h, c.p), c.want) << c.w << "x" << c.h << " -> " << ColumnName(ChooseColumn(c.w, c.h, c.p));
}

TEST(Layout, TheGameAreaIsTheWholeScreenForTheShapesTheColumnsAreMadeForElseACentredColumn) {
  struct Case {
    int w, h;
    Platform p;
    Area want;
  } cases[] = {
      // The devices the columns are made for, and the boundaries the columns are tested at.
      {750, 1334, Platform::IOS, {0, 0, 750, 1334}},
      {640, 1136, Platform::IOS, {0, 0, 640, 1136}},
      {1080, 1920, Platform::IOS, {0, 0, 1080, 1920}},
      {1125, 2436, Platform::IOS, {0, 0, 1125, 2436}},
      {1536, 2048, Platform::IOS, {0, 0, 1536, 2048}},
      {2048, 2732, Platform::IOS, {0, 0, 2048, 2732}},
      {1000, 1600, Platform::IOS, {0, 0, 1000, 1600}},
      {1000, 1601, Platform::IOS, {50, 0, 900, 1601}},  // squatter than 7:4, still the phone column
      {750, 1250, Platform::Desktop, {0, 0, 750, 1250}},   // 5:3, narrow
      {1080, 1890, Platform::Desktop, {0, 0, 1080, 1890}}, // 7:4, phone
      {1080, 1800, Platform::Android, {0, 0, 1080, 1800}}, // 5:3, Android
      // Squatter: a column of 750:1334 as tall as the screen, centred.
      {750, 1249, Platform::Desktop, {24, 0, 702, 1249}},
      {1080, 1889, Platform::Desktop, {9, 0, 1062, 1889}},
      {1000, 1333, Platform::Desktop, {125, 0, 749, 1333}},
      {1000, 1000, Platform::Desktop, {219, 0, 562, 1000}},
      {1334, 750, Platform::Desktop, {456, 0, 421, 750}},
      {1920, 1080, Platform::Desktop, {656, 0, 607, 1080}},
      {2732, 2048, Platform::IOS, {790, 0, 1151, 2048}},
      {1600, 2000, Platform::IOS, {238, 0, 1124, 2000}},
      {844, 390, Platform::Android, {312, 0, 219, 390}},
  };
  for (const Case& c : cases) {
    const Area a = GameArea(c.w, c.h, c.p);
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.w, a.h}), std::vector<int>({c.want.x, c.want.y, c.want.w, c.want.h}))
        << c.w << "x" << c.h;
  }
}

// A row is identified by field and property together, as position and size are separate rows. The
// blank row is static because the function returns a reference that must outlive the call.
const Row& FindRow(const char* field, Prop prop) {
  for (const Row& r : Rows())
    if (std::string(r.field) == field && r.prop == prop) return r;
  static Row none{};
  ADD_FAILURE() << "no row " << field;
  return none;
}

TEST(Layout, AndroidValuesFollowTheScreenAndSafeArea) {
  // The header sits at -185 and moves down by the screen height minus the safe area: 1920 - 1820 =
  // 100 gives -285. A safe area of zero or one taller than the screen counts as none.
  const Cell& header = *FindRow("GameHeader", Prop::Position).cells[kAndroid];
  const Cell& lamp = *FindRow("LightIcon", Prop::Position).cells[kAndroid];
  const Cell& menu = *FindRow("MenuPanel", Prop::Size).cells[kAndroid];
  EXPECT_EQ(CellValue(header, 1920, 1920), lr::vec2(0, -185));  // safe area = whole screen
  EXPECT_EQ(CellValue(header, 1920, 1820), lr::vec2(0, -285));  // a 100-pixel notch
  EXPECT_EQ(CellValue(header, 1920, -1), lr::vec2(0, -185));    // no safe area reported
  // Impossible safe areas keep the header on screen.
  EXPECT_EQ(CellValue(header, 1920, 0), lr::vec2(0, -185));
  EXPECT_EQ(CellValue(header, 1920, 2400), lr::vec2(0, -185));
  // The halving is in whole numbers: 1921 / 2 gives 960, and 960 x 0.4 = 384, where a float
  // division would give 384.2. For 1334 the result is 667 x 0.4 = 266.8, which has no exact float
  // form, hence the tolerant comparison there.
  EXPECT_EQ(CellValue(lamp, 1921, -1), lr::vec2(-75, 384));     // 1921 / 2 = 960 whole
  EXPECT_EQ(CellValue(lamp, 1920, -1), lr::vec2(-75, 384));
  EXPECT_FLOAT_EQ(CellValue(lamp, 1334, -1).y, 266.8f);
  EXPECT_EQ(CellValue(menu, 1921, -1), lr::vec2(0, 1921));
}

// The real game on a screen, in-process.
class LayoutRun {
 public:
  // dir_ must stay declared before app_, since members are initialised in declaration order and
  // the options are built from dir_. The recording backend has to be in place before Launch.
  explicit LayoutRun(const Screen& s)
      : dir_(shelltest::FreshDir("layout")), app_(Options(dir_, s), [] { return lr::MakeGame(); }) {
    app_.backend = std::make_unique<shelltest::RecordingBackend>();
    app_.Launch();
  }
  ~LayoutRun() { app_.Shutdown(); }
  lr::App& app() { return app_; }
  lr::Engine& engine() { return *app_.engine; }
  lr::Json Cmd(const std::string& line) {
    // An answer without an "ok" key counts as a failure. The answer is returned either way, so the
    // calling test goes on.
    lr::Json a = lr::RunCommand(app_, line);
    EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    return a;
  }
  // Pixel rectangle (x, y down, w, h) of an element as laid out now.
  lr::PixelRect Rect(lr::GameObject* g) {
    // The layout is computed anew on each call, so a rectangle reflects elements moved since the
    // last one.
    lr::UiLayout::Compute(engine().scene, engine().screen());
    return lr::UiLayout::ToPixels(g, engine().screen());
  }

 private:
  static lr::AppOptions Options(const fs::path& dir, const Screen& s) {
    lr::AppOptions o;
    o.dataDir = dir.string();
    o.assetsDir = std::string(LOCKROOM_TEST_ASSETS);
    o.headless = true;
    o.script = "-";
    o.screenW = s.w;
    o.screenH = s.h;
    o.platform = s.platform;
    o.safeAreaHeight = s.safe;
    return o;
  }
  fs::path dir_;
  lr::App app_;
};

// The scene as its files have it, before any start-up moved something.
struct Pristine {
  lr::Scene scene;
  Pristine() {
    lr::LoadErrors errs;
    lr::LoadSceneIndex(scene, std::string(LOCKROOM_TEST_ASSETS), "index.json", errs);
  }
};

const Screen kScreens[] = {
    {750, 1334, Platform::IOS},       {1080, 1920, Platform::IOS},       {1125, 2436, Platform::IOS},
    {1536, 2048, Platform::Desktop},  {1080, 1920, Platform::Android, 1820}, {1080, 1921, Platform::Android},
    {1000, 1600, Platform::Desktop},  {1351, 2702, Platform::IOS},
};

TEST(Layout, RealSceneTakesEveryValueOfItsColumnAndKeepsTheRest) {
  Pristine pristine;
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(Describe(s));
    LayoutRun run(s);
    UIManager* ui = UIManager::Instance;
    ASSERT_NE(ui, nullptr);
    const Column col = ChooseColumn(s.w, s.h, s.platform);
    for (const Row& row : Rows()) {
      lr::GameObject* g = ElementOf(row, *ui);
      ASSERT_TRUE(g && g->rect) << row.field << " is not an interface element of the scene";
      lr::GameObject* before = pristine.scene.Find(g->Path());
      ASSERT_TRUE(before && before->rect) << g->Path();
      const lr::vec2 now = row.prop == Prop::Position ? g->rect->anchoredPosition : g->rect->sizeDelta;
      const lr::vec2 was = row.prop == Prop::Position ? before->rect->anchoredPosition : before->rect->sizeDelta;
      const lr::vec2 want = row.cells[col] ? CellValue(*row.cells[col], s.h, s.safe) : was;
      EXPECT_EQ(now, want) << row.field << (row.prop == Prop::Position ? " position" : " size") << " in column "
                           << ColumnName(col);
    }
    // The game and clear panels cover the whole screen.
    for (lr::GameObject* panel : {ui->GamePanel, ui->ClearPanel}) {
      ASSERT_NE(panel, nullptr);
      lr::PixelRect r = run.Rect(panel);
      EXPECT_NEAR(r.x, 0, 0.5) << panel->name;
      EXPECT_NEAR(r.y, 0, 0.5) << panel->name;
      EXPECT_NEAR(r.w, s.w, 0.5) << panel->name;
      EXPECT_NEAR(r.h, s.h, 0.5) << panel->name;
    }
  }
}

// The game binary with the screen on its command line: `get ui NAME` answers.
struct BinaryRun {
  std::vector<lr::Json> answers;
  // Writes one command per name, so the answer at index i belongs to names[i]. If the process
  // cannot be started, answers stays empty and the tests fail on the count or on a null value.
  BinaryRun(const std::string& args, const std::vector<std::string>& names) {
    fs::path dir = shelltest::FreshDir("layout-bin");
    fs::path script = dir / "script.txt";
    {
      // The inner block closes the stream, so the script is fully written before the binary opens
      // it.
      std::ofstream out(script);
      for (auto& n : names) out << "get ui " << n << "\n";
    }
    std::string cmd = std::string(LOCKROOM_BIN) + " --headless --script " + script.string() + " --data-dir " +
                      (dir / "data").string() + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return;
    char buf[8192];
    std::string line;
    // fgets returns at most 8191 characters at a time, so a longer answer arrives in pieces that
    // are joined until the newline. Text after the last newline is dropped.
    while (fgets(buf, sizeof buf, p)) {
      line += buf;
      if (!line.empty() && line.back() == '\n') {
        // With exceptions turned off, a line that is not JSON gives a discarded value, which Value
        // then reports as null.
        answers.push_back(lr::Json::parse(line, nullptr, false));
        line.clear();
      }
    }
    pclose(p);
  }
  lr::Json Value(size_t i, const char* key) const {
    // Returns null for a missing, unreadable or refused answer, so a comparison with a Pair fails
    // as an ordinary expectation instead of throwing.
    if (i >= answers.size() || !answers[i].is_object() || !answers[i].value("ok", false)) return nullptr;
    return answers[i]["value"][key];
  }
};

lr::Json Pair(float x, float y) { return lr::Json::array({x, y}); }

TEST(Layout, EdgeCasesThroughTheCommandLine) {
  struct Case {
    const char* args;
    // Only the y values vary here; x is 0 for the header and -75 for the lamp in each case.
    float headerY, lampY;
  } cases[] = {
      {"--screen 750x2400 --platform ios", -185, 380},          // exactly 750 wide, any shape
      {"--screen 1000x1600 --platform ios", -295, 430},         // ratio exactly 1.6
      {"--screen 1000x2000 --platform ios", -295, 430},         // ratio exactly 2.0
      {"--screen 1000x1601 --platform ios", -182, 385},
      {"--screen 1350x2700 --platform ios", -295, 430},         // width exactly 1350
      {"--screen 1351x2702 --platform ios", -135, 270},         // one wider
      {"--screen 1080x1920 --platform android --safe-area-height 1920", -185, 384},
      {"--screen 1080x1920 --platform android --safe-area-height 1820", -285, 384},  // a notch
      {"--screen 1080x1921 --platform android", -185, 384},     // odd height: 960 x 0.4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    BinaryRun run(c.args, {"GameHeader", "LightIcon", "MenuPanel"});
    ASSERT_EQ(run.answers.size(), 3u);
    EXPECT_EQ(run.Value(0, "anchoredPosition"), Pair(0, c.headerY));
    EXPECT_EQ(run.Value(1, "anchoredPosition"), Pair(-75, c.lampY));
  }
  // Android: the menu panel is as tall as the screen in pixels.
  BinaryRun android("--screen 1080x1921 --platform android", {"MenuPanel"});
  EXPECT_EQ(android.Value(0, "sizeDelta"), Pair(0, 1921));
}

// y grows downwards, so the notch height is passed as top and tightens only the upper edge. Half a
// pixel of slack absorbs rounding.
bool Inside(const lr::PixelRect& r, const Screen& s, float top = 0) {
  const float eps = 0.5f;
  return r.x >= -eps && r.y >= top - eps && r.x + r.w <= s.w + eps && r.y + r.h <= s.h + eps;
}
// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 10 and one starting there are clear of each other.
bool Overlap(const lr::PixelRect& a, const lr::PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Unlike Inside there is no slack, but touching the outer edge still counts as contained.
bool Contains(const lr::PixelRect& outer, const lr::PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

TEST(Layout, PlayInterfaceStaysOnScreenClearOfTheNotchAndTheItemBar) {
  const Screen screens[] = {{750, 1334, Platform::IOS},      {1080, 1920, Platform::IOS},
                            {1125, 2436, Platform::IOS},     {1536, 2048, Platform::IOS},
                            {1080, 2160, Platform::Android, 2060}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(Describe(s));
    LayoutRun run(s);
    UIManager* ui = UIManager::Instance;
    ASSERT_NE(ui, nullptr);
    // For the Android screen this is 2160 - 2060 = 100 pixels; the other screens report no safe
    // area and get 0.
    const float notch = s.safe >= 0 ? s.h - s.safe : 0;
    lr::GameObject* bar = run.engine().scene.FindByName("ItemBar");
    ASSERT_NE(bar, nullptr);
    const lr::PixelRect barRect = run.Rect(bar);
    for (lr::GameObject* b : {ui->BtnHeader_Menu, ui->BtnHeader_Memo})
      EXPECT_TRUE(Inside(run.Rect(b), s, notch)) << b->name << " is off screen or under the notch";
    for (lr::GameObject* b : {ui->BtnFooter_Left, ui->BtnFooter_Right, ui->BtnFooter_Back}) {
      // The footer buttons are checked against the plain screen edges, because the notch only
      // takes space at the top.
      EXPECT_TRUE(Inside(run.Rect(b), s)) << b->name;
      EXPECT_FALSE(Overlap(run.Rect(b), barRect)) << b->name << " covers the item bar";
      EXPECT_FALSE(Overlap(run.Rect(b), run.Rect(ui->BtnHeader_Menu))) << b->name;
    }
    EXPECT_TRUE(Inside(run.Rect(ui->LightIcon), s, notch)) << "blocker lamp";
    // The memo: its buttons on screen, the trash and close marks on the paper's top strip.
    const lr::PixelRect paper = run.Rect(ui->BtnMemo_InputField);
    EXPECT_TRUE(Inside(paper, s, notch)) << "memo paper";
    EXPECT_TRUE(Inside(run.Rect(ui->BtnMemo_Close), s));
    EXPECT_FALSE(Overlap(run.Rect(ui->BtnMemo_Close), paper));
    for (lr::GameObject* b : {ui->BtnMemo_Trash, ui->BtnMemo_Close2}) {
      const lr::PixelRect r = run.Rect(b);
      EXPECT_TRUE(Contains(paper, r)) << b->name << " is off the paper";
      // The lower edge of the mark must lie in the top quarter of the paper: for a paper from y =
      // 100 to 500, above 200.
      EXPECT_LT(r.y + r.h, paper.y + paper.h * 0.25f) << b->name << " is not on the top strip";
    }
  }
}

// The enlarged item view dims the whole room, from the screen's top down to the item bar,
// whatever height its panel takes on the screen; the bar stays above the dimming, its slots
// tappable, and no tap reaches the room past the view.
TEST(Layout, TheItemViewDimsTheWholeRoomAndTheBarStaysOnTop) {
  const Screen screens[] = {{750, 1334}, {1125, 2436}, {1536, 2048}, {1080, 2160, Platform::Android, 2060}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(Describe(s));
    LayoutRun run(s);
    run.Cmd("press BtnTitle_Start");
    run.Cmd("wait 8");
    run.Cmd("press BtnStory_Close");
    run.Cmd("wait 0.5");
    ASSERT_NE(ItemManager::Instance, nullptr);
    ItemManager::Instance->GetItemNoSE("Card1");
    run.Cmd("slot 0");
    run.Cmd("frames 1");
    run.Cmd("slot 0");
    lr::Scene& scene = run.engine().scene;
    lr::GameObject* dim = scene.Find("ItemCanvas/ItemRoot/ItemPanel/Dim");
    lr::GameObject* bar = scene.Find("ItemCanvas/ItemRoot/ItemBar");
    ASSERT_TRUE(dim && bar);
    ASSERT_TRUE(dim->activeInHierarchy());
    const lr::PixelRect d = run.Rect(dim), b = run.Rect(bar);
    EXPECT_LE(d.x, 0);
    EXPECT_GE(d.x + d.w, s.w);
    EXPECT_LE(d.y, 0) << "a bright band under the header";
    EXPECT_GE(d.y + d.h, b.y) << "a bright band above the item bar";
    const auto order = lr::UiLayout::DrawOrder(scene);
    const auto at = [&](lr::GameObject* g) { return std::find(order.begin(), order.end(), g) - order.begin(); };
    EXPECT_LT(at(dim), at(bar)) << "the bar is dimmed with the room";
    const lr::vec2 scr = run.engine().screen();
    for (float x : {2.0f, scr.x / 2, scr.x - 2})
      for (float y = 1; y < scr.y; y += 16) {
        lr::GameObject* hit = lr::UiLayout::HitTest(scene, scr, x, y);
        EXPECT_NE(hit, nullptr) << "the room answers at " << x << ", " << y;
      }
    lr::GameObject* slot = scene.Find("ItemCanvas/ItemRoot/ItemBar/ItemSlot0");
    const lr::PixelRect r = run.Rect(slot);
    lr::GameObject* hit = lr::UiLayout::HitTest(scene, scr, r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(lr::UiLayout::ClickTarget(hit), slot) << (hit ? hit->Path() : "nothing");
  }
}

// A page resized or turned across the columns and back: each time every value of the
// table, the panels and the screen the game sees are those of a fresh start on that shape
// (none is left over from the column before).
TEST(Layout, AScreenThatChangesShapeIsLaidOutAsAFreshStartOnIt) {
  const Screen path[] = {{1536, 2048}, {1000, 1600}, {750, 1334}, {1080, 1920}, {1920, 1080},
                         {1000, 1601}, {1536, 2048}, {750, 1334}};
  using Values = std::vector<std::pair<std::string, lr::vec2>>;
  auto values = [](LayoutRun& run) {
    Values out;
    for (const Row& row : Rows()) {
      lr::GameObject* g = ElementOf(row, *UIManager::Instance);
      out.emplace_back(std::string(row.field) + (row.prop == Prop::Position ? " position" : " size"),
                       row.prop == Prop::Position ? g->rect->anchoredPosition : g->rect->sizeDelta);
    }
    for (lr::GameObject* panel : {UIManager::Instance->GamePanel, UIManager::Instance->ClearPanel}) {
      const lr::PixelRect r = run.Rect(panel);
      out.emplace_back(panel->name + " rect", lr::vec2(r.w, r.h));
    }
    out.emplace_back("screen", run.engine().screen());
    return out;
  };
  // A fresh start on each shape (one game at a time: the device facts are the process's).
  std::vector<Values> fresh;
  for (const Screen& s : path) {
    LayoutRun start(s);
    fresh.push_back(values(start));
  }
  LayoutRun moving(path[0]);
  for (size_t k = 0; k < std::size(path); ++k) {
    const Screen& s = path[k];
    SCOPED_TRACE(Describe(s));
    lr::ScreenChanged(moving.app(), s.w, s.h, s.safe);
    const Values moved = values(moving);
    ASSERT_EQ(moved.size(), fresh[k].size());
    for (size_t i = 0; i < moved.size(); ++i)
      EXPECT_EQ(moved[i].second, fresh[k][i].second)
          << moved[i].first << " in column " << ColumnName(ChooseColumn(s.w, s.h, s.platform)) << ", step " << k;
  }
}

TEST(Layout, AnyWindowShapeShowsEveryTitleAndStoryButtonAndANewGameGoesOn) {
  // Landscape, square and squat windows: the game in its portrait column, every button of the
  // title, the opening page and play on the screen and pressable, as a finger would press it.
  const Screen screens[] = {{1000, 1000}, {1334, 750}, {1920, 1080}, {1280, 1400}, {1000, 1333},
                            {2732, 2048}, {844, 390, Platform::Android}, {750, 1334}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(Describe(s));
    LayoutRun run(s);
    const Area area = GameArea(s.w, s.h, s.platform);
    const lr::Json screen = run.Cmd("get screen")["value"];
    EXPECT_EQ(screen["w"], area.w);
    EXPECT_EQ(screen["h"], area.h);
    const Screen column{area.w, area.h};
    auto onScreen = [&](const char* name) {
      const lr::Json r = run.Cmd(std::string("get ui ") + name)["value"]["screenRect"];
      EXPECT_TRUE(Inside({r[0], r[1], r[2], r[3]}, column)) << name << " " << r.dump();
    };
    for (const char* b : {"BtnTitle_Start", "BtnTitle_Continue", "BtnTitle_Omake", "Title"}) onScreen(b);
    run.Cmd("press BtnTitle_Start");
    run.Cmd("wait 6");
    ASSERT_TRUE(run.Cmd("get ui StoryPanel")["value"]["visible"].get<bool>());
    onScreen("BtnStory_Close");
    run.Cmd("press BtnStory_Close");
    EXPECT_TRUE(run.Cmd("get ui GamePanel")["value"]["visible"].get<bool>()) << "the new game goes on";
    for (const char* b : {"BtnHeader_Menu", "BtnHeader_Memo", "BtnFooter_Left", "BtnFooter_Right"}) onScreen(b);
    run.Cmd("press BtnHeader_Menu");
    for (const char* b : {"BtnMenu_Hint", "BtnMenu_Edit", "BtnMenu_Title", "BtnMenu_Back"}) onScreen(b);
    run.Cmd("press BtnMenu_Back");
  }
}

// The title on three screen shapes through the real title camera: the station's model lies
// inside the frame, below the game's name and its subtitle (the lowest visible row of the
// title picture) and above New Game; the station itself stays hidden there until play.
TEST(Layout, TheTitleShowsTheStationModelBetweenTheNameAndTheButtons) {
  int pw = 0, ph = 0;
  std::vector<uint8_t> pic;
  ASSERT_TRUE(lr::ReadImage(std::string(LOCKROOM_TEST_ASSETS) + "/02_UI/Title_en.png", &pw, &ph, &pic));
  int lowest = 0;  // the row under the subtitle
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      if (pic[(size_t(y) * pw + x) * 4 + 3] > 40) lowest = y + 1;
  const Screen screens[] = {{750, 1334, Platform::IOS}, {1125, 2436, Platform::IOS}, {1536, 2048, Platform::Desktop}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(Describe(s));
    LayoutRun run(s);
    ASSERT_EQ(run.Cmd("get view")["value"], "Title");
    lr::Scene& scene = run.engine().scene;
    lr::GameObject* model = scene.Find("TitleScene/Station");
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->activeInHierarchy());
    for (const char* hidden : {"Exterior", "Station", "Hull", "Space/Earth"})
      EXPECT_FALSE(scene.Find(hidden)->activeInHierarchy()) << hidden << " shows on the title";
    lr::Camera* cam = run.engine().MainCamera();
    ASSERT_TRUE(cam);
    const lr::vec2 screen = run.engine().screen();
    const lr::mat4 vp = cam->Projection(screen) * cam->View();
    lr::vec2 lo(1e9f), hi(-1e9f);
    int parts = 0;
    std::vector<lr::GameObject*> todo{model};
    while (!todo.empty()) {
      lr::GameObject* g = todo.back();
      todo.pop_back();
      for (auto* c : g->children) todo.push_back(c);
      if (!g->renderer) continue;
      ++parts;
      const lr::vec3 h = g->renderer->size * 0.5f;
      for (int i = 0; i < 8; ++i) {
        lr::vec4 c = vp * (g->WorldMatrix() * lr::vec4((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z, 1));
        ASSERT_GT(c.w, 0) << g->Path() << " is behind the camera";
        lr::vec2 p((c.x / c.w + 1) * 0.5f * screen.x, (1 - c.y / c.w) * 0.5f * screen.y);
        lo = glm::min(lo, p), hi = glm::max(hi, p);
      }
    }
    EXPECT_GT(parts, 10);
    EXPECT_LT(parts, 60) << "the model should stay a few dozen draws";
    UIManager* ui = UIManager::Instance;
    const lr::PixelRect title = run.Rect(ui->Title), start = run.Rect(ui->BtnTitle_Start);
    const float subtitle = title.y + title.h * float(lowest) / float(ph);
    EXPECT_GE(lo.x, 0.03f * s.w);
    EXPECT_LE(hi.x, 0.97f * s.w);
    EXPECT_GE(lo.y, subtitle) << "the model reaches into the subtitle";
    EXPECT_LE(hi.y, start.y) << "the model reaches under New Game";
    EXPECT_GT(hi.x - lo.x, 0.4f * s.w) << "the model is too small to read";
    // In play the station is back and the model gone.
    run.Cmd("goto Out1");
    EXPECT_TRUE(scene.Find("Exterior")->activeInHierarchy());
    EXPECT_FALSE(model->activeInHierarchy());
  }
}

}  // namespace
