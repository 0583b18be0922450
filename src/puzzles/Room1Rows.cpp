/*
 * Turns the manager's generic scene references into typed ones, then writes puzzle state straight
 * into statuses and scene objects, either for a new game or from a saved record. ResetRows and the
 * two entry points for continuing each resolve the references afresh and pass them to one function
 * per puzzle. The continue functions mostly change only what differs from the untouched look, so a
 * reset has to come first. Nothing here runs a success sequence, sets a flag or saves.
 */
#include "puzzles/Room1Rows.h"

#include <cstring>

#include "puzzles/PutBook.h"
#include "puzzles/PuzzleMechanics.h"
#include "puzzles/Room1Locks.h"
#include "state/StartResetManager.h"

namespace room1 {

namespace {

LockJudge* AsJudge(lr::Behaviour* b) { return dynamic_cast<LockJudge*>(b); }

// A failed cast still adds a null entry, so index i in the list keeps lining up with digit i of
// the code; the loops over these lists skip nulls.
std::vector<DialTapCore*> AsTaps(const std::vector<lr::Behaviour*>& v) {
  std::vector<DialTapCore*> out;
  for (auto* b : v) out.push_back(dynamic_cast<DialTapCore*>(b));
  return out;
}

void Show(lr::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void Show(const LockJudge* j, const char* field, bool on) {
  if (j) Show(j->Object(field), on);
}
void Place(const LockJudge* j, const char* field, lr::vec3 p) {
  if (j)
    if (lr::GameObject* g = j->Object(field)) g->SetWorldPosition(p);
}

// Every dial of the list back at state 0.
void DialsToZero(const std::vector<DialTapCore*>& taps) {
  for (auto* t : taps)
    if (t) t->ShowDigit(0);
}

// The i-th dial of the list shows the i-th digit (the solved look of a lock).
void ShowDigits(const std::vector<DialTapCore*>& taps, const char* digits) {
  const size_t n = std::strlen(digits);
  // Stops at the shorter of the two, so surplus dials keep their state. With "3214", dial 0 gets
  // '3' - '0' = 3 and dial 3 gets 4.
  for (size_t i = 0; i < taps.size() && i < n; ++i)
    if (taps[i]) taps[i]->ShowDigit(digits[i] - '0');
}

// In the bonus stage a row tested through this counts as done whatever its own flag holds.
bool Applies(bool flag, const GameData& g) { return flag || g.isOmake; }

}  // namespace

Refs RefsOf(const StartResetManager& m) {
  Refs r;
  r.LR = AsJudge(m.LR);
  r.PutBook = dynamic_cast<PutBook_Judge*>(m.PutBook);
  r.Color = AsJudge(m.Color);
  r.ColorAr = AsTaps(m.ColorAr);
  r.NoBtn = AsJudge(m.NoBtn);
  r.NoBtnAr = AsTaps(m.NoBtnAr);
  r.Meter = AsJudge(m.Meter);
  r.MeterAr = AsTaps(m.MeterAr);
  return r;
}

void ResetRows(const StartResetManager& m) {
  const Refs r = RefsOf(m);
  ResetLR(r);
  ResetPutBook(r);
  ResetColor(r);
  ResetNoBtn(r);
  ResetMeter(r);
}

void ContinueRowsLRToNoBtn(const StartResetManager& m, const GameData& g) {
  const Refs r = RefsOf(m);
  ContinueLR(g, r);
  ContinuePutBook(g, r);
  ContinueColor(g, r);
  ContinueNoBtn(g, r);
}

void ContinueRowsMeter(const StartResetManager& m, const GameData& g) { ContinueMeter(g, RefsOf(m)); }

// ------------------------------------------------------------------ new-game reset

void ResetLR(const Refs& r) {
  if (!r.LR) return;
  r.LR->Status = r.LR->ResetStatus();
  Show(r.LR, "Before", true);
  Show(r.LR, "After", false);
  Show(r.LR, "Card3", false);
}

void ResetPutBook(const Refs& r) {
  PutBook_Judge* p = r.PutBook;
  if (!p) return;
  p->Status = PutBook_Judge::kStart;
  p->OldIdx = PutBook_Judge::kNoneLifted;
  Show(p->Object("Before"), true);
  Show(p->Object("After"), false);
  p->AllOff();
  // Book 1 in slot 0, the gap in slot 1, books 3 and 4 in slots 2 and 3.
  for (int slot = 0; slot < PutBook_Judge::kSlots; ++slot) p->SetDef(slot, p->BookAt(slot), true);
}

void ResetColor(const Refs& r) {
  if (!r.Color) return;
  r.Color->Status = r.Color->ResetStatus();
  Show(r.Color, "Before", true);
  Show(r.Color, "After", false);
  // Zero matches the row's start "0000", which is the reset value while resetStatus is empty; a
  // different start would need the dials set to its digits.
  DialsToZero(r.ColorAr);
}

void ResetNoBtn(const Refs& r) {
  if (!r.NoBtn) return;
  r.NoBtn->Status = r.NoBtn->ResetStatus();
  Show(r.NoBtn, "Before", true);
  Show(r.NoBtn, "After", false);
  DialsToZero(r.NoBtnAr);
  Place(r.NoBtn, "MoveL", kDoorClosedL);
  Place(r.NoBtn, "MoveR", kDoorClosedR);
}

void ResetMeter(const Refs& r) {
  if (!r.Meter) return;
  r.Meter->Status = r.Meter->ResetStatus();
  Show(r.Meter, "Before", true);
  Show(r.Meter, "After", false);
  Show(r.Meter, "Pie", false);
  DialsToZero(r.MeterAr);
}

// ------------------------------------------------------------------ continue restore

void ContinueLR(const GameData& g, const Refs& r) {
  if (Applies(g.isClearLRBtn, g)) {
    Show(r.LR, "Before", false);
    Show(r.LR, "After", true);
    Show(r.LR, "Card3", true);
  }
  // Has to follow the block above: with both flags set, or in the bonus stage, Card3 is switched
  // on there and then off here.
  if (Applies(g.isGetCard3, g)) Show(r.LR, "Card3", false);
}

void ContinuePutBook(const GameData& g, const Refs& r) {
  PutBook_Judge* p = r.PutBook;
  if (!p) return;
  if (Applies(g.isClearBook, g)) {
    // The solved order 4, 2, 1, 3 in place of the starting 1, -, 3, 4.
    p->SetDef(0, 1, false);
    p->SetDef(1, 0, false);
    p->SetDef(2, 3, false);
    p->SetDef(3, 4, false);
    p->SetDef(0, 4, true);
    p->SetDef(1, 2, true);
    p->SetDef(2, 1, true);
    p->SetDef(3, 3, true);
    Show(p->Object("Before"), false);
    Show(p->Object("After"), true);
  } else if (g.isClearPutBook) {
    // The book placed, the order not found yet: book 2 in the gap, the rest as they start.
    p->Status = "1234";
    // Book 0 is the gap state of slot 1, switched off so that it does not show together with book
    // 2.
    p->SetDef(1, 0, false);
    p->SetDef(1, 2, true);
  }
}

void ContinueColor(const GameData& g, const Refs& r) {
  if (!Applies(g.isClearColorBtn, g)) return;
  Show(r.Color, "Before", false);
  Show(r.Color, "After", true);
  // Repeats the answer of kColorBtn as a literal, so a change to that row's answer has to be made
  // here too.
  ShowDigits(r.ColorAr, "3214");
}

void ContinueNoBtn(const GameData& g, const Refs& r) {
  if (!Applies(g.isClearNoBtn, g)) return;
  Show(r.NoBtn, "Before", false);
  Show(r.NoBtn, "After", true);
  ShowDigits(r.NoBtnAr, "8315");
  Place(r.NoBtn, "MoveL", kDoorOpenL);
  Place(r.NoBtn, "MoveR", kDoorOpenR);
}

void ContinueMeter(const GameData& g, const Refs& r) {
  if (Applies(g.isClearMeterBtn, g)) {
    Show(r.Meter, "Before", false);
    Show(r.Meter, "After", true);
    Show(r.Meter, "Pie", true);
  }
  // Same order rule as for Card3: a pie already picked up is hidden even though the solved state
  // has just shown it.
  if (Applies(g.isGetPie, g)) Show(r.Meter, "Pie", false);
}

}  // namespace room1
