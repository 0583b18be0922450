// The gravity board, its cells and the lever (see Gravity.h).
#include "puzzles/Gravity.h"

#include <cstdio>

#include "navigation/TapCameraMove.h"
#include "navigation/TapCollider.h"
#include "state/GameData.h"

using namespace puzzle;

namespace {


// The lever's success differs from the family rule: the flag, the save and the step come
// first, when the board is tested; "Clear" sounds once the solved board has come down.
// Three chains: raising (Aft1-Aft3), the solved board coming down and the capsule opening
// (Aft11-Aft17), and an unsolved board coming down and put back (Aft18-Aft20); Aft10 tests.
const PuzzleRow kGravity = [] {
  PuzzleRow r;
  r.name = "Gravity";
  r.clearFlag = "isClearGravity";
  r.step = 25;
  r.fields = {Objs("Levers"), Obj("Camera"), Obj("Before1"), Obj("Act1"), Obj("After1"),
              Obj("Before2"), Obj("Move"),   Obj("After2"),  RefTo("Gra", "Gravity_Judge")};
  r.resetLook = {Place("After1", Mark{"BoardUp"}), Place("Act1", Mark{"BoardDown"}), Place("Move", Mark{"CoverShut"}),
                 On("Before1"), Off("After1"), Off("Act1"), On("Before2"), Off("After2")};
  r.solvedLook = {Off("Before1"), On("After1"), Place("After1", Mark{"SolvedDown"}), Off("Before2"), On("After2"),
                  Place("Move", Mark{"CoverOpen"})};
  r.steps = {
      // Raising: the board lifts with the camera, then the view from above.
      {"Aft1", 1.5f, {View("Sector3SemiLeft"), Off("Before1"), On("Act1")}},
      {"Aft2", 1.5f, {MoveToView("Camera", "Sector3SemiLeft_Air", 3.0f), MoveTo("Act1", Mark{"BoardUp"}, 3.0f)}},
      {"Aft3", 3.1f, {View("Sector3SemiLeft_Air"), BlockerDown()}, kEndsChain},
      // Lowering: the layout is tested first.
      {"Aft10", 1.5f,
       {View("Sector3SemiLeft_Air"), Call([](PuzzleCore& c) {
          auto* g = dynamic_cast<Gravity_Judge*>(c.RefField("Gra"));
          if (g && g->Status == gravity::kSolved)
            c.Run({Off("Act1"), On("After1"), Then("Aft11"), SetFlag(), SaveRecord(), LogStep()});
          else
            c.Run(Then("Aft18"));
        })},
       kEndsChain},
      // Solved: the board comes down in its solved look, then the capsule opens.
      {"Aft11", 1.5f,
       {MoveToView("Camera", "Sector3SemiLeft", 3.0f), MoveTo("After1", Mark{"SolvedDown"}, 3.0f), BlockerDown()}},
      {"Aft12", 4.3f, {BlockerUp(), Sound("Clear")}},
      {"Aft14", 1.5f, {View("Suit"), Off("Before2"), On("After2")}},
      {"Aft15", 1.5f, {Sound("TireLock"), MoveTo("Move", Mark{"CoverUnlatched"}, 0.3f)}},
      {"Aft16", 1.0f, {Sound("SlideDoor4"), MoveTo("Move", Mark{"CoverLifted"}, 1.5f)}},
      {"Aft17", 2.8f, {View("Sector3SemiLeft"), BlockerDown()}, kEndsChain},
      // Not solved: down again, and every block back at its cell behind a fade.
      {"Aft18", 1.5f, {MoveToView("Camera", "Sector3SemiLeft", 3.0f), MoveTo("Act1", Mark{"BoardDown"}, 3.0f)}},
      {"Aft19", 3.8f, {Fade("Sector3SemiLeft")}},
      {"Aft20", 1.0f,
       {On("Before1"), Off("Act1"), Call([](PuzzleCore& c) {
          if (auto* g = dynamic_cast<Gravity_Judge*>(c.RefField("Gra"))) g->Reset();
        }),
        BlockerDown()},
       kEndsChain}};
  return r;
}();

}  // namespace

const PuzzleRow& gravity::GravityRow() { return kGravity; }

const std::map<std::string, gravity::Line>& gravity::MovementTable() {
  static const std::map<std::string, Line> t = [] {
    // The grid's lines as each view pushes along them, nearest the viewer first; 0 is the
    // missing centre.
    struct Side {
      const char* key;
      int lines[3][3];
      int exits[3];
    };
    const Side sides[2] = {{"L", {{6, 4, 1}, {7, 0, 2}, {8, 5, 3}}, {11, 12, 13}},
                           {"R", {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}}, {21, 22, 23}}};
    const float exitTimes[3] = {kEndTime3, kEndTime2, kEndTime1};  // by the place on the line
    std::map<std::string, Line> out;
    for (const Side& side : sides)
      for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 3; ++i) {
          const int cell = side.lines[l][i];
          if (cell == 0) continue;
          Line line;
          for (int k = i - 1; k >= 0; --k)
            if (side.lines[l][k]) line.front.push_back(side.lines[l][k]);
          for (int k = i + 1; k < 3; ++k)
            if (side.lines[l][k]) line.behind.push_back(side.lines[l][k]);
          line.crossesCentre = i + 1 < 3 && side.lines[l][i + 1] == 0 && !line.behind.empty();
          line.exit = side.exits[l];
          line.exitTime = exitTimes[i];
          out[side.key + std::to_string(cell)] = line;
        }
    return out;
  }();
  return t;
}

// ------------------------------------------------------------------ Gravity_Judge

LR_REGISTER(Gravity_Judge);

Gravity_Judge::Gravity_Judge() {
  Step("Aft1", [this] {
    PlaySE("PutItem7");
    Tap(NextCell, false, Pushed);
  });
  Step("Aft2", [] { HideBlocker(); });
}

// Scene fields (defaults): see Gravity.h above the class.
void Gravity_Judge::Fields(lr::FieldVisitor& f) {
  f.Field("Status", Status);
  f.Field("Blocks", Blocks);
  f.Field("Sta0", Pushed);
  f.Field("Sta1", Behind1);
  f.Field("Sta2", Behind2);
  f.Field("NextIdx", NextCell);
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

void Gravity_Judge::Tap(int cell, bool isTap, int taking) {
  ShowBlocker(false);
  Pushed = DigitAt(Status, cell);
  const std::string key = (TapTarget::CurrentView().find("Left") != std::string::npos ? "L" : "R") + std::to_string(cell);
  const auto& table = gravity::MovementTable();
  auto it = table.find(key);
  if (it == table.end() || Pushed < 0) {
    // Only a damaged scene (a cell outside 1 to 8) gets here.
    HideBlocker();
    return;
  }
  const gravity::Line& line = it->second;
  if (isTap) {
    // A block with another one in front of it cannot be pushed.
    for (size_t k = 0; k < line.front.size() && k < 2; ++k)
      if (DigitAt(Status, line.front[k]) != 0) return HideBlocker();
  }
  Behind1 = Behind2 = NextCell = 0;
  if (!line.behind.empty()) Behind1 = DigitAt(Status, line.behind[0]);
  if (line.behind.size() == 2) Behind2 = DigitAt(Status, line.behind[1]);
  Status = WithDigit(Status, cell, taking);

  int target = line.exit;
  float time = line.exitTime;
  if (Behind1 != 0) {
    NextCell = line.behind[0];
    target = NextCell;
    time = line.crossesCentre ? gravity::kTime2 : gravity::kTime1;
  } else if (Behind2 != 0) {
    NextCell = line.behind[1];
    target = NextCell;
    time = gravity::kTime2;
  }
  lr::GameObject* block = size_t(Pushed) < Blocks.size() ? Blocks[size_t(Pushed)] : nullptr;
  if (const lr::vec3* to = Raised(target); block && to) lr::E().tweens.MoveTo(block, *to, time);
  if (NextCell != 0) Invoke("Aft1", time - gravity::kHandOver);
  else Invoke("Aft2", time - gravity::kEndEarly);
}

void Gravity_Judge::Reset() {
  Status = gravity::kStart;
  for (size_t k = 1; k <= 8 && k < Blocks.size(); ++k)
    if (const lr::vec3* at = Lowered(int(k)); at && Blocks[k]) Blocks[k]->SetWorldPosition(*at);
}

// ------------------------------------------------------------------ Gravity_Tap

LR_REGISTER(Gravity_Tap);

// Scene fields (defaults): EnableCameraPositionName ("": both raised views, ";"-separated),
// Idx (0: the cell, 1 to 8), JudgeClass (the board's Gravity_Judge, none).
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

Lever_Tap::Lever_Tap() : EventTap<TapCollider>(kGravity) {}

// Scene fields (defaults): see Gravity.h above the class.
void Lever_Tap::Fields(lr::FieldVisitor& f) {
  EventTap<TapCollider>::Fields(f);
  f.Field("Status", Status);
}

Gravity_Judge* Lever_Tap::Gra() const { return dynamic_cast<Gravity_Judge*>(RefField("Gra")); }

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
  // Scene fields (defaults): those of TapCameraMove, and RequiredFlag ("": the record's flag
  // that opens the passage).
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
