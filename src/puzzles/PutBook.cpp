#include "puzzles/PutBook.h"

#include <cstdio>

#include "state/GameData.h"
#include "state/SaveLoadSystem.h"

using namespace puzzle;

namespace {

const PuzzleRow kPutBook = [] {
  PuzzleRow r;
  r.name = "PutBook";
  r.clearFlag = "isClearBook";
  r.step = 2;
  // Placing the fourth book is a stage of its own before the order is found.
  r.hintStages = {{"isClearPutBook", 2}, {"isClearBook", 3}};
  r.fields = {Obj("Before"), Obj("After"), JudgeOf("Color", "ColorBtn"), TapOf("ColorAr3", "ColorBtn")};
  // The shelf opens; the colour lock, which needs it, loses its answer if it showed it.
  r.steps = {{"AFT1", 1.5f, {Sound("Pi"), Off("Before"), On("After"), BlockerDown(), Rearm("Color", "ColorAr3")}}};
  return r;
}();

constexpr int kBooks = 5;  // looks per slot: the empty look and books 1 to 4

}  // namespace

LR_REGISTER(PutBook_Judge);
LR_REGISTER(PutBook_Tap);
LR_PUZZLE_ROW(PutBook, kPutBook);

const PuzzleRow& PutBook_Judge::Row() { return kPutBook; }

// "ACT1" is the name TapSelect invokes to finish a swap; the two must stay equal.
PutBook_Judge::PutBook_Judge() : PuzzleCore(this, kPutBook) {
  Step("ACT1", [this] { Act1(); });
}

void PutBook_Judge::UndoOnBack() {
  const GameData& g = SaveLoadSystem::Instance().gameData;
  if (g.isOmake || g.isClearBook || OldIdx == kNoneLifted) return;
  SetAct(OldIdx, OldStatus, false);
  SetDef(OldIdx, OldStatus, true);
  OldIdx = kNoneLifted;
}

void PutBook_Judge::ResetLook() {
  Status = kStart;
  OldIdx = kNoneLifted;
  AllOff();
  // Book 1 in slot 0, the gap in slot 1, books 3 and 4 in slots 2 and 3.
  for (int slot = 0; slot < kSlots; ++slot) SetDef(slot, BookAt(slot), true);
  PuzzleCore::ResetLook();
}

void PutBook_Judge::ContinueLook(const GameData& g) {
  if (g.isClearBook || g.isOmake) {
    // The solved order 4, 2, 1, 3 in place of the starting 1, -, 3, 4.
    for (int slot = 0; slot < kSlots; ++slot) SetDef(slot, DigitAt(kStart, slot), false);
    for (int slot = 0; slot < kSlots; ++slot) SetDef(slot, DigitAt(kAnswer, slot), true);
  } else if (g.isClearPutBook) {
    // The book placed, the order not found yet: book 2 in the gap, the rest as they start.
    Status = "1234";
    SetDef(1, 0, false);
    SetDef(1, 2, true);
  }
  PuzzleCore::ContinueLook(g);
}

// Scene fields (defaults): Status (the shelf's books), Defs, Acts (one Obj_Set per shelf
// place: the books at rest, lifted), NewIdx, OldIdx (9: no book lifted), NewStatus,
// OldStatus (0), and the row's declared fields (Before, After, ...).
void PutBook_Judge::Fields(lr::FieldVisitor& f) {
  f.Field("Status", Status);
  lr::FieldRefs(f, "Defs", Defs);
  lr::FieldRefs(f, "Acts", Acts);
  f.Field("NewIdx", NewIdx);
  f.Field("OldIdx", OldIdx);
  f.Field("NewStatus", NewStatus);
  f.Field("OldStatus", OldStatus);
  VisitDeclared(f);
}

void PutBook_Judge::Awake() {
  ReportMissing();
  for (auto* sets : {&Defs, &Acts}) {
    const char* name = sets == &Defs ? "Defs" : "Acts";
    if (sets->size() != size_t(kSlots))
      Warn(this, std::string("field '") + name + "' needs " + std::to_string(kSlots) + " slots");
    for (size_t i = 0; i < sets->size(); ++i) {
      Obj_Set* s = (*sets)[i];
      if (!s || s->Objs.size() != size_t(kBooks))
        Warn(this, std::string("field '") + name + "' slot " + std::to_string(i) + " needs " +
                         std::to_string(kBooks) + " looks (empty and books 1 to 4)");
    }
  }
  if (Status.size() != size_t(kSlots) || !AllDigits(Status))
    Warn(this, "status \"" + Status + "\" is not " + std::to_string(kSlots) + " digits");
}

// Shows or hides look k of a slot, where k is the book number and 0 the empty look. Returns false
// without touching anything when the slot, the look or its object is missing.
bool PutBook_Judge::Set(const std::vector<Obj_Set*>& sets, int slot, int k, bool on) {
  if (slot < 0 || size_t(slot) >= sets.size() || !sets[size_t(slot)]) return false;
  const auto& objs = sets[size_t(slot)]->Objs;
  if (k < 0 || size_t(k) >= objs.size() || !objs[size_t(k)]) return false;
  objs[size_t(k)]->SetActive(on);
  return true;
}

void PutBook_Judge::AllOff() {
  for (auto* sets : {&Defs, &Acts})
    for (Obj_Set* s : *sets)
      if (s)
        for (auto* o : s->Objs)
          if (o) o->SetActive(false);
}

void PutBook_Judge::TapSelect(int newIdx) {
  const int content = DigitAt(Status, newIdx);
  if (newIdx < 0 || newIdx >= kSlots || content < 0 || content >= kBooks) {
    Warn(this, "slot " + std::to_string(newIdx) + " of the status \"" + Status + "\" holds no book number; ignored");
    return;
  }
  NewIdx = newIdx;
  NewStatus = content;

  if (OldIdx != kNoneLifted) {
    if (NewStatus != OldStatus) {
      // A swap: the lifted book moves over the tapped slot, that slot's content rises over
      // the first one, and both are set down half a second later.
      ShowBlocker(false);
      PlaySE("Slide3");
      SetAct(OldIdx, OldStatus, false);
      SetAct(NewIdx, OldStatus, true);
      SetDef(NewIdx, NewStatus, false);
      SetAct(OldIdx, NewStatus, true);
      Invoke("ACT1", 0.5f);
    } else {
      // Its own slot again: set it down.
      PlaySE("PutPaper");
      SetAct(NewIdx, NewStatus, false);
      SetDef(NewIdx, NewStatus, true);
      OldIdx = kNoneLifted;
    }
    return;
  }

  if (NewStatus != 0) {
    PlaySE("Slide3");
    SetDef(NewIdx, NewStatus, false);
    SetAct(NewIdx, NewStatus, true);
    OldIdx = NewIdx;
    OldStatus = NewStatus;
    return;
  }

  // The empty slot with nothing lifted takes the carried book; anything else does nothing.
  if (!SelectedIs("Book")) return;
  PlaySE("PutPaper");
  UseIfSelected("Book");
  SetDef(NewIdx, 0, false);
  SetDef(NewIdx, 2, true);
  Status = WithDigit(Status, NewIdx, 2);
  SetFlagAndSave("isClearPutBook");
  Judge();
}

void PutBook_Judge::Act1() {
  PlaySE("PutPaper");
  SetAct(NewIdx, OldStatus, false);
  SetDef(NewIdx, OldStatus, true);
  SetAct(OldIdx, NewStatus, false);
  SetDef(OldIdx, NewStatus, true);
  // Exchanges the two digits. With book 1 lifted from slot 0 and slot 2 holding 3, "1030" becomes
  // "3030" and then "3010". OldIdx is cleared only afterwards, as the lines above still need it.
  Status = WithDigit(Status, OldIdx, NewStatus);
  Status = WithDigit(Status, NewIdx, OldStatus);
  OldIdx = kNoneLifted;
  // Lifted before Judge, so that nothing started by a success is undone here.
  HideBlocker();
  Judge();
}

// Called only after Status changes; lifting a book or setting it back in its own slot needs no
// check.
void PutBook_Judge::Judge() {
  if (Status == kAnswer) Success();
}

// ------------------------------------------------------------------ PutBook_Tap

// Scene fields (defaults): EnableCameraPositionName (""), Idx (0: the shelf place),
// JudgeClass (the PutBook_Judge, none).
void PutBook_Tap::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("Idx", Idx);
  lr::FieldRef(f, "JudgeClass", JudgeClass);
}

void PutBook_Tap::Awake() {
  TapCollider::Awake();
  if (!JudgeClass) Warn(this, "field 'JudgeClass' is not set; taps do nothing");
  if (Idx < 0 || Idx >= PutBook_Judge::kSlots) Warn(this, "Idx " + std::to_string(Idx) + " is not a slot (0 to 3)");
}

void PutBook_Tap::OnTap() {
  TapCollider::OnTap();
  const GameData& g = SaveLoadSystem::Instance().gameData;
  // Once the puzzle is solved, or while isOmake is set, the books can no longer be moved.
  if (g.isOmake || g.isClearBook) return;
  if (JudgeClass) JudgeClass->TapSelect(Idx);
}
