#include "state/StartResetManager.h"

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
