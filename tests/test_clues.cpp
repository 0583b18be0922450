// The clue table: every object a lock's answer is read from, the answer it gives and the
// viewpoints it is read at (with the record flags that make it show). Checked on the real
// game: at each of its viewpoints, on three screen shapes, a clue lies wholly on the screen, in front of the camera,
// clear of the interface and large enough to read without zooming the picture. tools/contact_sheet --clues shoots
// the same rows (it reads them from this file: keep each row on one line).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "screen_footprint.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

struct Clue {
  const char* what;
  const char* answer;  // what the player takes from it
  const char* object;  // its drawn object (or a group: everything drawn under it)
  std::vector<const char*> views;
  std::vector<const char*> flags;  // record flags set before it is looked at
  float minPx = 90;  // its larger side on a 750x1334 screen at least (scaled with the screen); a lamp reads smaller
};

// Area by area, in the order a player meets them.
const std::vector<Clue>& ClueTable() {
  static const std::vector<Clue> t = {
      {"rover route on PC 1", "L R L L R: 12112", "Room1/PC1/Screen", {"PC1", "PC1Area"}, {}, 130},
      {"first book spine", "books 4 2 1 3", "Room1/Bookshelf/Slot0/Def", {"PutBook"}, {}},
      {"last book spine", "books 4 2 1 3", "Room1/Bookshelf/Slot3/Def", {"PutBook"}, {}},
      {"first bookshelf lamp", "blue", "Room1/Bookshelf/After/Lamp0", {"PutBook"}, {"isClearPutBook", "isClearBook"}, 30},
      {"last bookshelf lamp", "yellow", "Room1/Bookshelf/After/Lamp3", {"PutBook"}, {"isClearPutBook", "isClearBook"}, 30},
      {"keypad card in the rover cabinet", "triangle 8, star 5", "Room1/LRCabinet/ClueCard", {"LRBtn_After"}, {"isClearLRBtn"}},
      {"keypad card in the colour cabinet", "diamond 3, square 1", "Room1/ColorCabinet/ClueCard", {"ColorBtn_After"}, {"isClearColorBtn"}},
      {"needle gauge", "red 2, green 1, blue 3", "Room1/MeterClue/Face", {"Meter2"}, {}},
      {"switch sign", "switches 0 1 0 1 1", "Sector1/Btn01Sign/Face", {"Btn01Hint"}, {}},
      {"pie photo", "moon near, earth left, sun right", "Sector1/PiePhoto/Print", {"WindowBase"}, {}},
      {"blue cargo cube", "blue 1", "Sector1/WindowTable/Cube3f7fd80", {"WinTableArea"}, {}, 40},
      {"red cargo cubes", "red 2", "Sector1/WindowTable/Cubee2574c1", {"WinTableArea"}, {}, 40},
      {"green cargo cubes", "green 3", "Sector1/WindowTable/Cube4cc27a2", {"WinTableArea"}, {}, 40},
      {"star watch plaque", "watch the star window", "Sector1/StarWatch/Face", {"Meter1"}, {}},
      {"star window power lamp", "the window has power", "Sector1/ShelfBtnLock/LampOn/WindowPower", {"Sector1Window"}, {"isClearShelfBtn"}, 30},
      {"box label", "left up down, right up down", "Sector1/BoxPlace/Label", {"Box"}, {"isGetBox"}},
      {"station map", "window lamps 2 0 2; blocks 1 2 3", "Corridor/Map/Face", {"Map"}, {}},
      {"flight plan poster", "Earth Saturn Moon Mars", "Sector2/MarsPoster/Face", {"MarsHint"}, {}},
      {"star dial power lamp", "the dial has power", "Sector2/WindowBtnLock/Power/DialPower", {"MarsArea", "MarsBtn"}, {"isClearWindowBtn"}, 60},
      {"hexagon power strip", "keys by their dots, 1 to 5", "Sector2/HexaPanel/StripOff/Face", {"Hexa"}, {}},
      {"hexagon screen's goal", "every cell dark", "Sector2/HexaPanel/ScreenDark/Face", {"Hexa"}, {}},
      {"hexagon code", "7364", "Sector2/HexaPanel/ScreenCode/Face", {"Hexa"}, {"isClearDoorBtn", "isClearHexa"}},
      {"roof number", "1021", "CameraPair/RoofSign/RoofCode", {"CameraLeft"}, {}},
      {"arm note", "top-left down-right, top-right flat, lower two upright", "Sector3/PC3/Note", {"MechaHint"}, {}},
      {"world map and signal bars", "pins 1 7 4; bars A3 B0 C4 D2", "Sector3Tools/Monitor/After", {"Monitor"}, {"isClearAntena"}},
      {"gravity plate", "boxes 6 and 4 in the far row, 8 below 4", "GravityHall/Capsule/HintPlate/Face", {"GravityHint"}, {}},
      {"doll badge", "3 2 1", "Outside/DriftDoll/Badge", {"DollBadge"}, {"isClearDoll"}},
      {"valve plate", "down left right left", "Sector4/Valves/Plate", {"HandleHint"}, {}},
      {"hologram", "triangle square circle triangle square", "Sector4/Valves/Hologram", {"Horo"}, {"isClearHandle"}},
      {"ring star", "every mark toward the star", "Sector4/RingStar/Star", {"RingStar"}, {}},
      {"shape keys over slot 3", "where the hologram's row goes", "Sector4/HoroBtn", {"Battery3"}, {"isClearHandle"}, 60},
      {"power routing plate", "sector 1 battery 2, sector 2 battery 1, sector 5 battery 3", "Sector5/RoutingPlate/Face", {"BatteryHint"}, {}},
      {"ports of ship 1", "3 lit", "Sector5/Ship1/Body", {"Ship1"}, {"isClearBattery"}},
      {"ports of ship 2", "1 lit", "Sector5/Ship2/Body", {"Ship2"}, {"isClearBattery"}},
      {"ports of ship 3", "4 lit", "Sector5/Ship3/Body", {"Ship3"}, {"isClearBattery"}},
      // The lit ports are counted from the hub, at the final panel: each a clear dot there.
      {"a lit port of ship 1", "3 lit", "Sector5/Powered/Ship1Port0", {"Sector5Left"}, {"isClearBattery"}, 12},
      {"the lit port of ship 2", "1 lit", "Sector5/Powered/Ship2Port0", {"Sector5Left"}, {"isClearBattery"}, 12},
      {"the last lit port of ship 3", "4 lit", "Sector5/Powered/Ship3Port3", {"Sector5Left"}, {"isClearBattery"}, 12},
  };
  return t;
}

using screenfp::Rect2;

class Clues : public gametest::GameTest {
 protected:
  Rect2 Footprint(lr::GameObject* g) { return screenfp::Footprint(*app_, g); }
  std::string UnderInterface(const Rect2& r) { return screenfp::UnderInterface(*app_, r); }
};

TEST(ClueTable, RowsNameViewsAndNoObjectTwice) {
  std::map<std::string, int> seen;
  for (const Clue& c : ClueTable()) {
    EXPECT_FALSE(c.views.empty()) << c.what;
    EXPECT_NE(std::string(c.answer), "") << c.what;
    EXPECT_EQ(seen[c.object]++, 0) << c.object << " is listed twice";
  }
}

// Every clue, at each of its viewpoints on a tall phone, a very tall phone and a tablet:
// shown, whole on the screen and readable in size (the sizes scale with the screen).
TEST_F(Clues, EveryClueLiesWholeOnTheScreenAndLargeEnoughToRead) {
  // One game per set of flags.
  std::map<std::vector<std::string>, std::vector<const Clue*>> byFlags;
  for (const Clue& c : ClueTable()) byFlags[std::vector<std::string>(c.flags.begin(), c.flags.end())].push_back(&c);
  for (auto [w, h] : {std::pair{750, 1334}, std::pair{1125, 2436}, std::pair{1536, 2048}})
  for (auto& [flags, clues] : byFlags) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const float scale = std::min(w / 750.0f, h / 1334.0f);
    FreshDir("clues");
    StartApp(w, h);
    ASSERT_EQ(app_->loadErrors, "");
    std::vector<std::pair<std::string, std::string>> rec;
    for (const std::string& f : flags) rec.push_back({f, "true"});
    if (rec.empty()) NewGame();
    else ContinueWith(rec);
    lr::Engine& e = *app_->engine;
    for (const Clue* c : clues)
      for (const char* v : c->views) {
        const std::string what = std::string(c->what) + " (" + c->object + ") at " + v;
        Cmd(std::string("goto ") + v);
        Cmd("frames 2");
        lr::GameObject* g = e.scene.Find(c->object);
        ASSERT_NE(g, nullptr) << what;
        EXPECT_TRUE(g->activeInHierarchy()) << what << " is not shown";
        const Rect2 r = Footprint(g);
        ASSERT_TRUE(r.any) << what << " draws nothing";
        EXPECT_FALSE(r.behind) << what << " reaches behind the camera";
        EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= e.screen().x && r.y1 <= e.screen().y)
            << what << " is cut by the screen's edge: " << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
        EXPECT_GE(std::max(r.x1 - r.x0, r.y1 - r.y0), c->minPx * scale) << what << " is too small to read";
        EXPECT_EQ(UnderInterface(r), "") << what << " lies under the interface";
      }
    TearDown();
  }
}

// The drifting doll's badge is seen from the outside route's next stop at rest, upside down:
// it shows only once the doll tumbles, goes at the title and is back after a continue.
TEST_F(Clues, TheDollsBadgeShowsOnlyOnceTheDollHasTumbled) {
  const char* badge = "Outside/DriftDoll/Badge";
  FreshDir("clues");
  StartApp(750, 1334);
  ContinueWith({{"isClearMecha", "true"}, {"isClearGravity", "true"}, {"isClearSuit", "true"}});
  Cmd("goto Out3");
  EXPECT_FALSE(Active(badge)) << "seen at rest from Out3";
  Cmd("goto Out2");
  Tap("Doll_Tap");
  Cmd("frames 1");
  EXPECT_TRUE(Active(badge)) << "on its way down";
  Wait(5.6);
  EXPECT_TRUE(Active(badge));
  ToTitle();
  EXPECT_FALSE(Active(badge)) << "back at the title";
  Cmd("press BtnTitle_Continue");
  Wait(5);
  EXPECT_TRUE(Active(badge)) << "after a continue";
}

}  // namespace
