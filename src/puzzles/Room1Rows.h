#pragma once
// Room 1's rows of the new-game reset and of the continue restore: the L/R cabinet, the
// bookshelf, the colour cabinet, the number keypad with the room door, and the meters with
// the pie piece they reveal. The reset puts each back to its untouched look; the continue
// rows, run on a reset room, show what the record says is solved or picked up (all of it
// in the bonus stage). Numbers in the comments are the rows' places in the restore order.
#include <vector>

#include "platform/object.h"
#include "state/GameData.h"

class LockJudge;
class DialTapCore;
class PutBook_Judge;
class StartResetManager;

namespace room1 {

// The scene references the rows use, bound by the field names the reset manager carries.
struct Refs {
  LockJudge* LR = nullptr;
  PutBook_Judge* PutBook = nullptr;
  LockJudge* Color = nullptr;
  std::vector<DialTapCore*> ColorAr;
  LockJudge* NoBtn = nullptr;
  std::vector<DialTapCore*> NoBtnAr;
  LockJudge* Meter = nullptr;
  std::vector<DialTapCore*> MeterAr;

};

// The manager's room-1 fields (LR, PutBook, Color, ColorAr, NoBtn, NoBtnAr, Meter, MeterAr)
// as the behaviours the rows need; an entry of another type is left out.
Refs RefsOf(const StartResetManager& m);

// What the manager runs: the reset rows in its order, the continue rows 3 to 7 and 10, 11.
void ResetRows(const StartResetManager& m);
void ContinueRowsLRToNoBtn(const StartResetManager& m, const GameData& g);
void ContinueRowsMeter(const StartResetManager& m, const GameData& g);

// ---- new-game reset, in the manager's order (LR, PutBook, Color, NoBtn, ..., Meter)
void ResetLR(const Refs& r);
void ResetPutBook(const Refs& r);
void ResetColor(const Refs& r);
void ResetNoBtn(const Refs& r);
void ResetMeter(const Refs& r);

// ---- continue restore
void ContinueLR(const GameData& g, const Refs& r);       // 3 isClearLRBtn, 4 isGetCard3
void ContinuePutBook(const GameData& g, const Refs& r);  // 5 isClearBook, 5a isClearPutBook
void ContinueColor(const GameData& g, const Refs& r);    // 6 isClearColorBtn
void ContinueNoBtn(const GameData& g, const Refs& r);    // 7 isClearNoBtn
void ContinueMeter(const GameData& g, const Refs& r);    // 10 isClearMeterBtn, 11 isGetPie

}  // namespace room1
