#pragma once
// Rows of the proving-ground locks of the test scene, for tests that vary them.
#include "puzzles/PuzzleMechanics.h"

const LockRow& TestColorRow();
const ItemUseRow& TestPutBookRow();
// The worked example of the architecture notes (SampleLock.cpp), as they quote it.
const LockRow& SampleLockRow();
