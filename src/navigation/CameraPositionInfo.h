#pragma once
// One row of the viewpoint table and the table itself.
#include <map>
#include <optional>
#include <string>

#include "platform/lrmath.h"

// Neighbours for the arrow buttons: a table key, a key followed by "-m" (glide there when
// camera moves are on), or "Any" (the remembered viewpoint). nullopt: no such arrow.
struct MoveNames {
  std::optional<std::string> Left;
  std::optional<std::string> Right;
  std::optional<std::string> Back;
  bool operator==(const MoveNames&) const = default;
};

// A move of the camera: where to, and whether it glides there (when camera moves are on).
// Names written as data (the table's neighbours, a tap target's target) mark a glide with
// "-m"; code says it with the field.
struct CameraMove {
  std::string to;
  bool glide = false;
  // "Sector2Left-m" -> {"Sector2Left", true}.
  static CameraMove FromData(const std::string& name) {
    CameraMove m{name, false};
    for (auto p = m.to.find("-m"); p != std::string::npos; p = m.to.find("-m")) {
      m.to.erase(p, 2);
      m.glide = true;
    }
    return m;
  }
};

struct CameraPositionInfo {
  lr::vec3 Position{0, 0, 0};      // world coordinates
  lr::vec3 Rotate{0, 0, 0};        // Euler degrees (x pitch, y yaw, z roll), used as written
  MoveNames moveNames;
  std::optional<int> FOV;          // tall screens (height/width > 1.6)
  std::optional<int> iPad_FOV;     // all other screens
  bool roll = false;               // the arrows are the second pair (ButtonLeft2/ButtonRight2)
  bool operator==(const CameraPositionInfo& o) const {
    return Position == o.Position && Rotate == o.Rotate && moveNames == o.moveNames &&
           FOV == o.FOV && iPad_FOV == o.iPad_FOV && roll == o.roll;
  }
};

// Builds the room's 138 viewpoints.
std::map<std::string, CameraPositionInfo> BuildCameraPositionInfoes();
