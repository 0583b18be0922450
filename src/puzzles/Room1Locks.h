#pragma once
// Room 1's locks (LRBtn, ColorBtn, NoBtn, MeterBtn), bound to their rows in Room1Locks.cpp,
// and the values the reset and continue rows share with them.
#include <string>

#include "puzzles/PuzzleMechanics.h"

namespace room1 {

// The meters are solved at 2 or 4, 1 or 5, and 3: the clue gauge reads alike from either end.
bool MeterSolved(const std::string& status);

const LockRow& LRBtnRow();
const LockRow& ColorBtnRow();
const LockRow& NoBtnRow();
const LockRow& MeterBtnRow();

}  // namespace room1
