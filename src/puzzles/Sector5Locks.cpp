// Sector 5's locks: the battery holder, whose five slots lie one per sector; the tablet's
// second place, live once the holder powers the bay; and the last lock under the ships,
// whose success starts the escape.
#include <cstdio>

#include "inventory/ItemManager.h"
#include "puzzles/Sector5.h"
#include "state/SaveLoadSystem.h"

using namespace puzzle;

namespace {


// ------------------------------------------------------------------ battery holder
const PuzzleRow kBattery = [] {
  PuzzleRow r;
  r.name = "Battery";
  r.clearFlag = "isClearBattery";
  r.step = 39;
  r.fields = {Obj("Before"), Obj("After"), ViewpointField("OldPosition")};
  // The display lights seen from the ship bays, then the camera back where the player stood.
  r.steps = {{"Aft1", 1.5f, {RememberView("OldPosition"), View("Sector5Left")}},
             {"Aft2", 1.5f, {Sound("Pi6"), Off("Before"), On("After")}},
             {"Aft3", 1.5f, {BackTo("OldPosition"), BlockerDown()}}};
  return r;
}();

// ------------------------------------------------------------------ the tablet's second place
const PuzzleRow kTablet2 = [] {
  PuzzleRow r;
  r.name = "Tablet2";
  r.clearFlag = "isClearTablet2";
  r.step = 0;  // it logs the first tablet place's step 34 (below), which that row owns
  r.hintStages = {{"isClearTablet2", 40}};
  r.order = 40;
  r.fields = {Obj("Tablet"), Obj("Sc1"), Obj("Load"), Obj("Sc2"), JudgeOf("Last", "LastBtn"), TapOf("LastAr2", "LastBtn")};
  r.success = {BlockerUp(), On("Tablet"), On("Sc1"), First(), SetFlag(), SaveRecord(), LogStep(34), Rearm("Last", "LastAr2")};
  r.resetLook = {Off("Tablet"), Off("Sc1"), Off("Load"), Off("Sc2")};
  r.steps = {{"Aft1", 1.5f, {Sound("Pi"), On("Load")}},
             {"Aft2", 2.0f,
              {Sound("Clear"), Off("Sc1"), Off("Load"), On("Sc2"), ChangeItem("Tablet1", "Tablet3"), ChangeSelect("Tablet3")}},
             {"Aft3", 2.5f, {Off("Tablet"), Off("Sc2"), BlockerDown()}}};
  return r;
}();

// ------------------------------------------------------------------ the last lock
const LockRow kLastBtn = [] {
  LockRow r;
  r.name = "LastBtn";
  r.clearFlag = "isClearAll";
  r.step = 41;
  r.noHintStage = true;  // stage 41 is "everything solved", the end of the chain
  r.start = "000";
  r.answer = "314";
  r.prerequisites = {"isClearTablet2"};
  r.tapSound = "TapButton";
  r.feedback = Feedback::Push;
  r.tapGuardsOwnFlag = false;
  r.fields = {Obj("Before"), Obj("After")};
  r.steps = {{"Aft1", 1.5f, {Glide("Sector5Left")}},
             {"Aft2", 2.3f, {Sound("Pi6"), Off("Before"), On("After")}},
             {"Aft3", 1.5f, {BlockerDown(), Escape()}}};
  SignsNoPower(r);
  return r;
}();

}  // namespace

const PuzzleRow& sector5::BatteryRow() { return kBattery; }
const PuzzleRow& sector5::Tablet2Row() { return kTablet2; }

LR_LOCK(LastBtn, kLastBtn);
LR_PUZZLE_ROW(Battery, kBattery);
LR_PUZZLE_ROW(Tablet2, kTablet2);

// ------------------------------------------------------------------ Battery_Judge

LR_REGISTER(Battery_Judge);
LR_REGISTER(Battery_Tap);

Battery_Judge::Battery_Judge() : PuzzleCore(this, kBattery) {}

// Scene fields (defaults): the row's declared fields (Before, After: the display dark and
// powered; OldPosition, "": where the player stood when the holder was solved), Bats (one
// Obj_Set per slot, five: the empty look, then batteries 1 to 3).
void Battery_Judge::Fields(lr::FieldVisitor& f) {
  VisitDeclared(f);
  lr::FieldRefs(f, "Bats", Bats);
}

void Battery_Judge::Awake() {
  ReportMissing();
  if (Bats.size() != size_t(sector5::kSlots)) Warn(this, "'Bats' needs one set per slot (five)");
  for (size_t i = 0; i < Bats.size(); ++i)
    if (!Bats[i] || Bats[i]->Objs.size() < size_t(sector5::kBatteries + 1))
      Warn(this, "slot " + std::to_string(i) + " needs the empty look and batteries 1 to 3");
}

bool Battery_Judge::Sealed(const GameData& g, int idx) {
  return (idx == 2 && !g.isClearAntenaBtn) || (idx == 3 && !g.isClearHoroBtn);
}

void Battery_Judge::SetLook(int slot, int n, bool on) {
  if (slot < 0 || size_t(slot) >= Bats.size() || !Bats[size_t(slot)]) return;
  const auto& objs = Bats[size_t(slot)]->Objs;
  if (n >= 0 && size_t(n) < objs.size() && objs[size_t(n)]) objs[size_t(n)]->SetActive(on);
}

void Battery_Judge::Tap(int idx) {
  auto& sls = SaveLoadSystem::Instance();
  GameData& g = sls.gameData;
  if (idx < 0 || idx >= sector5::kSlots || Sealed(g, idx)) return;
  std::string s = g.BatteryStatus;
  if (s.size() != size_t(sector5::kSlots) || !AllDigits(s)) {
    // Only a damaged record gets here: read it as the slots that can be told apart.
    std::fprintf(stderr, "warning: BatteryStatus \"%s\" is not five digits; empty slots assumed\n", s.c_str());
    s.resize(size_t(sector5::kSlots), '0');
    for (char& c : s)
      if (c < '0' || c > '9') c = '0';
  }
  const int n = DigitAt(s, idx);
  int now = 0;
  if (n != 0) {
    SetLook(idx, n, false);
    SetLook(idx, 0, true);
    if (ItemManager::Instance) ItemManager::Instance->GetItem("Battery" + std::to_string(n));
  } else {
    std::optional<int> m = SelectedBattery();
    // Three batteries exist; any other number can only come from a damaged record.
    if (!m || *m > sector5::kBatteries) return;
    PlaySE("PutMetal");
    if (ItemManager::Instance) ItemManager::Instance->UseItem();
    SetLook(idx, 0, false);
    SetLook(idx, *m, true);
    now = *m;
  }
  s = WithDigit(s, idx, now);
  g.BatteryStatus = s;
  sls.Save();
  if (s == sector5::kSolved) Success();
}

void Battery_Judge::ResetLook() {
  for (int slot = 0; slot < int(Bats.size()); ++slot)
    for (int n = 0; n <= sector5::kBatteries; ++n) SetLook(slot, n, false);
  PuzzleCore::ResetLook();
}

void Battery_Judge::ContinueLook(const GameData& g) {
  std::vector<std::vector<lr::GameObject*>> bats;
  for (Obj_Set* set : Bats) bats.push_back(set ? set->Objs : std::vector<lr::GameObject*>{});
  ShowSlots(g, bats);
  PuzzleCore::ContinueLook(g);
}

int Battery_Judge::ShowSlots(const GameData& g, const std::vector<std::vector<lr::GameObject*>>& bats) {
  int shown = 0;
  auto on = [&](size_t slot, size_t look) {
    if (slot < bats.size() && look < bats[slot].size() && bats[slot][look]) {
      bats[slot][look]->SetActive(true);
      ++shown;
    } else {
      std::fprintf(stderr, "warning: continue: battery slot %zu has no look %zu; skipped\n", slot, look);
    }
  };
  const std::string solved = sector5::kSolved;
  if (g.isOmake) {
    for (size_t slot = 0; slot < solved.size(); ++slot)
      if (solved[slot] != '0') on(slot, size_t(solved[slot] - '0'));
    return shown;
  }
  const std::string& s = g.BatteryStatus;
  if (s.size() != size_t(sector5::kSlots))
    std::fprintf(stderr, "warning: continue: BatteryStatus \"%s\" is not five digits; reading what fits\n", s.c_str());
  for (int slot = 0; slot < sector5::kSlots; ++slot) {
    if (Sealed(g, slot)) continue;
    const int d = DigitAt(s, slot);
    if (d < 0) {
      std::fprintf(stderr, "warning: continue: BatteryStatus has no digit for slot %d; skipped\n", slot);
      continue;
    }
    on(size_t(slot), size_t(d));
  }
  return shown;
}

// ------------------------------------------------------------------ Battery_Tap

// Scene fields (defaults): EnableCameraPositionName (""), Idx (0: the slot, 0 to 4),
// JudgeClass (the Battery_Judge, none).
void Battery_Tap::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("Idx", Idx);
  lr::FieldRef(f, "JudgeClass", JudgeClass);
}

void Battery_Tap::Awake() {
  TapCollider::Awake();
  if (!JudgeClass) Warn(this, "field 'JudgeClass' is not set; taps do nothing");
}

void Battery_Tap::OnTap() {
  TapCollider::OnTap();
  if (IsOmake() || FlagOn("isClearBattery") || !JudgeClass) return;
  JudgeClass->Tap(Idx);
}

// ------------------------------------------------------------------ Tablet2_Tap

// The tablet at the launch console: "Tablet1" starts the console (the bay lights up, the
// last lock loses its answer if it showed it) and comes back as "Tablet3"; "Tablet3" only
// shows the result screen again.
class Tablet2_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Tablet2_Tap)
 public:
  Tablet2_Tap() : EventTap<TapCollider>(kTablet2) {}
  void OnTap() override {
    TapCollider::OnTap();
    if (IsOmake() || !FlagOn("isClearBattery")) return;
    if (SelectedIs("Tablet1")) {
      Success();
    } else if (SelectedIs("Tablet3")) {
      Run({BlockerUp(), On("Tablet"), On("Sc2")});
      Invoke("Aft3", 2.5f);
    }
  }
};
LR_REGISTER(Tablet2_Tap);
