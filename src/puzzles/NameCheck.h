#pragma once
// The names the scene files and the puzzle rows use, checked when the game starts: every
// viewpoint (the viewpoint table), sound ("03_SE/"), item ("01_Item/" pictures), picture
// (textures and sprites) and step a row, a scene object or a tap target names, every row
// on its own (PuzzleTable checks) and between rows. Object paths, behaviour types and
// references of the wrong type are the scene loader's checks.
//
// Each problem is one line in the scene loader's format:
//   scene/room1.json: object 'Room1/ColorCabinet/Btn0': field 'EnableCameraPositionName': unknown viewpoint "ColorBtn_Befor"
//   Room1Locks.cpp: row 'NoBtn': step 'Aft1': unknown viewpoint "Room1Dor"
#include <string>
#include <vector>

namespace lr {
class Engine;
}
struct RowEntry;

namespace names {

// What exists, as the checks see it (the game's own sources, or a test's).
struct Known {
  virtual ~Known() = default;
  virtual bool Viewpoint(const std::string& name) const;  // a key of the viewpoint table
  virtual bool Sound(const std::string& name) const = 0;
  virtual bool Item(const std::string& name) const = 0;
  virtual bool Picture(const std::string& path) const = 0;
};

// The scene of `e` and every registered row, against the engine's assets.
std::vector<std::string> CheckGame(lr::Engine& e);
// The same with what exists given by `known`.
std::vector<std::string> CheckScene(lr::Engine& e, const Known& known);
std::vector<std::string> CheckRows(const Known& known);
std::vector<std::string> CheckRow(const RowEntry& row, const Known& known);

// The problems found at the last start (also printed on stderr).
const std::vector<std::string>& AtStart();

}  // namespace names
