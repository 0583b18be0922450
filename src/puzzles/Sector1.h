#pragma once
// Sector 1 and the box lock it hands on to sector 2: the places the sequences move things
// to, shared by the locks, their new-game reset and continue rows, and the tests.
#include "platform/lrmath.h"
#include "puzzles/PuzzleMechanics.h"


namespace sector1 {

// The wall shelf in front of the star window: at rest, and slid into the wall.
inline constexpr lr::vec3 kShelfRest{138.502f, 0.844f, -37.943f};
inline constexpr lr::vec3 kShelfOpen{137.8116f, 0.881f, -41.39174f};
// The lid of the star-button compartment: closed, and slid aside.
inline constexpr lr::vec3 kStarLidRest{147.352f, -0.057f, -37.09606f};
inline constexpr lr::vec3 kStarLidOpen{147.469f, 0.153f, -37.09606f};
// The card swiped through the reader at door 1: where it appears and where the swipe ends.
inline constexpr lr::vec3 kCardStart{147.0659f, 0.9742f, -37.0964f};
inline constexpr lr::vec3 kCardSwiped{146.932f, 0.905f, -37.0964f};
// The four shooting stars seen through the star window: where each starts and where it flies.
inline constexpr lr::vec3 kStarStart[4] = {
    {105.19f, 9.59f, -60.72f}, {103.92f, 3.3f, -33.06f}, {105.32f, -1.07f, -63.37f}, {105.33f, -13.22f, -63.76f}};
inline constexpr lr::vec3 kStarTarget[4] = {
    {103.57f, -24.9f, -25.77f}, {105.5f, -17.91f, -67.08f}, {103.68f, -21.44f, -27.76f}, {103.64f, 7.83f, -27.34f}};
inline constexpr float kStarFlight[4] = {3.1f, 2.5f, 3.0f, 2.5f};

// The box lock's slot: dial 2 shows nothing until the box is put in.
inline constexpr int kBoxSlot = 2;

// The rows of the item-use and event taps, for tests that check them.
const ItemUseRow& CardRow();
const PuzzleRow& WinStarRow();

}  // namespace sector1
