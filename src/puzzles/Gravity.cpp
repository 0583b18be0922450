// The gravity board, its cells and the lever (see Gravity.h).
#include "puzzles/Gravity.h"

#include <cstdio>

#include "navigation/CameraManager.h"
#include "navigation/TapCameraMove.h"
#include "navigation/TapCollider.h"
#include "shell/FadeManager.h"
#include "state/GameData.h"

using namespace puzzle;

namespace {


// The lever's success differs from the family rule: the flag, the save and the step come
// first, when the board is tested; "Clear" sounds once the solved board has come down.
const PuzzleRow kGravity = [] {
  PuzzleRow r;
  r.name = "Gravity";
  r.clearFlag = "isClearGravity";
  r.step = 25;
  r.fields = {Objs("Levers"), Obj("Camera"), Obj("Before1"), Obj("Act1"), Obj("After1"),
              Obj("Before2"), Obj("Move"),   Obj("After2"),  RefTo("Gra", "Gravity_Judge")};
  r.resetLook = {Place("After1", gravity::kBoardUp), Place("Act1", gravity::kBoardDown),
                 Place("Move", gravity::kCoverShut), On("Before1"), Off("After1"), Off("Act1"), On("Before2"),
                 Off("After2")};
  r.solvedLook = {Off("Before1"), On("After1"), Place("After1", gravity::kSolvedDown), Off("Before2"),
                  On("After2"), Place("Move", gravity::kCoverOpen)};
  return r;
}();

}  // namespace

const PuzzleRow& gravity::GravityRow() { return kGravity; }

// ------------------------------------------------------------------ Gravity_Judge

LR_REGISTER(Gravity_Judge);

const std::map<std::string, Gravity_Judge::PositionClass>& Gravity_Judge::Table() {
  using gravity::kEndTime1, gravity::kEndTime2, gravity::kEndTime3;
  // "L" lines run toward +x (exits 11 to 13), "R" lines toward -z (exits 21 to 23).
  static const std::map<std::string, PositionClass> t = {
      {"L1", {{4, 6}, {}, false, 11, kEndTime1}},   {"L2", {{7}, {}, false, 12, kEndTime1}},
      {"L3", {{5, 8}, {}, false, 13, kEndTime1}},   {"L4", {{6}, {1}, false, 11, kEndTime2}},
      {"L5", {{8}, {3}, false, 13, kEndTime2}},     {"L6", {{}, {4, 1}, false, 11, kEndTime3}},
      {"L7", {{}, {2}, true, 12, kEndTime3}},       {"L8", {{}, {5, 3}, false, 13, kEndTime3}},
      {"R1", {{}, {2, 3}, false, 21, kEndTime3}},   {"R2", {{1}, {3}, false, 21, kEndTime2}},
      {"R3", {{2, 1}, {}, false, 21, kEndTime1}},   {"R4", {{}, {5}, true, 22, kEndTime3}},
      {"R5", {{4}, {}, false, 22, kEndTime1}},      {"R6", {{}, {7, 8}, false, 23, kEndTime3}},
      {"R7", {{6}, {8}, false, 23, kEndTime2}},     {"R8", {{7, 6}, {}, false, 23, kEndTime1}},
  };
  return t;
}

Gravity_Judge::Gravity_Judge() : Infos(Table()) {
  Step("Aft1", [this] {
    PlaySE("PutItem7");
    Tap(NextIdx, false, Sta0);
  });
  Step("Aft2", [] { HideBlocker(); });
}

void Gravity_Judge::Fields(lr::FieldVisitor& f) {
  f.Field("Status", Status);
  f.Field("Blocks", Blocks);
  f.Field("Sta0", Sta0);
  f.Field("Sta1", Sta1);
  f.Field("Sta2", Sta2);
  f.Field("NextIdx", NextIdx);
  f.Field("PositionKeys", PositionKeys);
  f.Field("PositionInfo", PositionInfo);
  f.Field("PositionBefore", PositionBefore);
}

void Gravity_Judge::Awake() {
  if (Blocks.size() != 9) Warn(this, "'Blocks' needs nine entries (entry 0 unused, blocks 1 to 8)");
  if (PositionInfo.size() != PositionKeys.size() || PositionBefore.size() != PositionKeys.size())
    Warn(this, "'PositionKeys', 'PositionInfo' and 'PositionBefore' need one entry each per key");
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 21, 22, 23})
    if (!Raised(k)) Warn(this, "no position for key " + std::to_string(k));
}

const lr::vec3* Gravity_Judge::Raised(int key) const {
  for (size_t i = 0; i < PositionKeys.size() && i < PositionInfo.size(); ++i)
    if (PositionKeys[i] == key) return &PositionInfo[i];
  return nullptr;
}

const lr::vec3* Gravity_Judge::Lowered(int key) const {
  for (size_t i = 0; i < PositionKeys.size() && i < PositionBefore.size(); ++i)
    if (PositionKeys[i] == key) return &PositionBefore[i];
  return nullptr;
}

void Gravity_Judge::Tap(int Idx, bool isTap, int NextSta) {
  ShowBlocker(false);
  Sta0 = DigitAt(Status, Idx);
  const std::string key = (TapTarget::CurrentView().find("Left") != std::string::npos ? "L" : "R") + std::to_string(Idx);
  auto it = Infos.find(key);
  if (it == Infos.end() || Sta0 < 0) {
    // Only a damaged scene (a cell outside 1 to 8) gets here.
    HideBlocker();
    return;
  }
  const PositionClass& info = it->second;
  if (isTap) {
    // A block with another one in front of it cannot be pushed.
    Sta1 = Sta2 = 0;
    if (!info.SentoArr.empty()) {
      Sta1 = DigitAt(Status, info.SentoArr[0]);
      if (Sta1 != 0) return HideBlocker();
    }
    if (info.SentoArr.size() == 2) {
      Sta2 = DigitAt(Status, info.SentoArr[1]);
      if (Sta2 != 0) return HideBlocker();
    }
  }
  Sta1 = Sta2 = NextIdx = 0;
  if (!info.UshiroArr.empty()) Sta1 = DigitAt(Status, info.UshiroArr[0]);
  if (info.UshiroArr.size() == 2) Sta2 = DigitAt(Status, info.UshiroArr[1]);
  Status = WithDigit(Status, Idx, NextSta);

  int target = info.EndPotisionKey;
  float time = info.EndTime;
  if (Sta1 != 0) {
    NextIdx = info.UshiroArr[0];
    target = NextIdx;
    time = info.Hanuke ? gravity::kTime2 : gravity::kTime1;
  } else if (Sta2 != 0) {
    NextIdx = info.UshiroArr[1];
    target = NextIdx;
    time = gravity::kTime2;
  }
  lr::GameObject* block = size_t(Sta0) < Blocks.size() ? Blocks[size_t(Sta0)] : nullptr;
  if (const lr::vec3* to = Raised(target); block && to) lr::E().tweens.MoveTo(block, *to, time);
  if (NextIdx != 0) Invoke("Aft1", time - gravity::kHandOver);
  else Invoke("Aft2", time - gravity::kEndEarly);
}

void Gravity_Judge::Reset() {
  Status = gravity::kStart;
  for (size_t k = 1; k <= 8 && k < Blocks.size(); ++k)
    if (const lr::vec3* at = Lowered(int(k)); at && Blocks[k]) Blocks[k]->SetWorldPosition(*at);
}

// ------------------------------------------------------------------ Gravity_Tap

LR_REGISTER(Gravity_Tap);

void Gravity_Tap::Fields(lr::FieldVisitor& f) {
  f.Field("EnableCameraPositionName", EnableCameraPositionName);
  f.Field("Idx", Idx);
  lr::FieldRef(f, "JudgeClass", JudgeClass);
}

void Gravity_Tap::Awake() {
  if (!gameObject->collider) Warn(this, "no collider; the cell cannot be tapped");
  if (!JudgeClass) Warn(this, "field 'JudgeClass' is not set; taps do nothing");
  if (EnableCameraPositionName.find(';') == std::string::npos)
    Warn(this, "'EnableCameraPositionName' names one viewpoint; a cell needs both raised views");
  Gate();
}

void Gravity_Tap::Gate() {
  if (!gameObject->collider) return;
  gameObject->collider->enabled = false;
  // A single name never enables a cell: only a list (both raised views) does.
  if (EnableCameraPositionName.find(';') == std::string::npos || !JudgeClass) return;
  const std::string view = TapTarget::CurrentView();
  size_t from = 0;
  while (from <= EnableCameraPositionName.size()) {
    size_t to = EnableCameraPositionName.find(';', from);
    if (to == std::string::npos) to = EnableCameraPositionName.size();
    if (EnableCameraPositionName.compare(from, to - from, view) == 0 && !view.empty()) {
      const int d = DigitAt(JudgeClass->Status, Idx);
      gameObject->collider->enabled = d > 0;
      return;
    }
    from = to + 1;
  }
}

void Gravity_Tap::OnTap() {
  if (IsOmake() || !JudgeClass) return;
  JudgeClass->Tap(Idx, true, 0);
}

// ------------------------------------------------------------------ Lever_Tap

LR_REGISTER(Lever_Tap);
LR_PUZZLE_ROW(Gravity, kGravity);

Lever_Tap::Lever_Tap() : EventTap<TapCollider>(kGravity) {
  // Raising: the board lifts with the camera, then the view from above.
  Step("Aft1", [this] {
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Sector3SemiLeft");
    Run({Off("Before1"), On("Act1")});
    Invoke("Aft2", 1.5f);
  });
  Step("Aft2", [this] {
    Move("Camera", gravity::kCameraHigh, 3.0f);
    Move("Act1", gravity::kBoardUp, 3.0f);
    Invoke("Aft3", 3.1f);
  });
  Step("Aft3", [] {
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Sector3SemiLeft_Air");
    HideBlocker();
  });
  // Lowering: the layout is tested first.
  Step("Aft10", [this] {
    Gravity_Judge* g = Gra();
    const bool solved = g && g->Status == gravity::kSolved;
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Sector3SemiLeft_Air");
    if (solved) {
      Run({Off("Act1"), On("After1")});
      Invoke("Aft11", 1.5f);
      SetFlagAndSave("isClearGravity");
      SendStep(25);
    } else {
      Invoke("Aft18", 1.5f);
    }
  });
  Step("Aft18", [this] {
    Move("Camera", gravity::kCameraLow, 3.0f);
    Move("Act1", gravity::kBoardDown, 3.0f);
    Invoke("Aft19", 3.8f);
  });
  Step("Aft19", [this] {
    if (FadeManager::Instance) FadeManager::Instance->FadeChangePositon({"Sector3SemiLeft"});
    Invoke("Aft20", 1.0f);
  });
  Step("Aft20", [this] {
    Run({On("Before1"), Off("Act1")});
    if (Gravity_Judge* g = Gra()) g->Reset();
    HideBlocker();
  });
  // Solved: the board comes down in its solved look, then the capsule opens.
  Step("Aft11", [this] {
    Move("Camera", gravity::kCameraLow, 3.0f);
    Move("After1", gravity::kSolvedDown, 3.0f);
    Invoke("Aft12", 4.3f);
    HideBlocker();
  });
  Step("Aft12", [this] {
    ShowBlocker(true);
    PlaySE("Clear");
    Invoke("Aft14", 1.5f);
  });
  Step("Aft14", [this] {
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Suit");
    Run({Off("Before2"), On("After2")});
    Invoke("Aft15", 1.5f);
  });
  Step("Aft15", [this] {
    PlaySE("TireLock");
    Move("Move", gravity::kCoverUnlatched, 0.3f);
    Invoke("Aft16", 1.0f);
  });
  Step("Aft16", [this] {
    PlaySE("SlideDoor4");
    Move("Move", gravity::kCoverLifted, 1.5f);
    Invoke("Aft17", 2.8f);
  });
  Step("Aft17", [] {
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Sector3SemiLeft");
    HideBlocker();
  });
}

void Lever_Tap::Fields(lr::FieldVisitor& f) {
  EventTap<TapCollider>::Fields(f);
  f.Field("Status", Status);
}

Gravity_Judge* Lever_Tap::Gra() const { return dynamic_cast<Gravity_Judge*>(RefField("Gra")); }

void Lever_Tap::Move(const char* field, lr::vec3 to, float seconds) {
  if (lr::GameObject* g = Object(field)) lr::E().tweens.MoveTo(g, to, seconds);
}

void Lever_Tap::ShowLever(int status) {
  const auto& levers = Objects("Levers");
  for (size_t i = 0; i < levers.size() && i < 2; ++i)
    if (levers[i]) levers[i]->SetActive(int(i) == status);
}

void Lever_Tap::OnTap() {
  TapCollider::OnTap();
  if (IsOmake() || FlagOn("isClearGravity")) return;
  ShowBlocker(true);
  PlaySE("OpenShelf3");
  if (Status == 1) {
    ShowLever(0);
    Invoke("Aft10", 1.5f);
    Status = 0;
  } else {
    ShowLever(1);
    Invoke("Aft1", 1.5f);
    Status = 1;
  }
}

void Lever_Tap::ResetLook() {
  ShowLever(0);
  PuzzleCore::ResetLook();
  if (Status == 1) {
    if (Gravity_Judge* g = Gra()) g->Reset();
    Status = 0;
  }
}


// ------------------------------------------------------------------ FlagCameraMove

// A passage that opens with a puzzle: a camera move that answers only once the flag is set
// (the way into the hall through the mecha door, seen shut across sector 3 before).
class FlagCameraMove : public TapCameraMove {
  LR_BEHAVIOUR(FlagCameraMove)
 public:
  std::string RequiredFlag;
  void Fields(lr::FieldVisitor& f) override {
    TapCameraMove::Fields(f);
    f.Field("RequiredFlag", RequiredFlag);
  }
  void Awake() override {
    TapCameraMove::Awake();
    if (!GameData::HasFlag(RequiredFlag)) Warn(this, "'RequiredFlag' names no flag of the record");
  }
  void OnTap() override {
    if (FlagOn(RequiredFlag) || IsOmake()) TapCameraMove::OnTap();
  }
};
LR_REGISTER(FlagCameraMove);
