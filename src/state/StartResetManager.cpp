#include "state/StartResetManager.h"

#include <cstdio>

#include "game/hooks.h"
#include "inventory/ItemManager.h"
#include "puzzles/Room1Rows.h"
#include "puzzles/Sector1.h"
#include "shell/MemoManager.h"
#include "state/SaveLoadSystem.h"

StartResetManager* StartResetManager::Instance = nullptr;
LR_REGISTER(StartResetManager);
LR_ON_SHUTDOWN([] { StartResetManager::Instance = nullptr; });

namespace {

void Show(lr::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

void StartResetManager::Fields(lr::FieldVisitor& f) {
  f.Field("Book", Book);
  f.Field("Box", Box);
  f.FieldBehaviour("LR", LR, "LRBtn_Judge");
  f.FieldBehaviour("PutBook", PutBook, "PutBook_Judge");
  f.FieldBehaviour("Color", Color, "ColorBtn_Judge");
  f.FieldBehaviours("ColorAr", ColorAr, "ColorBtn_Tap");
  f.FieldBehaviour("NoBtn", NoBtn, "NoBtn_Judge");
  f.FieldBehaviours("NoBtnAr", NoBtnAr, "NoBtn_Tap");
  f.FieldBehaviour("Meter", Meter, "MeterBtn_Judge");
  f.FieldBehaviours("MeterAr", MeterAr, "MeterBtn_Tap");
  f.FieldBehaviour("Btn01", Btn01, "Btn01_Judge");
  f.FieldBehaviours("Btn01Ar", Btn01Ar, "Btn01_Tap");
  f.FieldBehaviour("Pie", Pie, "Pie_Judge");
  f.FieldBehaviours("PieAr", PieAr, "Pie_Tap");
  f.FieldBehaviour("Shelf", Shelf, "ShelfBtn_Judge");
  f.FieldBehaviours("ShelfAr", ShelfAr, "ShelfBtn_Tap");
  f.FieldBehaviour("WinStar", WinStar, "WinStarBtn_Judge");
  f.FieldBehaviour("Card", Card, "Card_Tap");
  f.FieldBehaviour("Boxj", Boxj, "Box_Judge");
  f.FieldBehaviours("BoxAr", BoxAr, "Box_Tap");
}

void StartResetManager::Awake() { Instance = this; }

// ------------------------------------------------------------------ new-game reset

void StartResetManager::ResetObject() {
  gameData = SaveLoadSystem::Instance().gameData;

  // The bonus stage's own objects (its interface, object group, dolls, and the room objects
  // it hides) are put back by the bonus stage's reset here, before the room's, once the
  // bonus stage is built.

  Show(Book, true);
  Show(Box, true);

  ResetPuzzles();

  // The memo field only: the stored memo stays for the next Continue.
  if (MemoManager::Instance) MemoManager::Instance->ResetMemo();

  // The clear screen's picture and buttons are put back here (scaled to nothing, all off)
  // once the clear screen is built.

  // The inventory display only: the carried list stays in the record.
  if (ItemManager::Instance) ItemManager::Instance->ItemAllDelete();
}

// One row per puzzle, in this order (later rows assume the earlier ones have run):
//   LR, PutBook, Color, NoBtn, Btn01, Meter, Pie, Shelf, WinStar, Card, Boxj, Win, Mars,
//   DoorBtn, Hexa, HexaBtn, Camera, CameraBtn, Block, SetBlock, Mecha, Lever (with the
//   gravity board's reset when the lever was pulled), Suit, Wrench, Ante, World, Doll,
//   DollBtn, AnteBtn, D4Btn, Handle, Horo, Ring, Bat, Last.
// A row sets the judge's status, shows Before and hides After, turns every dial back to
// its starting digit and puts moved parts back where the room starts them.
void StartResetManager::ResetPuzzles() {
  room1::ResetRows(*this);  // LR, PutBook, Color, NoBtn, Meter
  sector1::ResetRows(*this);  // Btn01, Pie, Shelf, WinStar, Card, Boxj
}

// ------------------------------------------------------------------ continue restore

void StartResetManager::GameContinue() {
  gameData = SaveLoadSystem::Instance().gameData;

  // Rows 1 and 2: the two objects picked up off the floor.
  if (gameData.isGetBook || gameData.isOmake) Show(Book, false);
  if (gameData.isGetBox || gameData.isOmake) Show(Box, false);

  ContinuePuzzles();

  if (MemoManager::Instance) MemoManager::Instance->LoadMemo();

  if (gameData.isOmake) {
    // The bonus stage starts here (its interface, the dolls not yet found, the room
    // objects it hides) once it is built; the inventory stays empty in the bonus stage.
    return;
  }

  if (!ItemManager::Instance) return;
  for (const std::string& name : ItemManager::CarriedNames(gameData.getItems)) ItemManager::Instance->loadItem(name);
}

// Rows 3 to 48 in this order; a row applies when its flag is set or in the bonus stage
// (gameData.isOmake), unless it says otherwise. Later rows may undo earlier ones (an
// object shown by a solved lock is hidden again once it was picked up):
//    3 isClearLRBtn   4 isGetCard3   5 isClearBook (5a isClearPutBook)   6 isClearColorBtn
//    7 isClearNoBtn   8 isClearBtn01   9 isGetCard2   10 isClearMeterBtn   11 isGetPie
//   12 isClearPie (12a isClearPutPie)   13 isGetCard1   14 isClearShelfBtn
//   15 isClearWindowStarBtn   16 isClearDoor1   17 isClearBox (17a isClearPutBox)
//   18 isGetBlock3   19 isClearWindowBtn   20 isClearMars   21 isGetBlock1
//   22 isClearDoorBtn   23 isClearHexa   24 isClearHexaBtn   25 isClearCameraBtn
//   26 isGetBlock2   27 the block tray (always: ShowBlockTray)   28 isClearBlock
//   29 isClearSetBlock   30 isClearMecha   31 isClearGravity   32 isClearWrench
//   33 isGetWrench   34 isClearAntena   35 isClearWorldBtn   36 isGetTablet
//   37 isClearDoll   38 isClearDollBtn   39 isGetSDCard   40 isClearAntenaBtn
//   41 isClearDoor4Btn   42 isClearHandle   43 isClearHoroBtn   44 isClearRingStar
//   45 isGetBattery3   46 the battery slots (ShowBatterySlots)   47 isClearBattery
//   48 bonus stage only: the last lock shows its answer
void StartResetManager::ContinuePuzzles() {
  room1::ContinueRowsLRToNoBtn(*this, gameData);  // 3 to 7
  sector1::ContinueRowsBtn01(*this, gameData);     // 8, 9
  room1::ContinueRowsMeter(*this, gameData);      // 10, 11
  sector1::ContinueRowsPieToBox(*this, gameData);  // 12 to 18
}

// ------------------------------------------------------------------ record strings

int StartResetManager::ShowBlockTray(const std::string& blockStatus, const std::map<std::string, int>& info,
                                     const std::vector<lr::GameObject*>& blocks) {
  int shown = 0;
  for (size_t n = 1; n <= blockStatus.size(); ++n) {
    const std::string prefix = blockStatus.substr(0, n);
    auto it = info.find(prefix);
    if (it == info.end() || it->second < 0 || size_t(it->second) >= blocks.size() || !blocks[it->second]) {
      std::fprintf(stderr, "warning: continue: the block tray has no block for \"%s\" of BlockStatus; skipped\n",
                   prefix.c_str());
      continue;
    }
    blocks[it->second]->SetActive(true);
    ++shown;
  }
  return shown;
}

int StartResetManager::ShowBatterySlots(const GameData& g, const std::vector<std::vector<lr::GameObject*>>& bats) {
  int shown = 0;
  auto on = [&](size_t slot, size_t look) {
    if (slot < bats.size() && look < bats[slot].size() && bats[slot][look]) {
      bats[slot][look]->SetActive(true);
      ++shown;
    } else {
      std::fprintf(stderr, "warning: continue: battery slot %zu has no look %zu; skipped\n", slot, look);
    }
  };
  if (g.isOmake) {
    // The solved holder "21003": slots 2 and 3 stay dark.
    on(0, 2);
    on(1, 1);
    on(4, 3);
    return shown;
  }
  const std::string& s = g.BatteryStatus;
  if (s.size() != 5)
    std::fprintf(stderr, "warning: continue: BatteryStatus \"%s\" is not five digits; reading what fits\n",
                 s.c_str());
  for (size_t slot = 0; slot < 5; ++slot) {
    if (slot == 2 && !g.isClearAntenaBtn) continue;
    if (slot == 3 && !g.isClearHoroBtn) continue;
    if (slot >= s.size() || s[slot] < '0' || s[slot] > '9') {
      std::fprintf(stderr, "warning: continue: BatteryStatus has no digit for slot %zu; skipped\n", slot);
      continue;
    }
    on(slot, size_t(s[slot] - '0'));
  }
  return shown;
}
