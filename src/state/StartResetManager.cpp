#include "state/StartResetManager.h"

#include <cstdio>

#include "game/hooks.h"
#include "state/SaveLoadSystem.h"
#include "platform/ui_actions.h"

StartResetManager* StartResetManager::Instance = nullptr;
LR_REGISTER(StartResetManager);
LR_ON_SHUTDOWN([] { StartResetManager::Instance = nullptr; });

namespace {

using lr::Show;

}  // namespace

void StartResetManager::Fields(lr::FieldVisitor& f) {
  f.Field("Book", Book);
  f.Field("Box", Box);
}

void StartResetManager::Awake() { Instance = this; }

void StartResetManager::ResetObject() {
  // The bonus stage's own objects and the clear screen join the table as entries of
  // their own once they are built.
  for (Restorable* r : RestorablesInOrder()) r->ResetLook();
}

void StartResetManager::GameContinue() {
  const GameData g = SaveLoadSystem::Instance().gameData;
  for (Restorable* r : RestorablesInOrder()) r->ContinueLook(g);
}

void StartResetManager::ResetLook() {
  Show(Book, true);
  Show(Box, true);
}

void StartResetManager::ContinueLook(const GameData& g) {
  if (g.isGetBook || g.isOmake) Show(Book, false);
  if (g.isGetBox || g.isOmake) Show(Box, false);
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
