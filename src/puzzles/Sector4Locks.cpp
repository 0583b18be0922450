// Sector 4: the four valve handles (their plate's flow arrows), the hologram buttons beside
// battery slot 3 (the hologram the valves switch on shows their shapes), and the ring device
// on the north wall whose three rings turn a quarter per tap and give up battery 3.
#include "puzzles/PuzzleMechanics.h"

using namespace puzzle;

namespace {

// The quarter turns the continue shows on a solved device (one of the accepted poses).
constexpr const char* kRingSolvedPose = "012";

const LockRow kHandle = [] {
  LockRow r;
  r.name = "Handle";
  r.clearFlag = "isClearHandle";
  r.step = 36;
  r.fields = {Obj("Before"), Obj("After1"), Obj("After2"), JudgeOf("Horo", "HoroBtn"), TapOf("HoroAr4", "HoroBtn"),
              JudgeOf("Ring", "Ring"), TapOf("RingAr1", "Ring")};
  r.start = "0000";
  r.answer = "3132";
  r.tapSound = "Valve";
  r.feedback = Feedback::None;
  r.resetLook = {Off("After1"), Off("After2")};
  r.solvedLook = {On("After1"), On("After2")};
  r.steps = {{"Aft1", 1.5f, {View("Horo")}},
             {"Aft2", 1.5f, {Sound("OpenSeald"), On("After1")}},
             {"Aft3", 1.5f, {Glide("HandleHint")}},
             {"Aft4", 2.3f, {Sound("Pi6"), Off("Before"), On("After2")}},
             {"Aft5", 1.5f, {View("Sector4Right"), BlockerDown(), Rearm("Horo", "HoroAr4"), Rearm("Ring", "RingAr1")}}};
  return r;
}();

const LockRow kHoroBtn = [] {
  LockRow r;
  r.name = "HoroBtn";
  r.clearFlag = "isClearHoroBtn";
  r.step = 37;
  r.fields = {Obj("Before"), Obj("After"), Obj("Battery2")};
  r.start = "00000";
  r.answer = "23123";
  r.prerequisites = {"isClearHandle"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  // Battery 2 is the battery holder's: its rows decide whether it still stands in slot 3.
  r.resetLook = {Off("Battery2")};
  r.steps = {{"Aft1", 1.5f, {View("Battery3")}},
             {"Aft2", 1.5f, {Sound("OpenSeald"), Off("Before"), On("After"), On("Battery2"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

// The rings: ring 0 at 0 or 1 quarter, ring 1 at 1 or 3, ring 2 at 2 (a half-turned ring
// looks the same where its mark is symmetric).
const LockRow kRing = [] {
  LockRow r;
  r.name = "Ring";
  r.clearFlag = "isClearRingStar";
  r.step = 38;
  r.fields = {Obj("Battery3")};
  r.reveal = "Battery3";
  r.start = "000";
  r.matches = [](const std::string& s) { return s == "112" || s == "132" || s == "032" || s == "012"; };
  r.prerequisites = {"isClearHandle"};
  // Battery 3's places are the markers Battery3Rest and Battery3Out beside it.
  r.resetLook = PlaceAt("Battery3", Mark{"Battery3Rest"});
  r.solvedLook = PlaceAt("Battery3", Mark{"Battery3Out"});
  r.solvedLook.push_back(Call([](PuzzleCore& c) {
    if (auto* j = dynamic_cast<LockJudge*>(&c)) {
      j->ResetTo(kRingSolvedPose, j->Taps());  // the quarter marks of the solved pose
      for (DialTapCore* t : j->Taps()) t->Turned(DigitAt(kRingSolvedPose, t->Idx));
    }
  }));
  r.steps = {{"Aft1", 1.5f, {Glide("RingStar_After")}},
             {"Aft2", 2.3f,
              {On("Battery3"), MoveTo("Battery3", Mark{"Battery3Out"}, 2.0f),
               TurnTo("Battery3", Mark{"Battery3Out"}, 2.0f, lr::RotateMode::ShortWay)}},
             {"Aft3", 2.0f, {BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

}  // namespace

LR_LOCK(Handle, kHandle);
LR_LOCK(HoroBtn, kHoroBtn);
LR_LOCK_JUDGE(Ring, kRing);

// A ring: each tap turns it a quarter about its own axis (ring 0 about z, the others about y)
// in 1.4 s, with no sound; the judge looks once it has settled. Its state objects are the
// quarter marks lit on the base. Its rest angle is the scene's; digit d is d quarters on.
class Ring_Tap : public DialTap<TapCollider> {
  LR_BEHAVIOUR(Ring_Tap)
 public:
  static constexpr float kTurnSeconds = 1.4f, kSettleSeconds = 1.6f;

  Ring_Tap() : DialTap<TapCollider>(kRing) {}
  void Awake() override {
    DialTap<TapCollider>::Awake();
    restEuler_ = gameObject->localEuler();
    rest_ = gameObject->localRotation();
  }
  // The step "AfterPush": the turn has settled.
  void AfterPress() override {
    HideBlocker();
    if (JudgeClass) JudgeClass->Judge();
  }
  void Tapped() override {
    if (Inert() || !JudgeClass) return;
    const int d = DigitAt(JudgeClass->Status, Idx);
    const int n = JudgeClass->Advance(Idx, 4);
    if (n < 0) return;
    ShowBlocker(false);
    SetState(d, false);
    SetState(n, true);
    lr::E().tweens.RotateTo(gameObject, Axis() * 90.0f, kTurnSeconds, lr::RotateMode::AddLocalAxes);
    Invoke("AfterPush", kSettleSeconds);
  }
  // At once to `digit` quarters from rest (the re-arm, the continue of a solved device).
  void Turned(int digit) override {
    if (digit <= 0) gameObject->SetLocalEuler(restEuler_);
    else gameObject->SetLocalRotation(rest_ * lr::EulerToQuat(Axis() * (90.0f * float(digit))));
  }
  void ResetParts() override { Turned(0); }

 private:
  lr::vec3 Axis() const { return Idx == 0 ? lr::vec3(0, 0, 1) : lr::vec3(0, 1, 0); }
  lr::vec3 restEuler_{0};
  lr::quat rest_{1, 0, 0, 0};
};
LR_REGISTER(Ring_Tap);
