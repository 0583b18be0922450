#pragma once
// Room 1's locks (LRBtn, ColorBtn, NoBtn, MeterBtn), bound to their rows in Room1Locks.cpp,
// and the values the reset and continue rows share with them.
#include <string>

#include "puzzles/PuzzleMechanics.h"

namespace room1 {

// The room-1 door leaves, closed and open (their origins).
inline constexpr lr::vec3 kDoorClosedL{138.5186f, 0.0f, -46.23906f};
inline constexpr lr::vec3 kDoorClosedR{143.5246f, 0.0f, -46.23906f};
inline constexpr lr::vec3 kDoorOpenL{137.635f, 0.0f, -46.23906f};
inline constexpr lr::vec3 kDoorOpenR{144.457f, 0.0f, -46.23906f};

// The meters are solved at 2 or 4, 1 or 5, and 3: the clue gauge reads alike from either end.
bool MeterSolved(const std::string& status);

const LockRow& LRBtnRow();
const LockRow& ColorBtnRow();
const LockRow& NoBtnRow();
const LockRow& MeterBtnRow();

}  // namespace room1
