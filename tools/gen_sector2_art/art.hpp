// Pictures of sector 2's, the corridor's and sector 3's puzzle objects (hexagon cells, pip
// buttons, the star dial's flight plan, the station map, the code painted on the roof, the
// viewfinder, the arm sketch) and the answer pictures of their hints.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../common/raster.hpp"

namespace lr {
class Font;
}

namespace s2art {

struct Art {
  std::string path;  // resource path without ".png", under assets/
  int w = 256, h = 256;
  std::function<void(gi::Canvas&, lr::Font*)> draw;
};

// Every picture, in a fixed order.
const std::vector<Art>& Pictures();

// The star dial's six marks, in the order the star reaches them turning +1 from 0.
enum Planet { Earth, Moon, Mars, Jupiter, Saturn, Sun, kPlanets };
const char* PlanetName(int p);
const char* PlanetColour(int p);

// The arm mechanism as its viewer sees it: the on-screen angle (degrees, counter-clockwise
// from the viewer's right) of arm a after q quarter turns from rest.
double ArmScreenAngle(int arm, int quarterTurns);

// What the clues show, in one place so that a test can hold them against the locks' answers:
// the lamps the station plan draws under sector 2's window, the flight plan's worlds in
// order, the code the dark hexagon panel shows, the number on sector 4's roof, the blocks of
// door 3's key from the bottom, and the arm pose (quarter turns from rest) on PC 3's note.
inline constexpr int kWindowLamps[3] = {2, 0, 2};
inline constexpr int kFlightPlan[4] = {0, 4, 1, 2};  // Earth, Saturn, Moon, Mars
inline constexpr const char* kHexaCode = "7364";
inline constexpr const char* kRoofCode = "1021";
inline constexpr int kKeyStack[3] = {1, 2, 3};
inline constexpr int kArmNote[4] = {2, 1, 1, 0};

// The number of cells of the hexagon panel and the lamps a cell lights at each state.
inline constexpr int kHexCells = 7;
inline constexpr int kHexStates = 8;

}  // namespace s2art
