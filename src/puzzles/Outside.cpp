// The suit, the outside route, the wrench and the antenna (see Outside.h), and the lower
// deck's antenna buttons that the repaired antenna powers.
#include "puzzles/Outside.h"

#include <cstdio>

#include "navigation/CameraManager.h"

using namespace puzzle;

namespace {


// ------------------------------------------------------------------ the suit
// Put on behind a fade; the first time the second story page follows (its close fades
// outside, see Suit_Tap::Awake), later taps fade straight outside.
const PuzzleRow kSuit = [] {
  PuzzleRow r;
  r.name = "Suit";
  r.clearFlag = "isClearSuit";
  r.step = 26;
  r.fields = {Obj("Def"), Obj("Panel")};
  r.resetLook = {On("Def"), Off("Panel")};
  r.steps = {{"Aft1", 0.8f,
              {Off("Def"), On("Panel"),
               IfFlag("", {Then("Aft2")}, {SetFlag(), SaveRecord(), LogStep(), Then("Aft3")})},
              kEndsChain},
             {"Aft3", 1.5f, {BlockerDown(), MidStory()}, kEndsChain},
             {"Aft2", 2.1f, {Fade("Out1"), BlockerDown()}},
             {"Aft4", 1.1f, {Off("Panel")}, kEndsChain}};
  return r;
}();

// ------------------------------------------------------------------ the tool case
const PuzzleRow kWrench = [] {
  PuzzleRow r;
  r.name = "Wrench";
  r.clearFlag = "isClearWrench";
  r.step = 27;
  r.noHintStage = true;  // opening the case is no puzzle of its own
  r.fields = {Obj("Before"), Obj("After"), Obj("Wrench")};
  r.reveal = "Wrench";
  r.success = {Sound("PutItem2"), Off("Before"), On("After"), On("Wrench"), SetFlag(), SaveRecord(), LogStep()};
  return r;
}();

// ------------------------------------------------------------------ the antenna
// The wrench turns the loose mount, the dish swings back into line, and sector 3's monitor
// and the mast camera come alive; the world buttons and the antenna buttons are re-armed.
const ItemUseRow kAntena = [] {
  ItemUseRow r;
  r.name = "Antena";
  r.item = "Wrench";
  r.guardOmake = false;
  r.guardOwnFlag = true;
  r.clearFlag = "isClearAntena";
  r.step = 28;
  r.fields = {Obj("Act0"),          Obj("Act1"),        Obj("Act2"),          Obj("Before"),
              Obj("Act3"),          Obj("After"),       Obj("Monitor_Before"), Obj("Monitor_After"),
              Obj("Camera_Before"), Obj("Camera_After"), JudgeOf("World", "World"), TapOf("World2Ar2", "World"),
              JudgeOf("AnteBtn", "AnteBtn"), TapOf("AnteBtnAr3", "AnteBtn")};
  r.success = {BlockerUp(), Sound("Clear"), On("Act0"), First(), SetFlag(), SaveRecord(), LogStep()};
  r.resetLook = {Off("Act0"), Off("Act1"), Off("Act2"), Off("Act3"), On("Monitor_Before"), Off("Monitor_After"),
                 On("Camera_Before"), Off("Camera_After")};
  r.solvedLook = {Off("Monitor_Before"), On("Monitor_After"), Off("Camera_Before"), On("Camera_After")};
  r.steps = {{"Aft1", 1.5f, {Off("Act0"), On("Act1")}},
             {"Aft2", 0.8f, {Off("Act1"), On("Act2")}},
             {"Aft3", 1.0f, {Off("Act2")}},
             {"Aft4", 1.0f, {View("Antena_Act")}},
             {"Aft5", 1.5f, {Off("Before"), On("Act3")}},
             {"Aft6", 1.0f, {Off("Act3"), On("After")}},
             {"Aft7", 1.8f, {Fade("Sector3Right")}},
             {"Aft8", 3.0f,
              {Sound("Pi6"), Off("Monitor_Before"), On("Monitor_After"), Off("Camera_Before"), On("Camera_After")}},
             {"Aft9", 2.0f, {Fade("Out6"), BlockerDown(), Rearm("World", "World2Ar2"), Rearm("AnteBtn", "AnteBtnAr3")}}};
  return r;
}();

// ------------------------------------------------------------------ the antenna buttons
// Four keys on the lower deck's console, powered by the antenna; the monitor above shows the
// signal bars they must show. Battery slot 2 beside them opens on battery 1.
const LockRow kAnteBtn = [] {
  LockRow r;
  r.name = "AnteBtn";
  r.clearFlag = "isClearAntenaBtn";
  r.step = 32;
  r.fields = {Obj("Before"), Obj("After"), Obj("Battery1")};
  r.start = "0000";
  r.answer = "3042";
  r.prerequisites = {"isClearAntena"};
  r.tapSound = "Pi";
  r.feedback = Feedback::Light;
  r.feedbackSeconds = 0.1f;
  // Battery 1 is the battery holder's: its rows decide whether it still stands in slot 2.
  r.resetLook = {Off("Battery1")};
  r.steps = {{"Aft1", 1.5f, {Glide("Battery2")}},
             {"Aft2", 2.3f, {Sound("OpenSeald"), Off("Before"), On("After"), On("Battery1"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

}  // namespace

const PuzzleRow& outside::SuitRow() { return kSuit; }
const PuzzleRow& outside::WrenchRow() { return kWrench; }
const ItemUseRow& outside::AntenaRow() { return kAntena; }

LR_LOCK(AnteBtn, kAnteBtn);
LR_ITEM_USE_TAP(Antena_Tap, kAntena);

// ------------------------------------------------------------------ Suit_Tap

LR_REGISTER(Suit_Tap);
LR_PUZZLE_ROW(Suit, kSuit);

Suit_Tap::Suit_Tap() : EventTap<TapCollider>(kSuit), back_(this) {}

void Suit_Tap::Awake() {
  EventTap<TapCollider>::Awake();
  // The suit's page, "Mid2", also when a quit cut it off and a continue shows it again.
  GameHooks().afterPage["Mid2"] = {"Out1", [this] { HidePanel(); }, this};
}

Suit_Tap::~Suit_Tap() {
  auto& after = GameHooks().afterPage;
  if (auto it = after.find("Mid2"); it != after.end() && it->second.owner == this) after.erase(it);
}

void Suit_Tap::OnTap() {
  TapCollider::OnTap();
  if (IsOmake()) return;
  Run({BlockerUp(), Fade("Suit"), Then("Aft1")});
}

void Suit_Tap::HidePanel() {
  if (lr::GameObject* p = Object("Panel")) p->SetActive(false);
}

void Suit_Tap::ResetSuit() { Run({On("Def"), Off("Panel")}); }

// ------------------------------------------------------------------ Wrench_Tap

// The tool case: opens on the wrench. No blocker and no follow-up.
class Wrench_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Wrench_Tap)
 public:
  Wrench_Tap() : EventTap<TapCollider>(kWrench) {}
  void OnTap() override {
    TapCollider::OnTap();
    if (IsOmake() || FlagOn("isClearWrench")) return;
    Success();
  }
};
LR_REGISTER(Wrench_Tap);
LR_PUZZLE_ROW(Wrench, kWrench);

// ------------------------------------------------------------------ Out_Tap

LR_REGISTER(Out_Tap);

Out_Tap::Out_Tap() {
  Step("Aft1", [this] {
    if (CameraManager::Instance) CameraManager::Instance->MoveCameraBlock(Position2);
    Invoke("Aft2", 1.21f);
  });
  Step("Aft2", [this] {
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition(Position2);
  });
}

// Scene fields (defaults): EnableCameraPositionName (""), Camera (the main camera, none),
// Idx (0: the outside view it leads to, 2 to 6 or 9), Position1, Position2 ("": set by the
// tap, the approach point and the view).
void Out_Tap::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("Camera", Camera);
  f.Field("Idx", Idx);
  f.Field("Position1", Position1);
  f.Field("Position2", Position2);
}

void Out_Tap::Awake() {
  TapCollider::Awake();
  if (!Camera) Warn(this, "field 'Camera' is not set; the move does nothing");
  if (!((Idx >= 2 && Idx <= 6) || Idx == 9)) Warn(this, "'Idx' must be 2 to 6 or 9");
}

void Out_Tap::OnTap() {
  TapCollider::OnTap();
  ShowBlocker(false);
  Position2 = "Out" + std::to_string(Idx);
  // "Out9" has no approach point of its own.
  Position1 = Idx == 9 ? Position2 : Position2 + "_Act";
  if (CameraManager::Instance && Camera) {
    const auto& rows = CameraManager::Instance->CameraPositionInfoes;
    if (auto it = rows.find(Position1); it != rows.end())
      lr::E().tweens.MoveTo(Camera, it->second.Position, kStraightSeconds);
  }
  Invoke("Aft1", 2.51f);
}
