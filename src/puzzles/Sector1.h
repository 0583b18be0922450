#pragma once
// Sector 1 and the box lock it hands on to sector 2. The places its sequences move things
// to are marker objects in the scene beside what moves (tools/gen_sector1_art).
#include "platform/lrmath.h"
#include "puzzles/PuzzleMechanics.h"


namespace sector1 {

// The box lock's slot: dial 2 shows nothing until the box is put in.
inline constexpr int kBoxSlot = 2;

// The rows of the item-use and event taps, for tests that check them.
const ItemUseRow& CardRow();
const PuzzleRow& WinStarRow();

}  // namespace sector1
