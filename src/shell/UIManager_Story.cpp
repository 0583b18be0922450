// Story pages: a page fades in over a darkened panel; the close button goes back to play.
#include "shell/FadeManager.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Parts.h"

using namespace shell_ui;
using Mode = StartMode;  // inside the class the name is the member

lr::Routine UIManager::FadeStory() {
  for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Mid3, TxtStory_Mid4, TxtStory_Omake})
    Show(g, false);
  lr::GameObject* page = nullptr;
  if (StartMode == Mode::StoryInPlay) {
    Show(GamePanel, false);
    page = Rec().isClearSuit ? TxtStory_Mid2 : TxtStory_Mid1;
  } else {
    page = StartMode != Mode::NewGame ? TxtStory_Omake : TxtStory_Start;
  }
  Show(page, true);

  SetColour(StoryPanel, lr::vec3(0, 0, 0), 0);
  SetColour(page, lr::vec3(1, 1, 1), 0);
  SetColour(BtnStory_Close, lr::vec3(1, 1, 1), 0);
  RefreshFaces();

  Unblock();
  Show(StoryPanel, true);

  // A page closed early (or replaced by a newer one) stops this fade.
  const unsigned generation = ++storyGeneration_;
  float a = 0;
  do {
    co_await lr::Wait{float(kStoryStep)};
    if (generation != storyGeneration_) co_return;
    if (a < 110) SetOpacity(StoryPanel, a);
    SetOpacity(page, a);
    SetOpacity(BtnStory_Close, a);
    a += kStoryAlphaStep;
  } while (a <= 255);
}

void UIManager::MidStory(std::string fadeTo, std::function<void()> later) {
  storyFadeTo_ = std::move(fadeTo);
  storyLater_ = std::move(later);
  Show(GamePanel, false);
  StartMode = Mode::StoryInPlay;
  lr::StartRoutine(FadeStory());
}

void UIManager::OnTapStoryClose() {
  Sound("TapUIBtn");
  ++storyGeneration_;
  for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Mid3, TxtStory_Mid4,
                            TxtStory_Arrow, TxtStory_Omake})
    SetColour(g, lr::vec3(1, 1, 1), 0);
  RefreshFaces();
  Show(StoryPanel, false);
  Show(GamePanel, true);
  // The page's follow-up (the suit's: outside, then its panel off) goes on from here.
  if (StartMode == Mode::StoryInPlay && (!storyFadeTo_.empty() || storyLater_)) {
    if (!storyFadeTo_.empty() && FadeManager::Instance) FadeManager::Instance->FadeChangePositon({storyFadeTo_});
    storyFadeTo_.clear();
    Invoke("SuitAct", kSuitActDelay);
  }
}

void UIManager::SuitAct() {
  auto later = std::move(storyLater_);
  storyLater_ = nullptr;
  if (later) later();
}

