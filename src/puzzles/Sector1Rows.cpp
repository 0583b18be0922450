// Sector 1's rows of the new-game reset and the continue restore (and those of the box
// lock, whose box is found here). The references are the StartResetManager's scene fields.
//
// Beyond the record's own rows, the continue shows the solved digits of the switch box and
// of the pie as well: without them a solved switch box would show every switch off and a
// solved pie would lack the slice the player put on it.
#include <cstdio>

#include "puzzles/Door_Tap.h"
#include "puzzles/Sector1.h"
#include "state/GameData.h"
#include "state/StartResetManager.h"

namespace sector1 {

namespace {

void Show(lr::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

LockJudge* J(lr::Behaviour* b) { return dynamic_cast<LockJudge*>(b); }
PuzzleCore* Core(lr::Behaviour* b) { return dynamic_cast<PuzzleCore*>(b); }
lr::GameObject* Obj(lr::Behaviour* b, const char* field) {
  PuzzleCore* c = Core(b);
  return c ? c->Object(field) : nullptr;
}
std::vector<DialTapCore*> Taps(const std::vector<lr::Behaviour*>& v) {
  std::vector<DialTapCore*> out;
  for (auto* b : v)
    if (auto* t = dynamic_cast<DialTapCore*>(b)) out.push_back(t);
  return out;
}
void Place(lr::GameObject* g, lr::vec3 p) {
  if (g) g->SetWorldPosition(p);
}
// Every dial of the list shows the digit of `status` at its Idx (all its states off, that
// one on); a digit the status lacks leaves the dial dark.
void ShowDigits(const std::vector<lr::Behaviour*>& taps, const std::string& status) {
  for (auto* t : Taps(taps)) t->ShowDigit(puzzle::DigitAt(status, t->Idx));
}
void AllOff(const std::vector<lr::Behaviour*>& taps) {
  for (auto* t : Taps(taps)) t->ShowDigit(-1);
}

}  // namespace

void ResetRows(StartResetManager& m) {
  // Btn01: every switch off, the drawer shut with card piece 2 inside.
  if (LockJudge* j = J(m.Btn01)) {
    j->ResetTo(j->ResetStatus(), Taps(m.Btn01Ar));
    Show(Obj(m.Btn01, "Before"), true);
    Show(Obj(m.Btn01, "After"), false);
    Show(Obj(m.Btn01, "Card2"), false);
  }
  // Pie: slice 0 absent, slices 1 and 2 at their starting toppings; the tray shut.
  if (LockJudge* j = J(m.Pie)) {
    j->Status = j->ResetStatus();
    Show(Obj(m.Pie, "Before"), true);
    Show(Obj(m.Pie, "After"), false);
    Show(Obj(m.Pie, "Card1"), false);
    AllOff(m.PieAr);
    for (auto* t : Taps(m.PieAr))
      if (t->Idx != 0) t->SetState(puzzle::DigitAt(j->Status, t->Idx), true);
  }
  // Shelf: the buttons at 0, the shelf back in front of the star window.
  if (LockJudge* j = J(m.Shelf)) {
    j->ResetTo(j->ResetStatus(), Taps(m.ShelfAr));
    Show(Obj(m.Shelf, "After"), false);
    Place(Obj(m.Shelf, "Move"), kShelfRest);
  }
  // Star buttons: no presses, the compartment lid shut.
  if (LockJudge* j = J(m.WinStar)) {
    j->Status = j->ResetStatus();
    Show(Obj(m.WinStar, "Before"), true);
    Show(Obj(m.WinStar, "After"), false);
    Place(Obj(m.WinStar, "Move"), kStarLidRest);
  }
  // Card reader: its lamp red, no card in it, door 1 shut.
  if (m.Card) {
    Show(Obj(m.Card, "Before"), true);
    Show(Obj(m.Card, "After"), false);
    Show(Obj(m.Card, "Act0"), false);
    Show(Obj(m.Card, "Move"), false);
    Place(Obj(m.Card, "Move"), kCardStart);
    const auto& door1 = Door_Tap::Table().at(0);
    Place(Obj(m.Card, "MoveL"), door1.DefL);
    Place(Obj(m.Card, "MoveR"), door1.DefR);
  }
  // Box lock: five pointers at their starting digits, the slot empty, the cabinet shut.
  if (LockJudge* j = J(m.Boxj)) {
    j->Status = j->ResetStatus();
    Show(Obj(m.Boxj, "Before"), true);
    Show(Obj(m.Boxj, "After"), false);
    Show(Obj(m.Boxj, "Block3"), false);
    AllOff(m.BoxAr);
    for (auto* t : Taps(m.BoxAr)) {
      HideBoxActs(t);
      if (t->Idx != kBoxSlot) t->SetState(puzzle::DigitAt(j->Status, t->Idx), true);
    }
  }
}

void ContinueRowsBtn01(StartResetManager& m, const GameData& g) {
  const bool all = g.isOmake;
  // 8, 9
  if (g.isClearBtn01 || all) {
    Show(Obj(m.Btn01, "Before"), false);
    Show(Obj(m.Btn01, "After"), true);
    Show(Obj(m.Btn01, "Card2"), true);
    if (LockJudge* j = J(m.Btn01)) ShowDigits(m.Btn01Ar, j->lock().answer);
  }
  if (g.isGetCard2 || all) Show(Obj(m.Btn01, "Card2"), false);
}

void ContinueRowsPieToBox(StartResetManager& m, const GameData& g) {
  const bool all = g.isOmake;
  // 12, 12a, 13
  if (g.isClearPie || all) {
    Show(Obj(m.Pie, "Before"), false);
    Show(Obj(m.Pie, "After"), true);
    Show(Obj(m.Pie, "Card1"), true);
    if (LockJudge* j = J(m.Pie)) ShowDigits(m.PieAr, j->lock().answer);
  } else if (g.isClearPutPie) {
    for (auto* t : Taps(m.PieAr))
      if (t->Idx == 0) t->SetState(2, true);
  }
  if (g.isGetCard1 || all) Show(Obj(m.Pie, "Card1"), false);
  // 14
  if (g.isClearShelfBtn || all) {
    Show(Obj(m.Shelf, "After"), true);
    Place(Obj(m.Shelf, "Move"), kShelfOpen);
    if (LockJudge* j = J(m.Shelf)) ShowDigits(m.ShelfAr, j->lock().answer);
  }
  // 15
  if (g.isClearWindowStarBtn || all) {
    Show(Obj(m.WinStar, "Before"), false);
    Show(Obj(m.WinStar, "After"), true);
    Place(Obj(m.WinStar, "Move"), kStarLidOpen);
  }
  // 16
  if (g.isClearDoor1 || all) {
    Show(Obj(m.Card, "Before"), false);
    Show(Obj(m.Card, "After"), true);
  }
  // 17, 17a, 18
  if (g.isClearBox || all) {
    Show(Obj(m.Boxj, "Before"), false);
    Show(Obj(m.Boxj, "After"), true);
    Show(Obj(m.Boxj, "Block3"), true);
    if (LockJudge* j = J(m.Boxj)) ShowDigits(m.BoxAr, j->lock().answer);
  } else if (g.isClearPutBox) {
    for (auto* t : Taps(m.BoxAr))
      if (t->Idx == kBoxSlot) t->SetState(0, true);
  }
  if (g.isGetBlock3 || all) Show(Obj(m.Boxj, "Block3"), false);
}

}  // namespace sector1
