// Title and start: a new game with its confirmation, the start fade, continue, the two
// ways into the bonus stage, and the returns to the title.
#include "ending/ClearManager.h"
#include "navigation/CameraManager.h"
#include "services/FbLogManager.h"
#include "shell/DebugManager.h"
#include "shell/FadeManager.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Parts.h"
#include "state/StartResetManager.h"

using namespace shell_ui;
using Mode = StartMode;  // inside the class the name is the member

namespace {
// A new game's record: started, nothing seen, standing at the start.
void BeginGame() {
  GameData& g = Rec();
  g.isGameStarted = true;
  g.StorySeen.clear();
  g.LastHub.clear();
  g.SeqRunning.clear();
}
}  // namespace

// ------------------------------------------------------------------ title and new game

void UIManager::OnTapStart() {
  if (isExistFile && !Rec().isClearAll) {
    // A game in progress would be overwritten: ask first.
    Sound("TapUIBtn");
    Show(TitlePanel, false);
    Show(StartCheckPanel, true);
    return;
  }
  if (FbLogManager::Instance) FbLogManager::Instance->StartNew();
  isExistFile = true;
  BlockNoIcon();
  Sound("GameStart");
  if (Rec().isClearAll) SaveLoadSystem::Instance().GameStart2nd();
  BeginGame();
  StartMode = Mode::NewGame;
  OmakeSwitch();
  lr::StartRoutine(FadeStart());
}

void UIManager::OnTapStartYes() {
  BlockNoIcon();
  Sound("GameStart");
  SaveLoadSystem::Instance().GameStart2nd();
  BeginGame();
  StartMode = Mode::NewGame;
  OmakeSwitch();
  lr::StartRoutine(FadeStart());
}

void UIManager::OnTapStartNo() {
  Sound("TapUIBtn");
  Show(StartCheckPanel, false);
  Show(TitlePanel, true);
}

void UIManager::OmakeSwitch() {
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.isOmake = StartMode == Mode::BonusNoDoll || StartMode == Mode::BonusWithDolls;
  sls.Save();
  Show(BtnHeader_Memo, !sls.gameData.isOmake);
}

lr::Routine UIManager::FadeStart() {
  FadeManager* fm = FadeManager::Instance;
  lr::GameObject* panel = fm ? fm->Panel : nullptr;
  lr::Image* fade = fm ? fm->fade : nullptr;
  auto opacity = [fade](int a) {
    if (fade) fade->SetAlpha255(float(a));
  };
  if (fade) fade->color = lr::vec4(1, 1, 1, 0);
  const bool debug = DebugManager::UIDebugOn();

  if (!debug) {
    Show(panel, true);
    int a = 0;
    do {
      co_await lr::Wait{float(kFadeStartStep)};
      opacity(a);
      a += kFadeStartAlphaStep;
    } while (a <= 255);
  }

  // A continue of the main game resumes where the player stopped, and a page a quit cut
  // off comes first.
  const bool resume = StartMode == Mode::Continue;
  const std::string duePage = resume ? Rec().StoryDue() : std::string();
  if (CameraManager::Instance)
    CameraManager::Instance->ChangeCameraPosition(resume ? ContinuePosition() : CameraManager::Instance->StartPosition);
  Show(TitlePanel, false);
  Show(StartCheckPanel, false);
  ShowAll(ForTitle, false);
  ShowAll(NotTitle, true);
  if (StartMode == Mode::NewGame) SetInteractable(BtnTitle_Continue, true);
  if ((StartMode == Mode::Continue && duePage.empty()) || StartMode == Mode::BonusWithDolls) {
    Show(GamePanel, true);
    Unblock();
  }

  if (!debug) {
    int a = 255;
    do {
      co_await lr::Wait{float(kFadeStartStep)};
      opacity(a);
      a -= kFadeStartAlphaStep;
    } while (a >= 0);
    Show(panel, false);
  }

  if (StartMode == Mode::NewGame || StartMode == Mode::BonusNoDoll) {
    co_await lr::Wait{1.0f};
    lr::StartRoutine(FadeStory());
  } else if (!duePage.empty()) {
    co_await lr::Wait{1.0f};
    ShowDuePage(duePage);
  }
}

// ------------------------------------------------------------------ continue and bonus stage

void UIManager::OnTapContinue() {
  BlockNoIcon();
  Sound("GameStart");
  Invoke("ObjectLoad", kObjectLoadDelay);
  StartMode = Mode::Continue;
  OmakeSwitch();
  if (FbLogManager::Instance) FbLogManager::Instance->StartContinue();
  lr::StartRoutine(FadeStart());
}

// The two bonus-stage entries raise the blocker too: the fade panel lets taps through, and
// a second tap during the fade would start the stage twice (and load the room twice).
void UIManager::OnTapTitleOmake() {
  BlockNoIcon();
  OmakeInit();
  Invoke("ObjectLoad", kObjectLoadDelay);
  lr::StartRoutine(FadeStart());
}

void UIManager::OnTapClearOmake() {
  SetInteractable(BtnTitle_Continue, false);
  SetInteractable(BtnTitle_Omake, true);
  BlockNoIcon();
  OmakeInit();
  Invoke("ClearToOmake", kObjectLoadDelay);
  lr::StartRoutine(FadeStart());
}

void UIManager::OmakeInit() {
  if (FbLogManager::Instance) FbLogManager::Instance->StartOmake();
  Sound("GameStart");
  StartMode = Rec().OmakeCnt != 0 ? Mode::BonusWithDolls : Mode::BonusNoDoll;
  OmakeSwitch();
}

void UIManager::ObjectLoad() {
  if (StartResetClass) StartResetClass->GameContinue();
}

void UIManager::ClearToOmake() {
  Show(ClearPanel, false);
  if (ClearClass) {
    Show(ClearClass->ForEnd, false);
    Show(ClearClass->NotEnd, true);
  }
  if (StartResetClass) {
    StartResetClass->ResetObject();
    StartResetClass->GameContinue();
  }
}


// ------------------------------------------------------------------ return to the title

void UIManager::OnTapTitle() {
  Sound("TapUIBtn");
  Show(TitlePanel, true);
  Show(GamePanel, false);
  Show(MenuPanel, false);
  Show(ItemPanel, false);
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Title");
  if (StartResetClass) StartResetClass->ResetObject();
  ShowAll(ForTitle, true);
  ShowAll(NotTitle, false);
}

void UIManager::OnTapClearTitle() {
  Sound("TapUIBtn");
  Show(ClearPanel, false);
  Show(TitlePanel, true);
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Title");
  if (ClearClass) {
    Show(ClearClass->ForOmakeEnd, false);
    Show(ClearClass->NotEnd, true);
  }
  if (StartResetClass) StartResetClass->ResetObject();
  ShowAll(ForTitle, true);
  ShowAll(NotTitle, false);
}

