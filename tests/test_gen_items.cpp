// The generated item pictures: one for every item name and action picture, each a
// 512 px picture with a transparent background and a clearly drawn object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

const char* kNames[] = {"Book",     "Box",      "Card1",    "Card2",    "Card3",       "Card4",       "Card",
                        "Pie",      "Block1",   "Block2",   "Block3",   "Block",       "Wrench",      "Tablet",
                        "Tablet1",  "Tablet2",  "Tablet3",  "SDCard",   "Battery1",    "Battery2",    "Battery3",
                        "Card_Act", "Tablet_Act1", "Tablet_Act2", "Tablet_Act3"};

std::shared_ptr<lr::Picture> Load(const std::string& name) {
  fs::path p = fs::path(LOCKROOM_TEST_ASSETS) / "01_Item" / (name + ".png");
  std::ifstream in(p, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream ss;
  ss << in.rdbuf();
  return lr::DecodePng(ss.str());
}

uint8_t AlphaAt(const lr::Picture& p, int x, int y) { return p.rgba[(size_t(y) * p.w + x) * 4 + 3]; }

}  // namespace

TEST(GenItems, EveryPictureIsASquareObjectOnTransparency) {
  std::map<std::string, std::string> seen;  // pixels -> name
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    auto p = Load(name);
    ASSERT_TRUE(p) << "missing or undecodable";
    ASSERT_EQ(p->w, 512);
    ASSERT_EQ(p->h, 512);
    ASSERT_EQ(p->rgba.size(), size_t(512 * 512 * 4));
    // Corners and border are see-through, so the slot frame shows around the object.
    for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {256, 0}, {0, 256}}) EXPECT_EQ(AlphaAt(*p, x, y), 0);
    size_t opaque = 0, partial = 0;
    int minX = 512, maxX = -1, minY = 512, maxY = -1;
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) {
        uint8_t a = AlphaAt(*p, x, y);
        if (a == 255) ++opaque;
        if (a > 0 && a < 255) ++partial;
        if (a > 128) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    double cover = double(opaque) / (512.0 * 512.0);
    EXPECT_GT(cover, 0.08) << "too little drawn to read at slot size";
    EXPECT_LT(cover, 0.9);
    EXPECT_GT(partial, 500u) << "edges are expected to be smoothed";
    // The object fills most of the frame in at least one direction and stays centred.
    EXPECT_GT(std::max(maxX - minX, maxY - minY), 280);
    EXPECT_LT(std::abs((minX + maxX) / 2 - 256), 40);
    EXPECT_LT(std::abs((minY + maxY) / 2 - 256), 40);
    std::string key(p->rgba.begin(), p->rgba.end());
    auto [it, fresh] = seen.emplace(key, name);
    EXPECT_TRUE(fresh) << "same pixels as " << it->second;
  }
}

TEST(GenItems, CardPiecesShareTheCardsColours) {
  // The pieces are cut from one drawing: their dominant colour is the card's blue.
  auto blueish = [](const lr::Picture& p) {
    size_t blue = 0, all = 0;
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
      if (p.rgba[i + 3] < 255) continue;
      ++all;
      if (p.rgba[i + 2] > p.rgba[i] + 40 && p.rgba[i + 2] > p.rgba[i + 1]) ++blue;
    }
    return all ? double(blue) / all : 0.0;
  };
  for (const char* n : {"Card1", "Card2", "Card3", "Card4", "Card"}) {
    auto p = Load(n);
    ASSERT_TRUE(p) << n;
    EXPECT_GT(blueish(*p), 0.5) << n;
  }
}
