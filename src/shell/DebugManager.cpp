/*
 * Publishes the scene's debug switches through a static pointer that Awake sets and the shutdown
 * step clears.
 */
#include "shell/DebugManager.h"

#include "game/hooks.h"

DebugManager* DebugManager::Instance = nullptr;
LR_REGISTER(DebugManager);
LR_ON_SHUTDOWN([] { DebugManager::Instance = nullptr; });

void DebugManager::Fields(lr::FieldVisitor& f) {
  f.Field("UIDebug", UIDebug);
  f.Field("HintDebug", HintDebug);
}

void DebugManager::Awake() { Instance = this; }
