// Story pages: a page fades in over a darkened panel; the close button goes back to play.
#include "puzzles/PuzzleMechanics.h"
#include "shell/FadeManager.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Parts.h"

using namespace shell_ui;
using Mode = StartMode;  // inside the class the name is the member

namespace {
// The page pictures by the names the record keeps ("" for a name the panel has no page of).
lr::GameObject* PageNamed(const UIManager& ui, const std::string& name) {
  if (name == "Start") return ui.TxtStory_Start;
  if (name == "Mid1") return ui.TxtStory_Mid1;
  if (name == "Mid2") return ui.TxtStory_Mid2;
  if (name == "Omake") return ui.TxtStory_Omake;
  return nullptr;
}
}  // namespace

lr::Routine UIManager::FadeStory() {
  for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Mid3, TxtStory_Mid4, TxtStory_Omake})
    Show(g, false);
  // A page named beforehand (one a quit cut off) or the one the moment calls for.
  if (shownPage_.empty()) {
    if (StartMode == Mode::StoryInPlay) shownPage_ = Rec().isClearSuit ? "Mid2" : "Mid1";
    else shownPage_ = StartMode != Mode::NewGame ? "Omake" : "Start";
  }
  if (StartMode == Mode::StoryInPlay) Show(GamePanel, false);
  lr::GameObject* page = PageNamed(*this, shownPage_);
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

void UIManager::MidStory() {
  Show(GamePanel, false);
  StartMode = Mode::StoryInPlay;
  lr::StartRoutine(FadeStory());
}

void UIManager::ShowDuePage(const std::string& page) {
  shownPage_ = page;
  MidStory();
}

void UIManager::OnTapStoryLog() {
  Sound("TapUIBtn");
  Rec().SettleStorySeen();
  logPages_.clear();
  for (const std::string& p : Rec().StorySeen)
    if (PageNamed(*this, p)) logPages_.push_back(p);
  Show(MenuPanel, false);
  if (logPages_.empty()) {
    Show(GamePanel, true);
    return;
  }
  logIndex_ = 0;
  ++storyGeneration_;  // a page still fading in gives way
  Show(StoryPanel, true);
  ShowLogPage();
}

void UIManager::ShowLogPage() {
  for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Mid3, TxtStory_Mid4, TxtStory_Omake})
    Show(g, false);
  lr::GameObject* page = PageNamed(*this, logPages_[size_t(logIndex_)]);
  Show(page, true);
  // Read again at once: no fade.
  SetColour(StoryPanel, lr::vec3(0, 0, 0), 102);
  SetColour(page, lr::vec3(1, 1, 1), 255);
  SetColour(BtnStory_Close, lr::vec3(1, 1, 1), 255);
  RefreshFaces();
}

void UIManager::OnTapStoryClose() {
  if (logIndex_ >= 0) {
    // The log turns to the next page, and after the last one back to play.
    Sound("TapUIBtn");
    if (size_t(++logIndex_) < logPages_.size()) {
      ShowLogPage();
      return;
    }
    logIndex_ = -1;
    for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Omake}) SetColour(g, lr::vec3(1, 1, 1), 0);
    RefreshFaces();
    Show(StoryPanel, false);
    Show(GamePanel, true);
    return;
  }
  // Closed, a page is seen: a quit from now on does not bring it back.
  if (!shownPage_.empty() && Rec().isGameStarted && Rec().MarkStorySeen(shownPage_))
    SaveLoadSystem::Instance().Save();
  const std::string closed = std::move(shownPage_);
  shownPage_.clear();
  Sound("TapUIBtn");
  ++storyGeneration_;
  for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Mid3, TxtStory_Mid4,
                            TxtStory_Arrow, TxtStory_Omake})
    SetColour(g, lr::vec3(1, 1, 1), 0);
  RefreshFaces();
  Show(StoryPanel, false);
  Show(GamePanel, true);
  // The page's follow-up (the suit's: outside, then its panel off) goes on from here.
  const auto& after = puzzle::GameHooks().afterPage;
  if (auto it = after.find(closed); StartMode == Mode::StoryInPlay && it != after.end()) {
    if (!it->second.fadeTo.empty() && FadeManager::Instance) FadeManager::Instance->FadeChangePositon({it->second.fadeTo});
    storyLater_ = it->second.later;
    Invoke("SuitAct", kSuitActDelay);
  }
}

void UIManager::SuitAct() {
  auto later = std::move(storyLater_);
  storyLater_ = nullptr;
  if (later) later();
}

