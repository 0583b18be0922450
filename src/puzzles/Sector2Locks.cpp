// Sector 2's locks: the three window buttons that power the star dial (WindowBtn), the star
// dial itself (Mars), the five buttons behind the little door by the hexagon panel (DoorBtn),
// the seven hexagon switches (Hexa), and PC 2's two keypads: the code the dark hexagons show
// (HexaBtn) and the camera module's number read off the roof through the mast camera
// (CameraBtn).
#include <cstdio>

#include "navigation/BackUndo.h"
#include "navigation/CameraManager.h"
#include "puzzles/Sector2.h"
#include "shell/FadeManager.h"

using namespace puzzle;

namespace {

// The star dial starts from rest once it has power, so the star's angle and its position agree.
Op ResetStarDial() {
  return Call([](PuzzleCore& c) {
    if (auto* m = dynamic_cast<Mars_Judge*>(c.JudgeField("Mars"))) m->ResetDial();
  });
}

const LockRow kWindowBtn = [] {
  LockRow r;
  r.name = "WindowBtn";
  r.clearFlag = "isClearWindowBtn";
  r.step = 15;
  r.fields = {Obj("After"), JudgeOf("Mars", "Mars")};
  r.start = "000";
  r.answer = "202";
  r.tapSound = "Pi";
  r.feedback = Feedback::Light;
  r.feedbackSeconds = 0.2f;
  r.steps = {{"Aft1", 1.5f, {Sound("Pi6"), On("After"), BlockerDown(), ResetStarDial()}}};
  return r;
}();

const LockRow kDoorBtn = [] {
  LockRow r;
  r.name = "DoorBtn";
  r.clearFlag = "isClearDoorBtn";
  r.step = 17;
  r.fields = {Obj("Before"), Obj("After"), JudgeOf("Hexa", "Hexa"), TapOf("HexaAr0", "Hexa")};
  r.start = "00000";
  r.answer = "12345";
  r.sequence = true;
  r.tapSound = "TapButton";
  r.feedback = Feedback::DeepPush;
  // Switches left dark before the panel had power would solve it at once: one is lit again.
  r.atSuccess = {Rearm("Hexa", "HexaAr0")};
  r.steps = {{"Aft1", 1.5f, {Glide("Hexa")}},
             {"Aft2", 2.3f, {Sound("Pi6"), Off("Before"), On("After")}},
             {"Aft3", 1.5f, {View("DoorBtn"), BlockerDown()}}};
  return r;
}();

const LockRow kHexa = [] {
  LockRow r;
  r.name = "Hexa";
  r.clearFlag = "isClearHexa";
  r.step = 18;
  r.fields = {Obj("Before"), Obj("After"), JudgeOf("HexaBtn", "HexaBtn"), TapOf("HexaBtnAr3", "HexaBtn")};
  r.start = "5120434";
  r.resetStatus = "5120454";
  r.answer = "0000000";
  r.prerequisites = {"isClearDoorBtn"};
  r.tapSound = "Switch";
  r.feedback = Feedback::None;
  r.steps = {{"Aft1", 1.5f, {Sound("Pi6"), Off("Before"), On("After"), BlockerDown(), Rearm("HexaBtn", "HexaBtnAr3")}}};
  SignsNoPower(r);
  return r;
}();

const LockRow kHexaBtn = [] {
  LockRow r;
  r.name = "HexaBtn";
  r.clearFlag = "isClearHexaBtn";
  r.step = 19;
  r.fields = {Obj("After")};
  r.start = "0000";
  r.answer = "7364";
  r.prerequisites = {"isClearHexa"};
  r.tapSound = "Pi";
  r.feedback = Feedback::Light;
  r.feedbackSeconds = 0.1f;
  r.steps = {{"Aft1", 1.5f, {View("PC2Area")}}, {"Aft2", 1.5f, {Sound("Pi6"), On("After"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

const LockRow kCameraBtn = [] {
  LockRow r;
  r.name = "CameraBtn";
  r.clearFlag = "isClearCameraBtn";
  r.step = 20;
  r.fields = {Obj("Before"), Obj("After"), Obj("Block2")};
  r.reveal = "Block2";
  r.start = "0000";
  r.answer = "1021";
  r.prerequisites = {"isClearCamera"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.steps = {{"Aft1", 1.5f, {Sound("Slide1"), Off("Before"), On("After"), On("Block2"), BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

// The star dial's success: glide to the console, block 1 rises out of it.
const LockRow kMars = [] {
  LockRow r;
  r.name = "Mars";
  r.clearFlag = "isClearMars";
  r.step = 16;
  r.fields = {Objs("Switchs"), Obj("Star"), Obj("Block1")};
  r.reveal = "Block1";
  // At rest: the star pointing at the first planet, direction +1, block 1 sunk in the console.
  r.resetLook = {Place("Block1", Mark{"Block1Sunk"}), Call([](PuzzleCore& c) {
                   if (auto* m = dynamic_cast<Mars_Judge*>(&c)) m->ResetDial();
                 })};
  r.solvedLook = {Place("Block1", Mark{"Block1Raised"}), Call([](PuzzleCore& c) {
                    if (auto* m = dynamic_cast<Mars_Judge*>(&c)) m->ShowSolvedDial();
                  })};
  r.start = "0000";
  r.answer = "0412";
  r.prerequisites = {"isClearWindowBtn"};
  r.steps = {{"Aft9", 1.3f, {Glide("Mars_After")}},
             {"Aft10", 2.3f, {View("Mars_After"), On("Block1"), MoveTo("Block1", Mark{"Block1Raised"}, 2.0f)}},
             {"Aft11", 2.1f, {BlockerDown()}}};
  SignsNoPower(r);
  return r;
}();

constexpr float kToDial = 0.7f;  // the camera settles on the dial before the star turns

// The camera on PC 2: the view from the mast camera with its viewfinder; the camera-button
// lock is re-armed once the player has looked (its answer is painted on a roof out there).
const PuzzleRow kCamera = [] {
  PuzzleRow r;
  r.name = "Camera";
  r.clearFlag = "isClearCamera";
  r.step = 0;  // looking through the camera is not a solved puzzle
  r.fields = {Obj("Panel"), JudgeOf("CameraBtn", "CameraBtn"), TapOf("CameraBtnAr3", "CameraBtn")};
  r.order = 19.5;  // after PC 2's hexagon keypad, before its camera keypad
  r.success = {Fade("CameraRight"), First(), SetFlag(), SaveRecord()};
  r.resetLook = {Off("Panel")};
  r.steps = {{"Aft1", 1.0f, {On("Panel")}}, {"Aft2", 1.0f, {Rearm("CameraBtn", "CameraBtnAr3")}}};
  return r;
}();

}  // namespace

LR_LOCK(WindowBtn, kWindowBtn);
LR_LOCK(DoorBtn, kDoorBtn);
LR_LOCK(Hexa, kHexa);
LR_LOCK(HexaBtn, kHexaBtn);
LR_LOCK(CameraBtn, kCameraBtn);

const PuzzleRow& sector2::CameraRow() { return kCamera; }

LR_PUZZLE_ROW(Camera, kCamera);

// Replays on every tap (no own-flag guard): the fade, the viewfinder and the re-arm. The
// viewfinder goes when the player backs out of either camera view.
class Camera_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Camera_Tap)
 public:
  Camera_Tap() : EventTap<TapCollider>(kCamera), right_(this, "CameraRight"), left_(this, "CameraLeft") {}
  void OnTap() override {
    TapCollider::OnTap();
    if (IsOmake()) return;
    Success();
  }
  void ResetPanel() {
    if (lr::GameObject* p = Object("Panel")) p->SetActive(false);
  }

 private:
  struct PanelOff : BackUndo {
    PanelOff(Camera_Tap* t, std::string v) : tap(t), view(std::move(v)) {}
    std::string BackViewpoint() const override { return view; }
    void UndoOnBack() override { tap->ResetPanel(); }
    Camera_Tap* tap;
    std::string view;
  };
  PanelOff right_, left_;
};
LR_REGISTER(Camera_Tap);

// ------------------------------------------------------------------ the star dial

static LockRegistrar lr_lock_Mars("Mars", kMars, __FILE_NAME__);
LR_REGISTER(Mars_Judge);

Mars_Judge::Mars_Judge() : LockJudge(kMars) {
  Step("Aft1", [this] {
    if (lr::GameObject* star = Object("Star"))
      lr::E().tweens.RotateTo(star, {0, 0, float(Switch * Idx * 60)}, float(Idx), lr::RotateMode::AddLocalAxes);
    Invoke("Judge", float(Idx) + 1.0f);
  });
  Step("Judge", [this] { Judge(); });
  Step("Aft5", [this] {
    ResetDial();
    HideBlocker();
  });
}

// Scene fields (defaults): Status ("0000"), Position (0: sixths from the Earth), Switch (1:
// clockwise; -1 the other way), the row's declared fields (Switchs: the two direction
// faces; Star; Block1, with its markers Block1Sunk and Block1Raised beside it), Idx (0: the
// turn in progress). The star's rest angle is the scene's.
void Mars_Judge::Fields(lr::FieldVisitor& f) {
  f.Field("Status", Status);
  f.Field("Position", Position);
  f.Field("Switch", Switch);
  VisitDeclared(f);
  f.Field("Idx", Idx);
}

void Mars_Judge::Awake() {
  LockJudge::Awake();
  if (lr::GameObject* star = Object("Star")) starRest_ = star->localEuler();
  if (Objects("Switchs").size() != 2)
    Warn(this, "'Switchs' needs two objects (direction + and -)");
}

void Mars_Judge::TapSwitch() {
  const auto& sw = Objects("Switchs");
  auto show = [&](size_t i, bool on) {
    if (i < sw.size() && sw[i]) sw[i]->SetActive(on);
  };
  Switch = Switch == 1 ? -1 : 1;
  show(0, Switch == 1);
  show(1, Switch == -1);
  HideBlocker();
}

void Mars_Judge::TapBtn(int idx) {
  Idx = idx;
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("MarsArea");
  Invoke("Aft1", kToDial);
}

void Mars_Judge::TapReset() {
  if (FadeManager::Instance) FadeManager::Instance->FadeChangePositon({"MarsArea"});
  Invoke("Aft5", 1.0f);
}

void Mars_Judge::Judge() {
  // The star has turned by Idx sixths from `position`; the status keeps the last four places.
  auto turn = [this](int& position, std::string& status) {
    // One full turn of correction at most: turns of up to six sixths either way stay in 0..5.
    int a = position + Switch * Idx;
    if (a > 5) a -= 6;
    if (a < 0) a += 6;
    position = a;
    status = status.substr(status.empty() ? 0 : 1) + std::to_string(position);
  };
  if (FlagOn("isClearWindowBtn")) {
    turn(Position, Status);
    if (Matches(Status)) {
      Success();
      return;
    }
  } else {
    turn(unpoweredPosition_, unpoweredStatus_);
    SignNoPower(unpoweredStatus_);
  }
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("MarsBtn");
  HideBlocker();
}

void Mars_Judge::ResetDial() {
  Status = unpoweredStatus_ = "0000";
  Position = unpoweredPosition_ = 0;
  Switch = 1;
  const auto& sw = Objects("Switchs");
  if (sw.size() > 0 && sw[0]) sw[0]->SetActive(true);
  if (sw.size() > 1 && sw[1]) sw[1]->SetActive(false);
  if (lr::GameObject* star = Object("Star")) star->SetLocalEuler(starRest_);
}

void Mars_Judge::ShowSolvedDial() {
  ResetDial();
  Status = lock().answer;
  Position = DigitAt(Status, int(Status.size()) - 1);
  if (lr::GameObject* star = Object("Star"))
    star->SetLocalRotation(star->localRotation() * lr::EulerToQuat({0, 0, float(Position * 60)}));
}

// The dial's buttons: Idx 0 the direction switch, 9 the reset, any other a turn by that
// many sixths.
class Mars_Tap : public TapCollider {
  LR_BEHAVIOUR(Mars_Tap)
 public:
  int Idx = 0;
  Mars_Judge* JudgeClass = nullptr;

  Mars_Tap() {
    Step("AfterPush", [this] { Push(0.005f), look_.Release(); });
    Step("AfterPush2", [this] {
      if (JudgeClass) JudgeClass->TapBtn(Idx);
    });
    Step("AfterPush3", [this] {
      if (JudgeClass) JudgeClass->TapReset();
    });
  }
  // Scene fields (defaults): EnableCameraPositionName (""), Idx (0: 0 the direction switch, 9
  // the reset, 1 to 3 a turn by that many sixths), JudgeClass (the Mars_Judge, none).
  void Fields(lr::FieldVisitor& f) override {
    TapCollider::Fields(f);
    f.Field("Idx", Idx);
    lr::FieldRef(f, "JudgeClass", JudgeClass);
  }
  void Awake() override {
    TapCollider::Awake();
    if (!JudgeClass)
      std::fprintf(stderr, "puzzles: object '%s': Mars_Tap: field 'JudgeClass' is not set; taps do nothing\n",
                   gameObject ? gameObject->Path().c_str() : "?");
  }
  void OnTap() override {
    TapCollider::OnTap();
    if (IsOmake() || FlagOn("isClearMars") || !JudgeClass) return;
    ShowBlocker(false);
    if (Idx == 0) {
      PlaySE("Switch");
      JudgeClass->TapSwitch();
      return;
    }
    PlaySE("TapButton");
    Push(-0.005f);
    look_.Press(gameObject);
    Invoke("AfterPush", kPressSeconds);
    Invoke(Idx == 9 ? "AfterPush3" : "AfterPush2", 0.6f);
  }

 private:
  void Push(float dz) {
    gameObject->SetWorldPosition(gameObject->WorldPosition() + gameObject->WorldRotation() * lr::vec3(0, 0, dz));
  }
  PressedLook look_;
};
LR_REGISTER(Mars_Tap);
