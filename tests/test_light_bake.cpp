// Baked light: the table survives a round trip and rejects damage, hangs the right light
// map on the right boxes, and the bake the build made is of the scene as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/light_bake.h"
#include "platform/object.h"
#include "platform/scene_loader.h"

using namespace lr;

namespace {

bake::Bake Sample() {
  bake::Bake b;
  b.pageSize = 64;
  b.pages = 2;
  b.inputs = 0x1234567890abcdefull;
  b.files = {"scene/room.json", "room/station.json"};
  b.areas.push_back({{0, 0, 0}, {2, 3, 4}, {0.1f, 0.2f, 0.3f}});
  for (int i = 0; i < 3; ++i) {
    bake::BoxEntry e;
    e.path = "Room/Box" + std::to_string(i);
    e.page = uint16_t(i % 2);
    for (int f = 0; f < bake::kFaces; ++f) e.face[f] = {uint16_t(f * 8), uint16_t(i * 8), 4, 6};
    b.boxes.push_back(e);
  }
  return b;
}

Renderer* AddBox(Scene& s, const std::string& name, GameObject* parent) {
  GameObject* g = s.Create(name, parent);
  g->renderer = std::make_unique<Renderer>();
  g->renderer->prim = Prim::Box;
  return g->renderer.get();
}

}  // namespace

TEST(LightBake, TableRoundTrips) {
  bake::Bake b = Sample(), c;
  std::string why;
  ASSERT_TRUE(bake::Decode(bake::Encode(b), c, &why)) << why;
  EXPECT_EQ(c.pageSize, 64);
  EXPECT_EQ(c.pages, 2);
  EXPECT_EQ(c.inputs, b.inputs);
  EXPECT_EQ(c.files, b.files);
  ASSERT_EQ(c.boxes.size(), 3u);
  EXPECT_EQ(c.boxes[2].path, "Room/Box2");
  EXPECT_EQ(c.boxes[1].page, 1);
  EXPECT_EQ(c.boxes[2].face[5].x, 40);
  ASSERT_EQ(c.areas.size(), 1u);
  EXPECT_FLOAT_EQ(c.areas[0].ambient.z, 0.3f);
}

// Pages of their own sizes (a page per area): each keeps its size, and a box's rectangles and
// light-map coordinates are of its own page.
TEST(LightBake, PagesOfTheirOwnSizes) {
  bake::Bake b = Sample(), c;
  b.pageSizes = {64, 48};
  std::string why;
  ASSERT_TRUE(bake::Decode(bake::Encode(b), c, &why)) << why;
  EXPECT_EQ(c.pageSizes, b.pageSizes);
  EXPECT_EQ(c.PageSize(1), 48);
  // A rectangle inside the large page but outside the small one is damage.
  bake::Bake over = b;
  over.pageSizes = {64, 16};
  EXPECT_FALSE(bake::Decode(bake::Encode(over), c, &why));
  EXPECT_EQ(c.PageSize(1), 48) << "a rejected table leaves the old one";

  Scene s;
  Renderer* box = AddBox(s, "Box1", s.Create("Room"));
  bake::Bake small = Sample();
  small.pageSizes = {64, 8};
  small.boxes = {small.boxes[1]};
  for (auto& r : small.boxes[0].face) r = {0, 0, 8, 8};
  ASSERT_EQ(bake::Apply(s, small, nullptr), 1);
  EXPECT_EQ(box->lightMap, bake::PagePath(1));
  float most = 0;
  for (const vec2& uv : box->lightMesh->uvs2) most = std::max({most, uv.x, uv.y});
  EXPECT_FLOAT_EQ(most, 7.5f / 8) << "the far texel centre of the 8-texel page";
}

TEST(LightBake, DamagedTablesAreRejectedWithAReason) {
  std::string good = bake::Encode(Sample());
  bake::Bake outside = Sample();
  outside.boxes[0].face[3] = {62, 0, 4, 4};
  bake::Bake noPage = Sample();
  noPage.boxes[1].page = 2;
  bake::Bake tiny = Sample();
  tiny.boxes[0].face[0].w = 1;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"bad header", "XXXXXXXX" + good.substr(8)},
      {"cut short", good.substr(0, good.size() - 3)},
      {"face outside its page", bake::Encode(outside)},
      {"page not there", bake::Encode(noPage)},
      {"face narrower than two texels", bake::Encode(tiny)},
  };
  for (auto& c : cases) {
    bake::Bake out;
    out.pages = 99;
    std::string why;
    EXPECT_FALSE(bake::Decode(c.bytes, out, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_EQ(out.pages, 99) << c.name << ": a rejected table leaves the old one";
  }
}

TEST(LightBake, ApplyHangsEachMapOnItsBoxOnly) {
  Scene s;
  GameObject* room = s.Create("Room");
  Renderer* b0 = AddBox(s, "Box0", room);
  Renderer* b1 = AddBox(s, "Box1", room);
  b1->material.unlit = true;  // lamps and labels stay unlit
  // Two objects with one path: which one the entry meant is unknown, so neither.
  Renderer* twinA = AddBox(s, "Box2", room);
  Renderer* twinB = AddBox(s, "Box2", room);
  GameObject* sphere = s.Create("Ball", room);
  sphere->renderer = std::make_unique<Renderer>();
  sphere->renderer->prim = Prim::Sphere;
  bake::Bake b = Sample();
  bake::BoxEntry ball;
  ball.path = "Room/Ball";
  for (auto& r : ball.face) r = {0, 0, 2, 2};
  b.boxes.push_back(ball);
  bake::BoxEntry gone = ball;
  gone.path = "Room/Gone";
  b.boxes.push_back(gone);

  std::vector<std::string> warnings;
  EXPECT_EQ(bake::Apply(s, b, &warnings), 1);
  ASSERT_TRUE(b0->lightMesh);
  EXPECT_EQ(b0->lightMap, bake::PagePath(0));
  EXPECT_FALSE(b1->lightMesh);
  EXPECT_FALSE(twinA->lightMesh);
  EXPECT_FALSE(twinB->lightMesh);
  EXPECT_FALSE(sphere->renderer->lightMesh);
  EXPECT_EQ(warnings.size(), 1u) << "the boxes not found are reported";

  // Every vertex maps into its own face's rectangle, corners onto texel centres.
  const MeshData& m = *b0->lightMesh;
  ASSERT_EQ(m.uvs2.size(), m.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    int f = bake::FaceOf(m.normals[i]);
    const bake::FaceRect& r = b.boxes[0].face[f];
    float x = m.uvs2[i].x * 64, y = m.uvs2[i].y * 64;
    EXPECT_TRUE(std::abs(x - (r.x + 0.5f)) < 1e-3f || std::abs(x - (r.x + r.w - 0.5f)) < 1e-3f) << i;
    EXPECT_TRUE(std::abs(y - (r.y + 0.5f)) < 1e-3f || std::abs(y - (r.y + r.h - 0.5f)) < 1e-3f) << i;
  }
}

// A tiled material is laid out in metres: two wall pieces that meet continue one pattern
// across the joint, and a face of 2.4 m shows two repeats of a 1.2 m tile.
TEST(LightBake, TiledMaterialsRunOnAcrossNeighbouringBoxes) {
  Scene s;
  GameObject* room = s.Create("Room");
  Renderer* a = AddBox(s, "Box0", room);
  Renderer* b = AddBox(s, "Box1", room);
  for (Renderer* r : {a, b}) r->size = {2.4f, 3.0f, 0.02f}, r->material.tile = 1.2f;
  a->material.texture = b->material.texture = "materials/panel";
  s.Find("Room/Box0")->localPosition = {100.3f, 1.5f, -40.0f};
  s.Find("Room/Box1")->localPosition = {102.7f, 1.5f, -40.0f};  // meets Box0 at x 101.5
  bake::Bake bk = Sample();
  bk.boxes.resize(2);
  ASSERT_EQ(bake::Apply(s, bk, nullptr), 2);
  // The -z face's corners: u runs along x, v along y.
  auto faceUv = [](const MeshData& m, float px, float py) {
    for (size_t i = 0; i < m.positions.size(); ++i)
      if (bake::FaceOf(m.normals[i]) == 4 && m.positions[i].x == px && m.positions[i].y == py) return m.uvs[i];
    ADD_FAILURE() << "no corner";
    return vec2(0);
  };
  vec2 aRight = faceUv(*a->lightMesh, 0.5f, -0.5f), bLeft = faceUv(*b->lightMesh, -0.5f, -0.5f);
  // Whole repeats apart: the same place of the pattern.
  auto frac = [](float v) { return v - std::floor(v); };
  EXPECT_NEAR(frac(aRight.x + 1e-3f), frac(bLeft.x + 1e-3f), 1e-3f) << "the joint is one place of the pattern";
  EXPECT_NEAR(frac(aRight.y + 1e-3f), frac(bLeft.y + 1e-3f), 1e-3f);
  vec2 aLeft = faceUv(*a->lightMesh, -0.5f, -0.5f), aTop = faceUv(*a->lightMesh, -0.5f, 0.5f);
  EXPECT_NEAR(aRight.x - aLeft.x, 2.0f, 1e-4f);
  EXPECT_NEAR(aTop.y - aLeft.y, 2.5f, 1e-4f);
  EXPECT_LT(std::abs(aLeft.x), 100.0f) << "coordinates stay small, whatever the world position";
  // Without a tile the picture stretches over each face, 0 to 1.
  b->material.tile = 0;
  ASSERT_EQ(bake::Apply(s, bk, nullptr), 2);
  EXPECT_EQ(faceUv(*b->lightMesh, 0.5f, 0.5f), vec2(1, 1));
}

TEST(LightBake, AmbientFollowsTheArea) {
  bake::Bake b = Sample();
  EXPECT_FLOAT_EQ(bake::AmbientAt(b, {1, 1, 1}, vec3(0.9f)).y, 0.2f);
  EXPECT_FLOAT_EQ(bake::AmbientAt(b, {5, 1, 1}, vec3(0.9f)).y, 0.9f);
}

// The station's bake lights nearly every box of the scene as it is now (a few boxes may be
// newer than the bake; they are lit live until it is made again).
TEST(LightBake, StationBakeCoversTheScene) {
  const std::string assets = LOCKROOM_TEST_ASSETS;
  Scene s;
  LoadErrors errs;
  LoadSceneIndex(s, assets, "index.json", errs);
  int boxes = 0;
  s.ForEach([&](GameObject* g) {
    if (g->renderer && g->renderer->prim == Prim::Box && !g->renderer->material.unlit && !g->rect) ++boxes;
  });
  int lit = bake::ApplyFromAssets(s, assets, "index.json");
  ASSERT_GT(boxes, 1000);
  EXPECT_GT(lit, boxes * 95 / 100) << "the build's light is stale";
  ASSERT_NE(bake::Loaded(), nullptr);
  // A page per area, none larger than it needs: the game holds the rooms in view only.
  const bake::Bake& b = *bake::Loaded();
  EXPECT_GT(b.pages, 4);
  std::vector<int> used(size_t(b.pages), 0);
  for (const bake::BoxEntry& e : b.boxes)
    for (const bake::FaceRect& r : e.face) used[e.page] = std::max({used[e.page], r.x + r.w, r.y + r.h});
  for (int i = 0; i < b.pages; ++i) EXPECT_GT(used[size_t(i)] * 3, b.PageSize(i) * 2) << "page " << i << " is mostly empty";
  // Another scene set takes none of it.
  Scene demo;
  LoadSceneIndex(demo, assets, "demo_index.json", errs);
  EXPECT_EQ(bake::ApplyFromAssets(demo, assets, "demo_index.json"), 0);
  EXPECT_EQ(bake::Loaded(), nullptr);
}
