/*
 * Turns progress calls into named analytics events with integer parameters, which all go out
 * through Send.
 */
#include "services/FbLogManager.h"

#include "game/hooks.h"
#include "state/SaveLoadSystem.h"

FbLogManager* FbLogManager::Instance = nullptr;
LR_REGISTER(FbLogManager);
// Clears the static pointer at shutdown so that it does not outlast the engine's objects.
LR_ON_SHUTDOWN([] { FbLogManager::Instance = nullptr; });

namespace {

using Params = std::vector<std::pair<std::string, int64_t>>;

// Without a current engine or an analytics backend the event is dropped silently, so callers need
// no check of their own.
void Send(const std::string& name, Params params = {}) {
  lr::Engine* e = lr::Engine::Current();
  if (e && e->analytics) e->analytics->Log(name, std::move(params));
}

const GameData& Record() { return SaveLoadSystem::Instance().gameData; }

}  // namespace

void FbLogManager::Awake() { Instance = this; }

// Parameter values are int64_t, so the flag travels as a number: a record with isClear set sends
// 1, otherwise 0.
void FbLogManager::StartNew() { Send("Strat_New", {{"isClear", Record().isClear ? 1 : 0}}); }
void FbLogManager::StartContinue() { Send("Strat_Continue", {{"isClear", Record().isClear ? 1 : 0}}); }
void FbLogManager::StartOmake() { Send("Start_Omake", {{"DollCnt", Record().OmakeCnt}}); }
void FbLogManager::ClearMain() { Send("Clear_Main", {{"isClear", Record().isClear ? 1 : 0}}); }
void FbLogManager::ClearOmake() { Send("Clear_Omake"); }
void FbLogManager::Step(int step) { Send("Step", {{"Step", step}}); }
void FbLogManager::HintMain(int step, int hintLvl) { Send("Hint_Main", {{"Step", step}, {"HintLvl", hintLvl}}); }
void FbLogManager::HintOmake(int step, int hintLvl) { Send("Hint_Omake", {{"Step", step}, {"HintLvl", hintLvl}}); }
