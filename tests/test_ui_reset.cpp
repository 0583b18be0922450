// The frame of the new-game reset and the continue restore: the steps that belong to no
// puzzle (the pick-ups off the floor, the memo field, the inventory bar) and the two record
// strings that a hand-edited save file may spoil.
#include <gtest/gtest.h>

#include <memory>

#include "inventory/ItemManager.h"
#include "puzzles/Sector2.h"
#include "puzzles/Sector5.h"
#include "shell/MemoManager.h"
#include "state/StartResetManager.h"
#include "test_ui_fixture.h"

namespace {

using uitest::Json;
using uitest::Shell;

// A few bare objects standing in for the looks of a tray or a holder.
struct Looks {
  lr::Scene scene;
  std::vector<lr::GameObject*> Make(int n, const std::string& tag) {
    std::vector<lr::GameObject*> v;
    for (int i = 0; i < n; ++i) {
      lr::GameObject* g = scene.Create(tag + std::to_string(i));
      g->SetActive(false);
      v.push_back(g);
    }
    return v;
  }
  static std::string On(const std::vector<lr::GameObject*>& v) {
    std::string s;
    for (auto* g : v) s += g->activeSelf() ? '1' : '0';
    return s;
  }
};

TEST(UiReset, BlockTrayShowsEveryKnownPrefixAndSkipsTheRest) {
  const std::map<std::string, int> info = {{"1", 0}, {"3", 1}, {"31", 2}, {"312", 3}, {"32", 4}, {"4", 9}};
  struct Case {
    const char* status;
    const char* on;  // blocks 0..4
    int shown;
    bool warns;
  };
  const Case cases[] = {
      {"", "00000", 0, false},      {"31", "01100", 2, false},  {"312", "01110", 3, false},
      {"39", "01000", 1, true},     // a prefix the tray does not know
      {"4", "00000", 0, true},      // an index past the tray's blocks
      {"x31", "00000", 0, true},    // nothing fits after a bad first character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Looks l;
    auto blocks = l.Make(5, "Block");
    testing::internal::CaptureStderr();
    int n = Block_Tap::ShowTray(c.status, info, blocks);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, c.shown);
    EXPECT_EQ(Looks::On(blocks), c.on);
    EXPECT_EQ(!err.empty(), c.warns) << err;
  }
}

TEST(UiReset, BatterySlotsFollowTheStatusAndSkipWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::string status;
    bool antena, horo, omake;
    std::vector<std::string> on;  // per slot, looks 0..3
    bool warns;
  };
  const Case cases[] = {
      {"start", "00120", false, false, false, {"1000", "1000", "0000", "0000", "1000"}, false},
      {"both locks open", "00120", true, true, false, {"1000", "1000", "0100", "0010", "1000"}, false},
      {"solved", "21003", true, true, false, {"0010", "0100", "1000", "1000", "0001"}, false},
      {"bonus stage", "00000", false, false, true, {"0010", "0100", "0000", "0000", "0001"}, false},
      {"too short", "21", true, true, false, {"0010", "0100", "0000", "0000", "0000"}, true},
      {"not digits", "2a0b3", false, false, false, {"0010", "0000", "0000", "0000", "0001"}, true},
      {"a battery the slot lacks", "90003", false, false, false, {"0000", "1000", "0000", "0000", "0001"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Looks l;
    std::vector<std::vector<lr::GameObject*>> bats;
    for (int s = 0; s < 5; ++s) bats.push_back(l.Make(4, "Bat" + std::to_string(s) + "_"));
    GameData g;
    g.BatteryStatus = c.status;
    g.isClearAntenaBtn = c.antena;
    g.isClearHoroBtn = c.horo;
    g.isOmake = c.omake;
    testing::internal::CaptureStderr();
    Battery_Judge::ShowSlots(g, bats);
    std::string err = testing::internal::GetCapturedStderr();
    for (int s = 0; s < 5; ++s) EXPECT_EQ(Looks::On(bats[s]), c.on[s]) << "slot " << s;
    EXPECT_EQ(!err.empty(), c.warns) << err;
  }
}

TEST(UiReset, ResetEmptiesTheFieldsButNotTheRecordAndContinueRefillsThem) {
  Shell s("frame");
  Json rec;
  rec["getItems"] = "Book;;Wrench;";  // an empty piece is skipped
  rec["MemoStr"] = "row 3: 8315";
  s.WriteSave(rec);
  s.Launch();
  StartResetManager* srm = StartResetManager::Instance;
  ASSERT_NE(srm, nullptr);
  ASSERT_EQ(s.ui().StartResetClass, srm);
  const std::string disk = s.DiskText();

  srm->GameContinue();
  Json items = s.Get("items");
  EXPECT_EQ(items[0], "Book");
  EXPECT_EQ(items[1], "Wrench");
  EXPECT_EQ(items[2], "");
  EXPECT_EQ(MemoManager::Instance->Memo->text, "row 3: 8315");

  for (int i = 0; i < 2; ++i) {  // twice in a row: the same as once
    srm->ResetObject();
    EXPECT_EQ(s.Get("items")[0], "");
    EXPECT_EQ(MemoManager::Instance->Memo->text, "");
  }
  EXPECT_EQ(s.DiskText(), disk);  // neither call writes the record
  srm->GameContinue();
  EXPECT_EQ(s.Get("items")[1], "Wrench");
}

TEST(UiReset, TheBonusStageLoadsNoItems) {
  Shell s("frame-omake");
  Json rec;
  rec["getItems"] = "Book;";
  rec["isOmake"] = true;
  rec["MemoStr"] = "kept";
  s.WriteSave(rec);
  s.Launch();
  StartResetManager::Instance->GameContinue();
  EXPECT_EQ(s.Get("items")[0], "");
  EXPECT_EQ(MemoManager::Instance->Memo->text, "kept");
}

}  // namespace
