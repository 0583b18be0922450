#pragma once
// The hint panel: finds the player's first unsolved puzzle (or the first doll not yet
// found in the bonus stage) and reveals up to three hint levels for it, one per tap.
// Every revealed level is stored in the record at once, so reopening the panel or a
// later continue shows the same levels.
//
// The shell opens the panel by showing it and calling SetHint, and closes it by hiding
// it and calling ResetHint.
#include <string>
#include <vector>

#include "hints/HintLoad.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/GameData.h"

namespace puzzle {
struct HintStage;
}

class HintManager : public lr::Behaviour {
  LR_BEHAVIOUR(HintManager)
 public:
  static HintManager* Instance;

  // Progress number of the panel's content, its level string as read at opening, and
  // how many levels are revealed (0 to 4).
  int Progress = 0;
  std::string HintFlg;
  int CountWatch = 0;

  // Interface objects set in the scene.
  lr::GameObject* Hint2 = nullptr;  // section of level 2
  lr::GameObject* Hint3 = nullptr;  // section of level 3
  lr::Text* HintTxt1 = nullptr;
  lr::Text* HintTxt2 = nullptr;
  lr::Text* HintTxt3 = nullptr;
  lr::GameObject* TxtObject1 = nullptr;
  lr::GameObject* TxtObject2 = nullptr;
  lr::GameObject* TxtObject3 = nullptr;
  lr::GameObject* Ads1 = nullptr;  // covers, each holding its reveal button
  lr::GameObject* Ads2 = nullptr;
  lr::GameObject* Ads3 = nullptr;
  lr::Button* BtnAds1 = nullptr;
  lr::Button* BtnAds2 = nullptr;
  lr::Button* BtnAds3 = nullptr;
  std::vector<lr::Text*> HintTXTs;               // level captions
  std::vector<lr::GameObject*> BeforeTXTobjs;    // cover notices, hidden at each refresh
  lr::Image* ImgHint3 = nullptr;                 // answer picture of level 3
  // Labels drawn on the reveal buttons and on the back button while their pictures
  // are missing (the button then shows its plain colour).
  std::vector<lr::Text*> BtnAdsLabels;
  lr::Image* BtnHint_Back = nullptr;
  lr::Text* BackLabel = nullptr;

  // The text set in use (main game or bonus stage) and the record of the last check.
  const HintData* hintData = nullptr;
  GameData gameData;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // Opening: progress number, stored levels, texts, captions, then the revealed levels.
  void SetHint();
  // The progress number for the current record (kept in gameData).
  int CheckProgress();
  // First unsolved puzzle of the chain (1 to 41), or first doll not found (1 to 20).
  static int ProgressFor(const GameData& g);
  // The stages the progress walks, in order: every puzzle row's (PuzzleRow::hintStages).
  static const std::vector<puzzle::HintStage>& Chain();
  // Opens the sections and covers of the levels counted by CountWatch.
  void ShowHint();
  // A reveal button: reports the request, reveals the next level.
  void TapAds();
  // One more level revealed, stored and saved.
  void AfterWatch();
  // Captions and reveal-button pictures in the interface language.
  void ChangeImage();
  // The answer picture of a main-game progress number that has one.
  void SetImgAns(int p);
  // Every cover closed, every text and the answer picture hidden.
  void ResetHint();
  // Display form of a hint text: each "##" becomes a double quote.
  static std::string Repl(const std::string& text);

  // The panel's content for the script driver.
  lr::Json Describe() const;

 private:
  void RefreshButtonFaces();
  void LayoutLevel3(bool withPicture);
  bool omake_ = false;
  std::string lang_ = "en";
  std::vector<lr::vec4> adsColors_;
  lr::vec4 backColor_{0.24f, 0.48f, 0.88f, 1};
  float fullHeight3_ = -1;  // the level-3 section's height in the scene
};
