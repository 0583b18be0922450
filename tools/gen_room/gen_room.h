#pragma once
// Station generator: turns the readable station description (assets/room/station.json)
// into the room scene file (assets/scene/room.json) and the pictures it uses.
#include <string>
#include <vector>

namespace genroom {

struct Picture {
  std::string file;  // relative to the assets folder, e.g. "room/earth.png"
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

struct Output {
  std::string roomJson;            // the scene file text
  std::vector<Picture> pictures;   // only when asked for
};

// False with a message naming the part of the description that is wrong.
bool Generate(const std::string& stationText, Output& out, std::string& error, bool withPictures);

}  // namespace genroom
