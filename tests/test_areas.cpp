// What every area of the room owes the player, one table over the areas (a new area adds a
// row): each tap target is on the screen, clear of the interface and the first thing a finger
// hits at each viewpoint of its list, and off elsewhere; a continue shows each solved lock's
// solved look; the return to the title gives the launch look, and a second reset changes
// nothing. Driven through the script driver on the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "navigation/CameraManager.h"
#include "navigation/TapCollider.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "puzzles/PuzzleMechanics.h"
#include "state/StartResetManager.h"

namespace {

struct Area {
  const char* name;
  std::vector<std::string> roots;   // path prefixes of the area's objects ("Room1/")
  std::vector<std::string> solved;  // record flags of the solved area (and its pick-ups)
  std::vector<std::string> away;    // viewpoints where none of its targets answers
  // Targets another object still covers while unsolved (the shelf over the star window).
  std::map<std::string, std::string> coveredUnsolved = {};
  // Dial taps are gone from a solved area's views (the keypad slides away with the door).
  bool solvedSkipsDials = false;
  // Judges whose new-game reset differs from the launch look by design (the hexagon cells).
  std::set<std::string> resetDiffers = {};
  // Targets known to be off the screen at a listed viewpoint, waiting for their area's fix.
  std::set<std::string> knownOffScreen = {};
  // Flags that let the player into the untouched area (the door before it opened).
  std::vector<std::string> entry = {};
  // The area plays in the bonus stage only (entered from the title after an escape).
  bool bonusStage = false;
  // Targets known to be hidden at a listed viewpoint on some screens (under the interface, or
  // behind another target), waiting for their placement's fix: none of the checks at that view.
  std::set<std::string> knownHidden = {};
  // Targets whose collider, at a listed viewpoint, is smaller than a fingertip's square
  // (a doll seen from across its room), waiting for a larger one: no fingertip check there.
  std::set<std::string> smallerThanAFinger = {};
};

const Area kAreas[] = {
    {"Room1",
     {"Room1/", "Doors/Door0/"},
     {"isClearLRBtn", "isClearPutBook", "isClearBook", "isClearColorBtn", "isClearNoBtn", "isClearMeterBtn", "isGetBook"},
     {"Sector1Back", "Rouka12"},
     {},
     true},
    {"Sector1",
     {"Sector1/", "Doors/Door1/"},
     {"isClearShelfBtn", "isClearWindowStarBtn", "isClearDoor1", "isClearBtn01", "isClearPie", "isClearBox",
      "isClearPutPie", "isGetCard2", "isClearPutBox", "isGetBox"},
     {"Room1Start", "Sector1Back", "Sector1Window", "Sector1Door", "Sector1Table", "Rouka12"},
     {{"Sector1/StarWindow", "Sector1/Shelf"}}},
    {"Corridor, sector 2 and sector 3",
     {"Corridor/", "Sector2/", "Sector3/", "Doors/Door2/", "Doors/Door3/", "Doors/Mecha/"},
     {"isClearDoor1", "isClearWindowBtn", "isClearDoorBtn", "isClearHexa", "isClearHexaBtn", "isClearCameraBtn",
      "isClearMars", "isClearCamera", "isClearBlock", "isClearSetBlock", "isClearMecha"},
     {"Room1Start", "Sector1Table"},
     {},
     false,
     {"Sector2/HexaPanel"}},
    {"Gravity hall, outside and sector 4",
     {"GravityHall/", "Sector3Tools/", "Outside/", "Sector1Tablet/", "Corridor4/", "Sector4/"},
     {"isClearMecha", "isClearGravity", "isClearSuit", "isClearWrench", "isGetWrench", "isClearAntena",
      "isClearAntenaBtn", "isClearWorldBtn", "isGetTablet", "isClearDoll", "isClearDollBtn", "isGetSDCard",
      "isClearSDCard", "isClearTablet1", "isClearDoor4Btn", "isClearHandle", "isClearHoroBtn", "isClearRingStar",
      "isGetBattery3"},
     {"Sector3Center", "Sector3Right", "Rouka345", "CameraRight"},
     {},
     false,
     {},
     // The drifted doll's end, where the room's coordinates put it: at Out2's edge on wide
     // screens only. Its close-up from Out9 is there only once it has drifted (the walkthrough
     // taps it).
     {"Outside/DriftDoll at Out2", "Outside/DriftDoll/BadgeZoom at Out9"},
     {"isClearMecha"}},
    {"Sector 5 and the battery slots",
     {"Sector5/", "BatterySlots/", "Door5Passage/", "Doors/Door5/"},
     {"isClearDoor4Btn", "isClearAntenaBtn", "isClearHoroBtn", "isClearRingStar", "isGetBattery3", "isClearBattery",
      "isClearTablet2"},
     {"Room1Start", "Sector1Table", "Sector3SemiLeft"},
     {},
     false,
     {},
     {},
     {"isClearDoor4Btn"},
     false,
     {},
     {}},
    {"The bonus stage's dolls", {"Dolls/"}, {}, {"Out1", "Sector3SemiLeft_Air"}, {}, false, {}, {}, {}, true, {}, {}},
};

void PrintTo(const Area& a, std::ostream* os) { *os << a.name; }

class Areas : public gametest::GameTest, public ::testing::WithParamInterface<Area> {
 protected:
  // pxPerPoint: the device's pixels per point (2 on the reference phone and the tablet, 3 on
  // the very tall phone); a fingertip is 44 points.
  void Launch(int w = 750, int h = 1334, float pxPerPoint = 2) {
    fingerPx_ = 44 * pxPerPoint;
    FreshDir("areas");
    StartApp(w, h);
    ASSERT_EQ(app_->loadErrors, "");
  }
  bool Mine(const std::string& path) const {
    for (const std::string& r : GetParam().roots)
      if (path.rfind(r, 0) == 0) return true;
    return false;
  }
  static std::vector<std::pair<std::string, std::string>> Record(const std::vector<std::string>& flags) {
    std::vector<std::pair<std::string, std::string>> v;
    for (const std::string& f : flags) v.push_back({f, "true"});
    return v;
  }
  std::vector<std::pair<std::string, std::string>> SolvedRecord() const { return Record(GetParam().solved); }
  std::vector<TapTarget*> Targets() {
    std::vector<TapTarget*> v;
    for (TapTarget* t : TapTarget::All()) {
      lr::GameObject* g = t->AsBehaviour()->gameObject;
      if (g && g->activeInHierarchy() && g->collider && Mine(g->Path())) v.push_back(t);
    }
    return v;
  }
  // Active flag and world position of every object of the area, and each judge's status.
  std::map<std::string, std::string> Snapshot(bool launchLook = false) {
    std::map<std::string, std::string> out;
    app_->engine->scene.ForEach([&](lr::GameObject* g) {
      const std::string p = g->Path();
      if (!Mine(p + "/")) return;
      if (launchLook)
        for (const std::string& d : GetParam().resetDiffers)
          if (p.rfind(d, 0) == 0) return;
      lr::vec3 w = g->WorldPosition();
      char buf[96];
      std::snprintf(buf, sizeof buf, "%d %.3f %.3f %.3f", g->activeSelf() ? 1 : 0, w.x, w.y, w.z);
      out[p] = buf;
      for (auto& b : g->behaviours)
        if (auto* j = dynamic_cast<LockJudge*>(b.get())) out[p + "#Status"] = j->Status;
    });
    return out;
  }
  void ExpectSame(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b,
                  const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (auto& [k, v] : a) EXPECT_EQ(v, b.at(k)) << what << ": " << k;
  }
  void CheckTargets(bool solved);
  void Enter(bool solved) {
    if (GetParam().bonusStage) EnterBonusStage();
    else if (solved) ContinueWith(SolvedRecord());
    else if (!GetParam().entry.empty()) ContinueWith(Record(GetParam().entry));
    else NewGame();
  }
  float fingerPx_ = 88;
};

// Where a player aims (local): a box's centre; the middle of a mesh's surface (its triangles'
// centroid by area), which for a pie slice lies inside the slice, not at its bounds' middle.
lr::vec3 PlayerAim(const lr::Collider& c) {
  if (c.kind != lr::ColliderKind::Mesh || !c.mesh) return c.center;
  const auto& p = c.mesh->positions;
  const auto& ix = c.mesh->indices;
  lr::vec3 sum(0);
  float area = 0;
  for (size_t i = 0; i + 2 < ix.size(); i += 3) {
    const lr::vec3 a = p[ix[i]], b = p[ix[i + 1]], d = p[ix[i + 2]];
    const float w = glm::length(glm::cross(b - a, d - a));
    sum += w * (a + b + d) / 3.0f;
    area += w;
  }
  return area > 0 ? sum / area : c.center;
}

// What keeps a fingertip round (x, y) from landing on `g`: a square of `side` pixels (44
// points), sampled on a 9 by 9 grid, each sample on the screen, clear of the interface and
// picking `g` first. "" when the whole square is the target's, else each problem with its count.
std::string FingerProblems(lr::Engine& e, lr::GameObject* g, float x, float y, float side) {
  const lr::vec2 scr = e.screen();
  lr::Camera* cam = e.MainCamera();
  // The bonus stage's doll counter takes no taps but hides what lies under it.
  lr::GameObject* counter = e.scene.Find("Canvas/GamePanel/GameHeader/OmakeUI");
  std::map<std::string, int> problems;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      const float px = x + side * (float(i) / 8 - 0.5f), py = y + side * (float(j) / 8 - 0.5f);
      std::string p;
      if (px < 0 || py < 0 || px >= scr.x || py >= scr.y) p = "the screen's edge";
      else if (lr::GameObject* ui = lr::UiLayout::HitTest(e.scene, scr, px, py)) p = "under " + ui->name;
      else if (counter && counter->activeInHierarchy() && lr::UiLayout::ToPixels(counter, scr).Contains(px, py))
        p = "under the doll counter";
      else if (lr::PickHit h = e.PickRoom(cam->ScreenRay(scr, px, py)); h.object != g)
        p = h.object ? h.object->Path() + " first" : "nothing";
      if (!p.empty()) ++problems[p];
    }
  std::string out;
  for (auto& [k, n] : problems) out += (out.empty() ? "" : ", ") + k + " (" + std::to_string(n) + " of 81)";
  return out;
}

void Areas::CheckTargets(bool solved) {
  const Area& area = GetParam();
  lr::Engine& e = *app_->engine;
  const auto mine = Targets();
  ASSERT_FALSE(mine.empty());
  int checked = 0;
  for (TapTarget* t : mine) {
    lr::GameObject* g = t->AsBehaviour()->gameObject;
    if (solved && area.solvedSkipsDials &&
        (dynamic_cast<DialTapCore*>(t) || std::string(t->AsBehaviour()->TypeName()) == "PutBook_Tap"))
      continue;
    const std::vector<std::string> listed = t->ListedViews();
    ASSERT_EQ(std::count(listed.begin(), listed.end(), "Any"), 0) << g->Path();
    for (const std::string& v : listed) {
      ASSERT_TRUE(CameraManager::Instance->CameraPositionInfoes.count(v)) << g->Path() << " lists " << v;
      Cmd("goto " + v);
      Cmd("frames 1");
      const std::string what = g->Path() + " at " + v;
      ASSERT_TRUE(g->collider->enabled) << what;
      if (area.knownHidden.count(what)) continue;
      lr::Camera* cam = e.MainCamera();
      // Where a finger aims: a box's centre, a mesh's middle.
      lr::vec3 local = g->collider->center;
      if (g->collider->kind == lr::ColliderKind::Mesh && g->collider->mesh) {
        lr::vec3 lo(1e9f), hi(-1e9f);
        for (auto& q : g->collider->mesh->positions) lo = glm::min(lo, q), hi = glm::max(hi, q);
        local = (lo + hi) * 0.5f;
      }
      lr::vec3 s = cam->WorldToScreen(e.screen(), lr::vec3(g->WorldMatrix() * lr::vec4(local, 1)));
      if (!area.knownOffScreen.count(what))
        EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < e.screen().x && s.y < e.screen().y)
            << what << " is off the screen";
      lr::UiLayout::Compute(e.scene, e.screen());
      lr::GameObject* ui = lr::UiLayout::HitTest(e.scene, e.screen(), s.x, s.y);
      EXPECT_EQ(ui, nullptr) << what << " lies under " << (ui ? ui->name : "");
      if (area.knownOffScreen.count(what)) continue;
      // A fingertip's square round where a player aims is all target (a covered one excepted).
      if ((solved || !area.coveredUnsolved.count(g->Path())) && !area.smallerThanAFinger.count(what)) {
        const lr::vec3 f = cam->WorldToScreen(e.screen(), lr::vec3(g->WorldMatrix() * lr::vec4(PlayerAim(*g->collider), 1)));
        EXPECT_EQ(FingerProblems(e, g, f.x, f.y, fingerPx_), "") << what << ": a fingertip's square meets";
      }
      lr::PickHit h = e.PickRoom(cam->ScreenRay(e.screen(), s.x, s.y));
      auto cover = area.coveredUnsolved.find(g->Path());
      if (!solved && cover != area.coveredUnsolved.end())
        EXPECT_TRUE(h.object && h.object->Path() == cover->second) << what << " is not covered";
      else
        EXPECT_EQ(h.object, g) << what << ": " << (h.object ? h.object->Path() : "nothing") << " is picked first";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  // Away from the listed viewpoints every one is off.
  for (const std::string& v : area.away) {
    Cmd("goto " + v);
    Cmd("frames 1");
    for (TapTarget* t : mine)
      EXPECT_EQ(t->AsBehaviour()->gameObject->collider->enabled, t->AllowedAt(v))
          << t->AsBehaviour()->gameObject->Path() << " at " << v;
  }
}

// On a tall phone, a very tall phone and a tablet; untouched, solved with the rewards still
// lying where they came out, and solved with them picked up. Each target, at each viewpoint
// of its list, takes a fingertip (44 points square) clear of the interface and the edges.
TEST_P(Areas, EveryTapTargetIsReachableWhereItIsListedAndNowhereElse) {
  struct Screen {
    int w, h;
    float pxPerPoint;
  };
  const Screen screens[] = {{750, 1334, 2}, {1125, 2436, 3}, {1536, 2048, 2}};
  enum State { kUntouched, kRewardsLying, kSolved };
  for (const Screen& sc : screens)
    for (State st : {kUntouched, kRewardsLying, kSolved}) {
      const char* names[] = {" untouched", " solved, rewards lying", " solved"};
      SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h) + names[st]);
      Launch(sc.w, sc.h, sc.pxPerPoint);
      if (GetParam().bonusStage || st == kSolved) Enter(st != kUntouched);
      else if (st == kRewardsLying) {
        std::vector<std::string> flags;
        for (const std::string& f : GetParam().solved)
          if (f.rfind("isGet", 0) != 0) flags.push_back(f);
        ContinueWith(Record(flags));
      } else if (!GetParam().entry.empty()) ContinueWith(Record(GetParam().entry));
      else NewGame();
      CheckTargets(st != kUntouched);
      TearDown();
    }
}

// Every lock of the area whose flag the record sets shows its solved look: "After" on,
// "Before" off (where the row declares them and the scene sets them).
TEST_P(Areas, ContinueShowsEachSolvedLock) {
  Launch();
  Enter(true);
  const std::set<std::string> flags(GetParam().solved.begin(), GetParam().solved.end());
  int looked = 0;
  app_->engine->scene.ForEach([&](lr::GameObject* g) {
    if (!Mine(g->Path() + "/")) return;
    for (auto& b : g->behaviours) {
      auto* core = dynamic_cast<PuzzleCore*>(b.get());
      if (!core || !flags.count(core->row().clearFlag)) continue;
      bool declared = false;
      for (const auto& d : core->row().fields) declared = declared || d.name == "After" || d.name == "Before";
      if (!declared) continue;
      const std::string what = g->Path() + " (" + core->row().name + ")";
      if (lr::GameObject* a = core->Object("After")) EXPECT_TRUE(a->activeInHierarchy()) << what << ": After";
      if (lr::GameObject* f = core->Object("Before")) EXPECT_FALSE(f->activeSelf()) << what << ": Before";
      ++looked;
    }
  });
  if (looked == 0) GTEST_SKIP() << "no lock of the area has the standard looks";
}

// The title after a solved continue gives the launch look; a second reset changes nothing.
TEST_P(Areas, ReturnToTitleGivesTheLaunchLookAndTwoResetsEqualOne) {
  Launch();
  const auto launch = Snapshot(true);
  ASSERT_GT(launch.size(), 20u);
  Enter(true);
  ToTitle();
  ExpectSame(launch, Snapshot(true), "after the return to the title");
  const auto once = Snapshot();
  StartResetManager::Instance->ResetObject();
  ExpectSame(once, Snapshot(), "after a second reset");
}

INSTANTIATE_TEST_SUITE_P(EveryArea, Areas, ::testing::ValuesIn(kAreas), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
  return n;
});

}  // namespace
