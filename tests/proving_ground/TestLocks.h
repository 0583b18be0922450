#pragma once
// Rows of the proving-ground locks of the test scene, for tests that vary them.
#include "puzzles/PuzzleMechanics.h"

const LockRow& TestColorRow();
const ItemUseRow& TestPutBookRow();
