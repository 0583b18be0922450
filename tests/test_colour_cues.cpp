// The clues whose meaning is a colour read without colour: each key and its clue carry the
// same mark (a disc for red, a cross for green, a wave for blue, a ring for yellow), and
// seen as a protanope, a deuteranope or a tritanope sees them (the colours turned by the
// usual full-severity matrices in linear light), every mark still stands out of its face,
// the marks of the colours of one puzzle stay different shapes, and a key's mark is the
// shape of its clue's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "colour_vision.h"
#include "platform/resources.h"

namespace {

const std::string kAssets = std::string(LOCKROOM_TEST_ASSETS);

using namespace cvd;

// A round part of a picture: a whole face, or a badge on a dial.
struct Region {
  const char* picture;  // under assets/
  float cx, cy, r;      // in the picture's pixels; r 0: the whole picture
};

// A region of a picture, seen by one vision.
std::vector<float> Seen(const lr::Picture& pic, const Region& g, const Mat& m) {
  const float cx = g.r > 0 ? g.cx : pic.w / 2.0f, cy = g.r > 0 ? g.cy : pic.h / 2.0f;
  const float half = g.r > 0 ? g.r : std::min(pic.w, pic.h) / 2.0f;
  return cvd::Seen(pic.rgba.data(), pic.w, pic.h, cx, cy, half, m);
}

// One colour of a puzzle: where its key shows it and where its clue does.
struct Cue {
  const char* colour;
  Region key, clue;
};
struct Puzzle {
  const char* name;
  std::vector<Cue> cues;
};

// The gauge's badges sit beyond each needle's tip: needles of 92, 80 and 68 px from the pivot
// (128, 176), on the marks the answer gives (red 2, green 1, blue 3; 30 degrees apart).
Region GaugeBadge(int i) {
  const float lens[3] = {92, 80, 68};
  const int mark[3] = {2, 1, 3};
  const float a = (-90.0f + 30.0f * mark[i]) * 3.14159265f / 180.0f, r = lens[i] + 4;
  return {"room1_art/gauge_clue", 128 + r * std::sin(a), 176 - r * std::cos(a), 12};
}

const std::vector<Puzzle>& Puzzles() {
  static const std::vector<Puzzle> p = {
      {"colour cabinet and the shelf lamps",
       {{"red", {"room1_art/colour_mark_0", 0, 0, 0}, {"room1_art/colour_mark_0", 0, 0, 0}},
        {"green", {"room1_art/colour_mark_1", 0, 0, 0}, {"room1_art/colour_mark_1", 0, 0, 0}},
        {"blue", {"room1_art/colour_mark_2", 0, 0, 0}, {"room1_art/colour_mark_2", 0, 0, 0}},
        {"yellow", {"room1_art/colour_mark_3", 0, 0, 0}, {"room1_art/colour_mark_3", 0, 0, 0}}}},
      {"meters and the gauge",
       {{"red", {"room1_art/meter_face_0", 128, 228, 22}, GaugeBadge(0)},
        {"green", {"room1_art/meter_face_1", 128, 228, 22}, GaugeBadge(1)},
        {"blue", {"room1_art/meter_face_2", 128, 228, 22}, GaugeBadge(2)}}},
      {"shelf buttons and the cargo cubes",
       {{"red", {"sector1_art/colour_mark_0", 0, 0, 0}, {"sector1_art/colour_mark_0", 0, 0, 0}},
        {"green", {"sector1_art/colour_mark_1", 0, 0, 0}, {"sector1_art/colour_mark_1", 0, 0, 0}},
        {"blue", {"sector1_art/colour_mark_2", 0, 0, 0}, {"sector1_art/colour_mark_2", 0, 0, 0}}}},
  };
  return p;
}

TEST(ColourCues, EveryMarkReadsWithoutColourAndMatchesItsClue) {
  lr::Resources res(kAssets);
  for (const Puzzle& pz : Puzzles()) {
    for (const Vision& v : kVisions) {
      SCOPED_TRACE(std::string(pz.name) + ", " + v.name);
      std::vector<Mark> keys;
      for (const Cue& c : pz.cues) {
        auto keyPic = res.LoadPicture(c.key.picture);
        auto cluePic = res.LoadPicture(c.clue.picture);
        ASSERT_TRUE(keyPic && cluePic) << c.key.picture << " / " << c.clue.picture;
        const Mark key = FindMark(Seen(*keyPic, c.key, v.m), c.key.r > 0);
        const Mark clue = FindMark(Seen(*cluePic, c.clue, v.m), c.clue.r > 0);
        // The mark stands out of its face: a lightness step any eye sees.
        EXPECT_GT(key.size, size_t(kGrid * kGrid / 40)) << c.colour << ": no mark on the key";
        EXPECT_GT(key.contrast, 30) << c.colour << ": the key's mark is too faint";
        EXPECT_GT(clue.contrast, 30) << c.colour << ": the clue's mark is too faint";
        // The key and its clue carry the same shape.
        EXPECT_GT(Overlap(key, clue), 0.55f) << c.colour << ": the key's mark and its clue's differ";
        keys.push_back(key);
      }
      // The colours of one puzzle have marks of different shapes.
      for (size_t a = 0; a < keys.size(); ++a)
        for (size_t b = a + 1; b < keys.size(); ++b)
          EXPECT_LT(Overlap(keys[a], keys[b]), 0.5f) << pz.cues[a].colour << " and " << pz.cues[b].colour << " look alike";
    }
  }
}

// Without the marks these puzzles would need colour: under some deficiency two of their
// faces come within a few steps of lightness, which is why the marks are there.
TEST(ColourCues, SomeFacesAloneAreHardToTellApart) {
  lr::Resources res(kAssets);
  auto faceOf = [&](const char* picture, const Mat& m) {
    auto pic = res.LoadPicture(picture);
    EXPECT_TRUE(pic) << picture;
    return pic ? SeenLightness(&pic->rgba[0], m) : 0.0f;  // a corner: the face, away from the mark
  };
  float closest = 100;
  for (const Vision& v : kVisions) {
    if (std::string(v.name) == "normal") continue;
    const float red = faceOf("room1_art/colour_mark_0", v.m), green = faceOf("room1_art/colour_mark_1", v.m);
    closest = std::min(closest, std::fabs(red - green));
  }
  EXPECT_LT(closest, 12) << "red and green differ in lightness for every deficiency: the test's matrices are wrong";
}

// The room carries the marks where the puzzles need them: each colour key's cap shows its
// colour's mark, each shelf lamp the mark of the colour the cabinet's answer gives it, each
// shelf button and every cube of its colour the same mark.
nlohmann::json Scene(const std::string& file) {
  std::ifstream f(kAssets + "/scene/" + file);
  return nlohmann::json::parse(f, nullptr, false);
}

void Collect(const nlohmann::json& o, const std::string& path, std::map<std::string, std::string>& out) {
  const std::string p = path + "/" + o.value("name", "");
  if (o.contains("texture")) out[p] = o["texture"];
  if (o.contains("children"))
    for (const auto& c : o["children"]) Collect(c, p, out);
}

std::map<std::string, std::string> Textures(const std::string& file) {
  std::map<std::string, std::string> out;
  const nlohmann::json j = Scene(file);
  EXPECT_TRUE(j.is_object()) << file;
  if (j.is_object())
    for (const auto& o : j["objects"]) Collect(o, "", out);
  return out;
}

TEST(ColourCues, KeysAndCluesInTheRoomCarryTheirColoursMarks) {
  const auto r1 = Textures("room1.json");
  // Cap states 1 to 4 are red, green, blue and yellow.
  for (int b = 0; b < 4; ++b)
    for (int s = 1; s <= 4; ++s)
      EXPECT_EQ(r1.at("/Room1/ColorCabinet/Btn" + std::to_string(b) + "/S" + std::to_string(s)),
                "room1_art/colour_mark_" + std::to_string(s - 1));
  // The lamps, left to right, show the answer 3 2 1 4: blue, green, red, yellow.
  const int answer[4] = {3, 2, 1, 4};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(r1.at("/Room1/Bookshelf/After/Lamp" + std::to_string(i)), "room1_art/colour_mark_" + std::to_string(answer[i] - 1));
  // Shelf buttons red, green, blue, each with its mark; the cubes of each colour counted give
  // the answer 2 3 1, and every cube carries its colour's mark.
  const auto s1 = Textures("sector1.json");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(s1.at("/Sector1/ShelfBtnLock/Mark" + std::to_string(i)), "sector1_art/colour_mark_" + std::to_string(i));
  const std::map<std::string, int> hueOf = {{"e2574c", 0}, {"4cc27a", 1}, {"3f7fd8", 2}};
  std::map<int, int> cubes;
  for (const auto& [path, texture] : s1) {
    const std::string prefix = "/Sector1/WindowTable/Cube";
    if (path.rfind(prefix, 0) != 0) continue;
    const int hue = hueOf.at(path.substr(prefix.size(), 6));
    EXPECT_EQ(texture, "sector1_art/colour_mark_" + std::to_string(hue)) << path;
    ++cubes[hue];
  }
  EXPECT_EQ(cubes, (std::map<int, int>{{0, 2}, {1, 3}, {2, 1}}));
}

}  // namespace
