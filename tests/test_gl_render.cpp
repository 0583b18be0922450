// Window backend: primitive winding, letterbox mapping, and real frames drawn under Xvfb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "colour_vision.h"
#include "platform/backend.h"
#include "platform/gl/gl_mesh.h"
#include "platform/gl/gl_renderer.h"
#include "platform/lrmath.h"
#include "platform/image_file.h"
#include "platform/light_bake.h"
#include "platform/resources.h"

namespace fs = std::filesystem;
using namespace lr;

// ---- Geometry -----------------------------------------------------------------

TEST(GlMesh, PrimitivesFaceOutwardWithMatchingNormals) {
  for (Prim p : {Prim::Box, Prim::Cylinder, Prim::Sphere, Prim::Plane}) {
    SCOPED_TRACE(int(p));
    MeshData m = gl::MakePrimMesh(p);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.positions.size(), m.uvs.size());
    int bad = 0;
    // MakePrimMesh must hand out an indexed triangle list, so the indices are read three at a
    // time. One triangle can add up to two to bad: once for facing inward and once for a normal
    // that disagrees with its winding.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
      vec3 front = glm::cross(b - a, c - a);
      // A triangle with two equal corners has a zero cross product and so no facing. Without this
      // skip both dot products would be 0 and it would be counted as bad.
      if (glm::length(front) < 1e-9f) continue;
      vec3 centroid = (a + b + c) / 3.0f;
      // The box, cylinder and sphere are convex around the origin, so a triangle's centroid
      // already points outward. The plane passes through the origin: its centroid lies in the
      // plane and its dot product with the front would be 0, so +y is used instead.
      vec3 outward = p == Prim::Plane ? vec3(0, 1, 0) : centroid;
      if (glm::dot(front, outward) <= 0) ++bad;
      if (glm::dot(front, m.normals[m.indices[t]]) <= 0) ++bad;
    }
    EXPECT_EQ(bad, 0);
    // Unit size: extents span -0.5..0.5 (plane is flat in y).
    vec3 lo(1e9f), hi(-1e9f);
    for (auto& v : m.positions) lo = glm::min(lo, v), hi = glm::max(hi, v);
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, p == Prim::Plane ? 0.0f : 1.0f, 1e-4f);
  }
}

TEST(GlMesh, PrepareRejectsUndrawableData) {
  struct Case {
    const char* what;
    MeshData m;
  };
  // Three corners make 0 to 2 the valid indices, so the 3 in the second case is the first one out
  // of range. In each case the braces fill positions, normals, uvs and indices in that order.
  std::vector<vec3> tri = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  std::vector<Case> cases = {
      {"empty", {}},
      {"index out of range", {tri, {}, {}, {0, 1, 3}}},
      {"index count not triangles", {tri, {}, {}, {0, 1}}},
      {"normals count", {tri, {{0, 0, 1}}, {}, {0, 1, 2}}},
      {"uv count", {tri, {}, {{0, 0}}, {0, 1, 2}}},
      {"no indices, partial triangle", {{{0, 0, 0}, {1, 0, 0}}, {}, {}, {}}},
  };
  for (auto& c : cases) {
    // Fresh output and reason for each case, so that a message left by an earlier case cannot
    // satisfy the check for this one.
    MeshData out;
    std::string why;
    EXPECT_FALSE(gl::PrepareMesh(c.m, out, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(GlMesh, PrepareFillsNormalsFromFrontSideAndIndicesForLists) {
  // (0,0,0), (0,1,0), (1,0,0): front is cross(+y, +x) = -z, towards a camera at -z.
  MeshData in{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {}};
  MeshData out;
  std::string why;
  ASSERT_TRUE(gl::PrepareMesh(in, out, &why)) << why;
  ASSERT_EQ(out.indices, (std::vector<unsigned>{0, 1, 2}));
  ASSERT_EQ(out.uvs.size(), 3u);
  for (auto& n : out.normals) EXPECT_NEAR(n.z, -1.0f, 1e-5f);
}

// ---- Letterbox ----------------------------------------------------------------

TEST(GlLetterbox, FitsAndCentres) {
  struct Case {
    int winW, winH, logW, logH;
    gl::Letterbox want;
  };
  // The scale is the smaller of the two side ratios, and the rest is split into two bars. For
  // 375x1000 it is min(0.5, 0.75) = 0.5, which gives 375x667 and a top bar of (1000 - 667) / 2 =
  // 166.5, cut to 166.
  const Case cases[] = {
      {750, 1334, 750, 1334, {0, 0, 750, 1334}},    // exact
      {1000, 1334, 750, 1334, {125, 0, 750, 1334}},  // bars left and right
      {375, 1000, 750, 1334, {0, 166, 375, 667}},    // bars top and bottom
      {1500, 2668, 750, 1334, {0, 0, 1500, 2668}},   // scaled up
      {0, 0, 750, 1334, {0, 0, 0, 0}},               // minimised window
  };
  for (auto& c : cases) {
    gl::Letterbox lb = gl::FitLetterbox(c.winW, c.winH, c.logW, c.logH);
    EXPECT_EQ(lb.x, c.want.x) << c.winW << "x" << c.winH;
    EXPECT_EQ(lb.y, c.want.y) << c.winW << "x" << c.winH;
    EXPECT_EQ(lb.w, c.want.w) << c.winW << "x" << c.winH;
    EXPECT_EQ(lb.h, c.want.h) << c.winW << "x" << c.winH;
  }
}

TEST(GlLetterbox, MapsWindowPointsAndIgnoresBars) {
  gl::Letterbox lb = gl::FitLetterbox(1000, 667, 750, 1334);  // 375 wide, bars of 312 each side
  ASSERT_EQ(lb.w, 375);
  // Starting at -1 shows that the zeros checked below were really written by the call.
  float x = -1, y = -1;
  EXPECT_TRUE(gl::WindowToLogical(lb, lb.x, 0, 750, 1334, &x, &y));
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 0);
  EXPECT_TRUE(gl::WindowToLogical(lb, lb.x + lb.w / 2.0, lb.h / 2.0, 750, 1334, &x, &y));
  EXPECT_NEAR(x, 375, 1);
  EXPECT_NEAR(y, 667, 1);
  EXPECT_FALSE(gl::WindowToLogical(lb, lb.x - 1, 300, 750, 1334, &x, &y));      // left bar
  // The right and bottom edges are exclusive: x + w is already the first column of the bar, just
  // as y = 667 is the first row below a picture 667 high.
  EXPECT_FALSE(gl::WindowToLogical(lb, lb.x + lb.w, 300, 750, 1334, &x, &y));   // right bar
  EXPECT_FALSE(gl::WindowToLogical(lb, lb.x + 10, 667, 750, 1334, &x, &y));     // below
  EXPECT_FALSE(gl::WindowToLogical(gl::Letterbox{}, 0, 0, 750, 1334, &x, &y));  // no window
}

// ---- Frames under a virtual display -------------------------------------------

namespace {

// Returns the first executable match in PATH order, or an empty string when there is none.
std::string FindInPath(const std::string& exe) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The last piece has no colon after it, so its end is set to p.size() and start then becomes
  // p.size() + 1, which ends the loop.
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string cand = p.substr(start, end - start) + "/" + exe;
    if (access(cand.c_str(), X_OK) == 0) return cand;
    start = end + 1;
  }
  return "";
}

// Starts Xvfb on a display it picks itself (-displayfd) and waits until it is ready.
struct VirtualDisplay {
  // -1 means no child is running. Stop puts it back to -1, so a second call does nothing.
  pid_t pid = -1;
  std::string display;
  std::string error;

  bool Start() {
    std::string exe = FindInPath("Xvfb");
    if (exe.empty()) {
      error = "Xvfb is not installed";
      return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      error = "pipe failed";
      return false;
    }
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      std::string fd = std::to_string(fds[1]);
      // The child inherits the write end of the pipe across exec and learns its number as text.
      // Xvfb writes the display number it chose there, followed by a newline.
      execl(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
            (char*)nullptr);
      // Reached only when execl fails. _exit leaves without running the test program's exit
      // handlers or flushing its copied output buffers a second time.
      _exit(127);
    }
    // The parent must drop its own write end. Otherwise the read below would never see end of file
    // when the child dies early, and the loop would run until its limit.
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      error = "fork failed";
      return false;
    }
    std::string num;
    pollfd pfd{fds[0], POLLIN, 0};
    // Each round counts as 250 ms even when data arrives at once, so there are at most 80 polls
    // and the wait ends after about 20 seconds. A dead child wakes poll as well; read then returns
    // 0 and the loop stops.
    for (int waited = 0; waited < 20000;) {
      int r = poll(&pfd, 1, 250);
      waited += 250;
      if (r > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        if (c == '\n') break;
        num += c;
      }
    }
    close(fds[0]);
    if (num.empty()) {
      error = "Xvfb did not start";
      Stop();
      return false;
    }
    display = ":" + num;
    return true;
  }

  void Stop() {
    // The guard matters: kill with pid -1 would signal every process the user may signal. waitpid
    // then collects the child so that it does not stay behind as a zombie.
    if (pid > 0) {
      kill(pid, SIGTERM);
      int st = 0;
      waitpid(pid, &st, 0);
      pid = -1;
    }
  }
};

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Four bytes per pixel, rows from the top. At 320 wide, (5, 5) starts at byte (5 * 320 + 5) * 4
  // = 6420. There is no bounds check, so tests assert the image size before they sample.
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

// A frame with the camera at the origin looking along +z.
FrameDraw BaseFrame(int w, int h) {
  FrameDraw f;
  f.screenW = w;
  f.screenH = h;
  f.view = ViewLH({0, 0, 0}, quat(1, 0, 0, 0));
  // The cast keeps the division from being done in integers: 320 / 480 would give 0 instead of
  // 0.667.
  f.proj = PerspectiveLH(60.0f, float(w) / h, 0.1f, 100.0f);
  f.clearColor = {0.1f, 0.1f, 0.1f, 1};
  f.ambient = {0.4f, 0.4f, 0.4f};
  DrawLight key;
  key.kind = 1;
  key.position = {0, 1, 0};
  key.range = 30;
  key.intensity = 1.2f;
  f.lights.push_back(key);
  return f;
}

// An 8x8 picture of one opaque colour.
void WriteSolidPng(const fs::path& file, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(8 * 8 * 4);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  WritePng(file.string(), 8, 8, px);
}

mat4 At(vec3 p, vec3 eulerDeg = {0, 0, 0}) {
  // The rotation is applied first and the translation after it, so an object turns about its own
  // centre and not about the camera.
  return glm::translate(mat4(1.0f), p) * glm::mat4_cast(EulerToQuat(eulerDeg));
}

// The clear colour 0.1 becomes about 0.1 * 255 = 25.5. Red must lie within 21 to 31, while green
// and blue need only stay below 40.
bool IsBg(const uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40 && std::abs(p[0] - 26) < 6; }

}  // namespace

// One window, one resource folder and one backend serve the whole suite. When any step of the
// set-up fails, backend_ stays null and skip_ holds the reason that SetUp reports for each test.
class GlRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // An empty DISPLAY counts as unset. When a display is already there it is used as it is, and
    // xvfb_ stays null.
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
      xvfb_ = new VirtualDisplay();
      if (!xvfb_->Start()) {
        skip_ = xvfb_->error;
        delete xvfb_;
        xvfb_ = nullptr;
        return;
      }
      setenv("DISPLAY", xvfb_->display.c_str(), 1);
    }
    dir_ = new fs::path(fs::temp_directory_path() / ("lr_gl_test_" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    // A 4x4 picture of 2x2 quadrants: green, magenta / yellow, cyan (top row first).
    std::vector<uint8_t> pic(4 * 4 * 4);
    const uint8_t q[4][3] = {{0, 255, 0}, {255, 0, 255}, {255, 255, 0}, {0, 255, 255}};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        // Integer division turns the pixel into a quadrant number: x = 3, y = 0 gives 0 * 2 + 1 =
        // 1, magenta; x = 0, y = 2 gives 1 * 2 + 0 = 2, yellow.
        const uint8_t* c = q[(y / 2) * 2 + x / 2];
        uint8_t* d = &pic[(y * 4 + x) * 4];
        d[0] = c[0], d[1] = c[1], d[2] = c[2], d[3] = 255;
      }
    WritePng((*dir_ / "quad.png").string(), 4, 4, pic);
    res_ = new Resources(dir_->string());
    // The statics are raw pointers, so nothing is destroyed at process exit; TearDownTestSuite has
    // to delete what is released here.
    backend_ = MakeGlBackend().release();
    BackendConfig cfg;
    cfg.screenW = kW;
    cfg.screenH = kH;
    cfg.vsync = false;
    std::string why;
    if (!backend_->Open(cfg, &why)) {
      skip_ = "no GL window: " + why;
      delete backend_;
      backend_ = nullptr;
    }
  }

  static void TearDownTestSuite() {
    // The window closes before the X server it is connected to is stopped further down.
    if (backend_) backend_->Close();
    delete backend_;
    backend_ = nullptr;
    delete res_;
    res_ = nullptr;
    if (dir_) {
      std::error_code ec;
      fs::remove_all(*dir_, ec);
      delete dir_;
      dir_ = nullptr;
    }
    if (xvfb_) {
      xvfb_->Stop();
      // Done only when the suite set the variable itself, so that later tests do not look for a
      // server that has gone.
      unsetenv("DISPLAY");
      delete xvfb_;
      xvfb_ = nullptr;
    }
  }

  void SetUp() override {
    if (!backend_) GTEST_SKIP() << skip_;
  }

  Image DrawAndRead(const FrameDraw& f) {
    backend_->Draw(f, *res_);
    std::string path = (*dir_ / "shot.png").string();
    std::string why;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. Callers check the
    // image size themselves before they read pixels.
    EXPECT_TRUE(backend_->Shot(path, &why)) << why;
    Image img;
    ReadImage(path, &img.w, &img.h, &img.px);
    return img;
  }

  static constexpr int kW = 320, kH = 480;
  static inline VirtualDisplay* xvfb_ = nullptr;
  static inline Backend* backend_ = nullptr;
  static inline Resources* res_ = nullptr;
  static inline fs::path* dir_ = nullptr;
  static inline std::string skip_;
};

TEST_F(GlRender, RoomAndInterface) {
  FrameDraw f = BaseFrame(kW, kH);
  Renderer box;
  box.prim = Prim::Box;
  box.size = {1.5f, 1.5f, 1.5f};
  box.material.color = {0.9f, 0.1f, 0.1f, 1};
  // The frame stores the address of the renderer, so box has to outlive the draw.
  f.opaque.push_back({&box, At({0, 0, 5}, {0, 30, 0})});

  DrawUI blue;
  blue.kind = DrawUI::Rect;
  blue.x = 0, blue.y = 0, blue.w = 60, blue.h = 60;
  blue.color = {0, 0, 1, 1};
  DrawUI round = blue;
  round.x = kW - 60;
  round.color = {1, 1, 0, 1};
  // A radius of 30 on a 60x60 rectangle makes a circle. The corner pixel is about 42 away from its
  // centre, so the background shows there.
  round.cornerRadius = 30;
  DrawUI paper = blue;
  paper.x = 20, paper.y = 380, paper.w = 280, paper.h = 60;
  paper.color = {1, 1, 1, 1};
  DrawUI text;
  text.kind = DrawUI::Text;
  text.x = 20, text.y = 380, text.w = 280, text.h = 60;
  text.text = "Lockroom 88";
  text.fontPx = 36;
  text.color = {0, 0, 0, 1};
  DrawUI frame;
  frame.kind = DrawUI::Outline;
  frame.x = 20, frame.y = 300, frame.w = 80, frame.h = 40;
  frame.lineWidth = 4;
  DrawUI pic = blue;
  pic.x = 200, pic.y = 290, pic.w = 100, pic.h = 60;
  pic.color = {1, 1, 1, 1};
  pic.sprite = "quad";
  // The 4x4 picture fits a 100x60 box as 60x60, which leaves (100 - 60) / 2 = 20 on each side: 200
  // + 20 = 220.
  pic.preserveAspect = true;
  // Later entries are painted over earlier ones. The text must follow the paper, which fills the
  // same rectangle.
  f.ui = {blue, round, paper, text, frame, pic};

  Image img = DrawAndRead(f);
  ASSERT_EQ(img.w, kW);
  ASSERT_EQ(img.h, kH);

  const uint8_t* c = img.At(kW / 2, kH / 2);
  EXPECT_GT(c[0], 120) << "centre should be the lit red box";
  EXPECT_LT(c[1], c[0] / 2);
  EXPECT_LT(c[2], c[0] / 2);

  const uint8_t* corner = img.At(5, 5);
  EXPECT_LT(corner[0], 30);
  EXPECT_LT(corner[1], 30);
  EXPECT_GT(corner[2], 220) << "top-left corner should be the blue rect";

  // Rounded rect: the centre is filled, the very corner is cut off.
  const uint8_t* rc = img.At(kW - 30, 30);
  EXPECT_GT(rc[0], 220);
  EXPECT_GT(rc[1], 220);
  EXPECT_TRUE(IsBg(img.At(kW - 1, 0)));

  // Text: dark glyph pixels on the white paper, paper still white at its edges.
  int dark = 0;
  for (int y = 380; y < 440; ++y)
    for (int x = 20; x < 300; ++x) dark += img.At(x, y)[0] < 100;
  EXPECT_GT(dark, 150) << "text should leave dark pixels";
  // The upper limit, half of the rectangle, tells glyphs from a solid dark block.
  EXPECT_LT(dark, 280 * 60 / 2);
  EXPECT_GT(img.At(22, 382)[0], 240);

  // Outline: the frame is drawn, its inside is not.
  EXPECT_GT(img.At(21, 320)[0], 220);
  // The 4 pixel line lies inside the rectangle: the bottom one covers rows 336 to 339.
  EXPECT_GT(img.At(60, 338)[0], 220);
  EXPECT_TRUE(IsBg(img.At(60, 320)));

  // Picture kept square (60x60 at x 220), upright, bars around it untouched.
  EXPECT_TRUE(IsBg(img.At(205, 320)));
  EXPECT_TRUE(IsBg(img.At(295, 320)));
  auto near = [](const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
  };
  EXPECT_TRUE(near(img.At(232, 302), 0, 255, 0)) << "top-left quadrant green";
  EXPECT_TRUE(near(img.At(268, 302), 255, 0, 255)) << "top-right quadrant magenta";
  EXPECT_TRUE(near(img.At(232, 338), 255, 255, 0)) << "bottom-left quadrant yellow";
  EXPECT_TRUE(near(img.At(268, 338), 0, 255, 255)) << "bottom-right quadrant cyan";
}

// A text longer than its box: clipped, it shows only the lines wholly inside the box and
// nothing below it; unclipped, it runs on under the box.
TEST_F(GlRender, AClippedTextShowsOnlyTheLinesInsideItsBox) {
  for (bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "clipped" : "not clipped");
    FrameDraw f = BaseFrame(kW, kH);
    DrawUI paper;
    paper.kind = DrawUI::Rect;
    paper.x = 0, paper.y = 0, paper.w = kW, paper.h = kH;
    paper.color = {1, 1, 1, 1};
    DrawUI text;
    text.kind = DrawUI::Text;
    text.x = 20, text.y = 40, text.w = 280, text.h = 100;  // room for two lines of 30 at 1.25
    text.text = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen";
    text.fontPx = 30;
    text.align = 0;
    text.lineSpacing = 1.25f;
    text.color = {0, 0, 0, 1};
    text.clip = clip;
    f.ui = {paper, text};
    Image img = DrawAndRead(f);
    ASSERT_EQ(img.h, kH);
    auto darkIn = [&](int y0, int y1) {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < kW; ++x) n += img.At(x, y)[0] < 128;
      return n;
    };
    EXPECT_GT(darkIn(40, 140), 200) << "the lines inside the box are drawn";
    if (clip)
      EXPECT_EQ(darkIn(140, kH), 0) << "nothing is drawn below the box";
    else
      EXPECT_GT(darkIn(140, kH), 200) << "the text runs on under the box";
  }
}

TEST_F(GlRender, WorldDirectionsLandOnTheRightSideOfTheImage) {
  struct Case {
    vec3 pos;
    int dx, dy;  // expected side: -1 left/top, +1 right/bottom, 0 centre
  };
  // World y points up while image rows count down, so a box at y = +2 is expected at dy = -1.
  const Case cases[] = {{{2, 0, 6}, 1, 0}, {{-2, 0, 6}, -1, 0}, {{0, 2, 6}, 0, -1}, {{0, -2, 6}, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << "," << c.pos.z);
    FrameDraw f = BaseFrame(kW, kH);
    Renderer box;
    box.prim = Prim::Box;
    box.material.color = {0.1f, 0.9f, 0.1f, 1};
    box.material.unlit = true;
    f.opaque.push_back({&box, At(c.pos)});
    Image img = DrawAndRead(f);
    ASSERT_EQ(img.w, kW);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (img.At(x, y)[1] > 150 && img.At(x, y)[0] < 100) sx += x, sy += y, ++n;
    // Also keeps the averages below from dividing by zero when no green pixel was found.
    ASSERT_GT(n, 100);
    double cx = sx / n - kW / 2.0, cy = sy / n - kH / 2.0;
    auto side = [](double v) { return v > 20 ? 1 : v < -20 ? -1 : 0; };
    EXPECT_EQ(side(cx), c.dx) << cx;
    EXPECT_EQ(side(cy), c.dy) << cy;
  }
}

TEST_F(GlRender, OneSidedPlanesShowOnlyTheirFront) {
  struct Case {
    float pitch;  // the plane's normal +y turned to -z (towards the camera) or +z
    bool doubleSided;
    bool visible;
  };
  // The second and third rows show the same back face, so only the doubleSided flag can account
  // for the different result.
  const Case cases[] = {{-90, false, true}, {90, false, false}, {90, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " double " << c.doubleSided);
    FrameDraw f = BaseFrame(kW, kH);
    Renderer plane;
    plane.prim = Prim::Plane;
    plane.size = {2, 0, 2};
    plane.material.color = {1, 1, 1, 1};
    plane.material.unlit = true;
    plane.material.doubleSided = c.doubleSided;
    f.opaque.push_back({&plane, At({0, 0, 3}, {c.pitch, 0, 0})});
    Image img = DrawAndRead(f);
    ASSERT_EQ(img.w, kW);
    const uint8_t* p = img.At(kW / 2, kH / 2);
    EXPECT_EQ(p[0] > 200, c.visible) << int(p[0]);
  }
}

TEST_F(GlRender, TransparentDrawsBlendOverOpaque) {
  FrameDraw f = BaseFrame(kW, kH);
  Renderer back, glass;
  back.prim = Prim::Box;
  back.material.color = {1, 0, 0, 1};
  back.material.unlit = true;
  glass.prim = Prim::Sphere;
  glass.material.color = {0, 0, 1, 0.5f};
  glass.material.unlit = true;
  f.opaque.push_back({&back, At({0, 0, 6})});
  f.transparent.push_back({&glass, At({0, 0, 3})});
  Image img = DrawAndRead(f);
  ASSERT_EQ(img.w, kW);
  const uint8_t* p = img.At(kW / 2, kH / 2);
  // Half of the red behind and half of the blue in front: 255 * 0.5 = 127.5 in each channel. Both
  // materials are unlit, so the light cannot shift these values.
  EXPECT_NEAR(p[0], 128, 20);
  EXPECT_NEAR(p[2], 128, 20);
}

TEST_F(GlRender, BadInputIsSkippedNotFatal) {
  FrameDraw f = BaseFrame(kW, kH);
  Renderer broken, flat, missing;
  broken.prim = Prim::Mesh;
  broken.mesh = std::make_shared<MeshData>(MeshData{{{0, 0, 0}}, {}, {}, {0, 0, 7}});
  flat.prim = Prim::Box;
  flat.size = {0, 0, 0};
  missing.prim = Prim::Box;
  missing.material.texture = "no/such/picture";
  missing.material.color = {0.9f, 0.1f, 0.1f, 1};
  // The drawable box stands behind the broken and the flat one and ahead of the null entry in the
  // list. The red centre pixel shows that the bad entries neither stop the frame nor cover it.
  f.opaque = {{&broken, At({0, 0, 4})}, {&flat, At({0, 0, 4})}, {&missing, At({0, 0, 5})}, {nullptr, mat4(1)}};
  DrawUI noPic;
  noPic.sprite = "no/such/sprite";
  noPic.x = noPic.y = 0, noPic.w = noPic.h = 20;
  noPic.color = {0, 0, 1, 1};
  f.ui = {noPic};
  Image img = DrawAndRead(f);
  ASSERT_EQ(img.w, kW);
  EXPECT_GT(img.At(kW / 2, kH / 2)[0], 120) << "a missing texture falls back to the colour";
  EXPECT_GT(img.At(5, 5)[2], 220) << "a missing sprite falls back to the colour";
}

// A renderer of its own in the fixture's context: one frame drawn and read back.
Image RenderAndRead(gl::GlRenderer& r, const FrameDraw& f, Resources& res) {
  r.Render(f, res);
  Image img;
  r.ReadFrame(img.px, &img.w, &img.h);
  return img;
}

// Two renderers in the fixture's context: one asks what shows and skips the rest, the other
// (as in a browser) draws everything.
bool InitAskedAndPlain(gl::GlRenderer& asked, gl::GlRenderer& plain, int w, int h, std::string* why) {
  if (!asked.Init(w, h, why)) return false;
  setenv("LOCKROOM_NO_OCCLUSION", "1", 1);
  const bool ok = plain.Init(w, h, why);
  unsetenv("LOCKROOM_NO_OCCLUSION");
  return ok;
}

bool Near(const uint8_t* p, int r, int g, int b) {
  return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
}

// Two pictures shown in turn, each released while the other shows: each comes back as
// itself, decoded again from its file, with no decoded pixels kept once uploaded.
TEST_F(GlRender, ReleasedTexturesComeBackAsTheirOwnPicture) {
  const fs::path dir = *dir_ / "reload";
  fs::create_directories(dir);
  auto solid = [&](const char* name, uint8_t r, uint8_t g, uint8_t b) { WriteSolidPng(dir / name, r, g, b); };
  solid("orange.png", 255, 128, 0);
  solid("teal.png", 0, 128, 128);
  Resources res(dir.string());
  gl::GlRenderer r;
  std::string why;
  ASSERT_TRUE(r.Init(kW, kH, &why)) << why;
  auto frame = [&](const char* sprite) {
    FrameDraw f = BaseFrame(kW, kH);
    DrawUI d;
    d.x = d.y = 0, d.w = 100, d.h = 100;
    d.sprite = sprite;
    f.ui = {d};
    return f;
  };
  struct Step {
    const char* sprite;
    int r, g, b;
    size_t loads;  // files decoded so far
  } steps[] = {{"orange", 255, 128, 0, 1}, {"teal", 0, 128, 128, 2}, {"orange", 255, 128, 0, 3},
               {"teal", 0, 128, 128, 4}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.sprite);
    Image img = RenderAndRead(r, frame(st.sprite), res);
    ASSERT_EQ(img.w, kW);
    EXPECT_TRUE(Near(img.At(50, 50), st.r, st.g, st.b));
    EXPECT_EQ(res.Loads(), st.loads);
    EXPECT_EQ(r.TextureCount(), 1u);
    EXPECT_EQ(res.CachedPictures(), 0u) << "decoded pixels are dropped once uploaded";
    EXPECT_TRUE(res.HasPicture(st.sprite));
    // Another frame without it, then everything not in that frame is released.
    RenderAndRead(r, BaseFrame(kW, kH), res);
    r.ReleaseUnusedTextures();
    EXPECT_EQ(r.TextureCount(), 0u);
  }
  // Still shown: kept, not decoded again.
  RenderAndRead(r, frame("teal"), res);
  RenderAndRead(r, frame("teal"), res);
  r.ReleaseUnusedTextures();
  EXPECT_EQ(r.TextureCount(), 1u);
  EXPECT_EQ(res.Loads(), 5u);
}

// An object behind a closed wall never loads its picture; once the wall moves it loads and
// shows, and the frame is the same as one drawn with every picture loaded.
TEST_F(GlRender, HiddenObjectsLoadTheirPicturesOnlyWhenSeen) {
  const fs::path dir = *dir_ / "hidden";
  fs::create_directories(dir);
  auto solid = [&](const char* name, uint8_t r, uint8_t g, uint8_t b) { WriteSolidPng(dir / name, r, g, b); };
  solid("orange.png", 255, 128, 0);
  solid("teal.png", 0, 128, 128);
  Renderer wall, behind, beside;
  wall.prim = Prim::Box;
  wall.size = {2, 2, 0.2f};
  wall.material.color = {0.5f, 0.5f, 0.5f, 1};
  behind.prim = Prim::Box;
  behind.size = {1, 1, 1};
  behind.material.texture = "orange";
  behind.material.unlit = true;
  beside = behind;
  beside.material.texture = "teal";
  auto frame = [&](vec3 wallAt) {
    FrameDraw f = BaseFrame(kW, kH);
    f.opaque.push_back({&behind, At({0, 0, 6})});  // drawn before the wall that hides it
    f.opaque.push_back({&wall, At(wallAt)});
    f.opaque.push_back({&beside, At({1.2f, -2.6f, 6})});
    return f;
  };
  Resources res(dir.string()), all(dir.string());
  gl::GlRenderer r, plain;
  std::string why;
  ASSERT_TRUE(InitAskedAndPlain(r, plain, kW, kH, &why)) << why;

  // Closed twice (the second frame keeps the first one's answers), then opened: the answers
  // are asked again as soon as the wall moves, and again once it is back.
  const vec3 closed(0, 0, 3), opened(-20, 0, 3);
  int step = 0;
  for (vec3 wallAt : {closed, closed, opened, opened, closed}) {
    SCOPED_TRACE(step++);
    const bool open = wallAt.x < 0;
    const bool seen = step > 2;  // the orange picture was shown once
    Image img = RenderAndRead(r, frame(wallAt), res);
    Image ref = RenderAndRead(plain, frame(wallAt), all);
    ASSERT_EQ(img.w, kW);
    EXPECT_EQ(img.px, ref.px) << "skipping hidden objects must not change the picture";
    EXPECT_EQ(res.Loads(), seen ? 2u : 1u) << "only the pictures that show are decoded";
    EXPECT_EQ(r.TextureCount(), seen ? 2u : 1u);
    EXPECT_EQ(plain.TextureCount(), 2u);
    EXPECT_EQ(Near(img.At(kW / 2, kH / 2), 255, 128, 0), open);
  }
}

// On the first frame nothing is loaded: what the waiting objects hide among themselves (a
// room behind the hull seen from outside) and see-through pictures behind them still load
// nothing, and the frame is the one drawn with every picture.
TEST_F(GlRender, WhatWaitingObjectsHideLoadsNothing) {
  const fs::path dir = *dir_ / "self_hidden";
  fs::create_directories(dir);
  WriteSolidPng(dir / "hull.png", 200, 200, 200);
  WriteSolidPng(dir / "inside.png", 255, 128, 0);
  WriteSolidPng(dir / "sign.png", 0, 128, 128);
  Renderer hull, inside, sign;
  hull.prim = Prim::Box;
  hull.size = {3, 3, 0.2f};
  hull.material.texture = "hull";
  hull.material.unlit = true;
  inside = hull;
  inside.size = {1, 1, 1};
  inside.material.texture = "inside";
  sign.prim = Prim::Plane;
  sign.size = {1, 0, 1};
  sign.material.texture = "sign";
  sign.material.unlit = true;
  sign.material.color.a = 0.8f;
  FrameDraw f = BaseFrame(kW, kH);
  f.opaque.push_back({&inside, At({0, 0, 6})});  // listed first, as nearest surfaces may be
  f.opaque.push_back({&hull, At({0, 0, 3})});
  f.transparent.push_back({&sign, At({0, 0, 5}, {-90, 0, 0})});
  Resources res(dir.string()), all(dir.string());
  gl::GlRenderer r, plain;
  std::string why;
  ASSERT_TRUE(InitAskedAndPlain(r, plain, kW, kH, &why)) << why;
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    Image img = RenderAndRead(r, f, res), ref = RenderAndRead(plain, f, all);
    EXPECT_EQ(img.px, ref.px);
    EXPECT_EQ(res.Loads(), 1u) << "only the hull's picture is decoded";
    EXPECT_TRUE(Near(img.At(kW / 2, kH / 2), 200, 200, 200));
  }
}

// A picture drawn small leaves out the levels the sampler never reads there; drawn near, it
// is made again with them. Far, near and far again look as with every level.
TEST_F(GlRender, PicturesKeepTheLevelsTheyAreDrawnWith) {
  const fs::path dir = *dir_ / "levels";
  fs::create_directories(dir);
  const int n = 256;
  std::vector<uint8_t> px(size_t(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t* p = &px[(size_t(y) * n + x) * 4];
      // Detail at two scales: what a level left out too many would blur.
      p[0] = ((x / 32 + y / 32) % 2) ? 230 : 20, p[1] = ((x / 4 + y / 4) % 2) ? 220 : 30, p[2] = uint8_t(255 - y);
      p[3] = 255;
    }
  WritePng((dir / "detail.png").string(), n, n, px);
  Renderer board;
  board.prim = Prim::Box;
  board.size = {2, 2, 0.02f};
  board.material.texture = "detail";
  board.material.unlit = true;
  Resources res(dir.string()), all(dir.string());
  gl::GlRenderer r, plain;
  std::string why;
  ASSERT_TRUE(r.Init(kW, kH, &why)) << why;
  setenv("LOCKROOM_ALL_LEVELS", "1", 1);
  const bool ok = plain.Init(kW, kH, &why);
  unsetenv("LOCKROOM_ALL_LEVELS");
  ASSERT_TRUE(ok) << why;
  struct Step {
    float z;
    size_t loads;  // decodes so far
  } steps[] = {{40, 1}, {40, 1}, {2.5f, 2}, {40, 2}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.z);
    FrameDraw f = BaseFrame(kW, kH);
    f.opaque.push_back({&board, At({0, 0, st.z})});
    Image img = RenderAndRead(r, f, res), ref = RenderAndRead(plain, f, all);
    ASSERT_EQ(img.px.size(), ref.px.size());
    int worst = 0;
    for (size_t i = 0; i < img.px.size(); ++i) worst = std::max(worst, std::abs(int(img.px[i]) - int(ref.px[i])));
    EXPECT_LE(worst, 3) << "the levels left out were sampled";
    EXPECT_EQ(res.Loads(), st.loads);
  }
}

// A room seen from outside is drawn only when its bounds show past what is drawn before it:
// through the gap of a wall that slides away it is there, behind the closed wall it is not
// asked for, and the picture is the same as drawing everything every time.
TEST_F(GlRender, AreasShowOnlyThroughWhatOpens) {
  Renderer wall, inside, table;
  wall.prim = inside.prim = table.prim = Prim::Box;
  wall.size = {3, 3, 0.2f};
  wall.material.color = {0.5f, 0.5f, 0.5f, 1};
  inside.size = {1, 1, 1};
  inside.material.color = {0.9f, 0.1f, 0.1f, 1};
  inside.material.unlit = true;
  table.size = {0.5f, 0.5f, 0.5f};
  table.material.color = {0.1f, 0.1f, 0.9f, 1};
  table.material.unlit = true;
  auto frame = [&](vec3 wallAt) {
    FrameDraw f = BaseFrame(kW, kH);
    f.opaque.push_back({&inside, At({0, 0, 6}), 0});
    f.opaque.push_back({&table, At({0.6f, -0.9f, 6}), 0});
    f.opaque.push_back({&wall, At(wallAt)});
    f.areas = {{{-0.75f, -1.5f, 5.25f}, {1.0f, 0.75f, 6.75f}}};
    return f;
  };
  Resources res(dir_->string());
  gl::GlRenderer r, plain;
  std::string why;
  ASSERT_TRUE(InitAskedAndPlain(r, plain, kW, kH, &why)) << why;
  const vec3 closed(0, 0, 3), opened(-20, 0, 3), ajar(-1.3f, 0, 3);  // ajar: only the table shows
  struct Step {
    vec3 wallAt;
    bool redSeen;
  };
  const Step steps[] = {{closed, false}, {closed, false}, {opened, true}, {opened, true}, {ajar, false}, {closed, false}};
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Image img = RenderAndRead(r, frame(s.wallAt), res);
    Image ref = RenderAndRead(plain, frame(s.wallAt), res);
    ASSERT_EQ(img.w, kW);
    EXPECT_EQ(img.px, ref.px) << "skipping a room that cannot show must not change the picture";
    EXPECT_EQ(Near(img.At(kW / 2, kH / 2), 230, 26, 26), s.redSeen);
  }
}

// The sky (and what is marked as background with it, seen-through or not) is drawn only
// where the frame is left uncovered: behind a closed wall it costs nothing, and the
// picture is the same as drawing everything.
TEST_F(GlRender, BackgroundOnlyWhereTheFrameIsUncovered) {
  Renderer wall, sky, haze;
  wall.prim = sky.prim = haze.prim = Prim::Box;
  wall.size = {30, 30, 0.2f};
  wall.material.color = {0.5f, 0.5f, 0.5f, 1};
  sky.prim = Prim::Sphere;
  sky.size = {40, 40, 40};
  sky.material.color = {0.1f, 0.8f, 0.2f, 1};
  sky.material.unlit = sky.material.doubleSided = true;
  sky.background = true;
  haze.size = {2, 2, 0.1f};
  haze.material.color = {0.9f, 0.1f, 0.1f, 0.5f};
  haze.material.unlit = true;
  haze.background = true;
  auto frame = [&](vec3 wallAt) {
    FrameDraw f = BaseFrame(kW, kH);
    f.opaque.push_back({&wall, At(wallAt)});
    f.opaque.push_back({&sky, At({0, 0, 0})});
    f.transparent.push_back({&haze, At({4, 0, 10})});
    return f;
  };
  Resources res(dir_->string());
  gl::GlRenderer r, plain;
  std::string why;
  ASSERT_TRUE(InitAskedAndPlain(r, plain, kW, kH, &why)) << why;
  const vec3 closed(0, 0, 3), opened(0, 40, 3), ajar(-15.5f, 0, 3);  // ajar: the right part is open
  struct Step {
    vec3 wallAt;
    bool skyDrawn;
  };
  const Step steps[] = {{closed, false}, {closed, false}, {opened, true}, {ajar, true}, {ajar, true}, {closed, false}};
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Image img = RenderAndRead(r, frame(s.wallAt), res);
    Image ref = RenderAndRead(plain, frame(s.wallAt), res);
    ASSERT_EQ(img.w, kW);
    EXPECT_EQ(img.px, ref.px) << "skipping a background that cannot show must not change the picture";
    EXPECT_EQ(r.Triangles() > 12, s.skyDrawn) << r.Triangles() << " triangles";
    EXPECT_EQ(Near(img.At(kW - 4, 4), 26, 204, 51), s.skyDrawn) << "the sky shows where the wall leaves the frame open";
  }
}

// Under solid interface the room is not drawn (a solid band across the top is cut off, a
// solid panel is masked), and what is masked counts as covered: a room seen only under a
// panel is skipped. Round corners, see-through bands and the rest still show the room.
TEST_F(GlRender, SolidInterfaceHidesTheRoomBeneathIt) {
  Renderer wall, inside;
  wall.prim = inside.prim = Prim::Box;
  wall.size = {30, 30, 0.2f};
  wall.material.color = {0.9f, 0.1f, 0.1f, 1};
  wall.material.unlit = true;
  inside.size = {0.4f, 0.4f, 0.4f};
  inside.material.color = {0.1f, 0.1f, 0.9f, 1};
  inside.material.unlit = true;
  const vec3 wallAt(0, 0, 8);
  auto frame = [&](bool panels) {
    FrameDraw f = BaseFrame(kW, kH);
    f.opaque.push_back({&wall, At(wallAt)});
    f.opaque.push_back({&inside, At({0, 0, 4}), 0});  // in front of the wall, under the panel
    f.areas = {{{-0.2f, -0.2f, 3.8f}, {0.2f, 0.2f, 4.2f}}};
    if (!panels) return f;
    DrawUI band;
    band.x = 0, band.y = 0, band.w = kW, band.h = 60;
    band.color = {0.1f, 0.8f, 0.2f, 1};
    DrawUI panel = band;
    panel.x = kW / 2 - 80, panel.y = kH / 2 - 80, panel.w = 160, panel.h = 160, panel.cornerRadius = 30;
    panel.color = {0.9f, 0.9f, 0.2f, 1};
    DrawUI glass = band;
    glass.y = kH - 60;
    glass.color = {0.1f, 0.8f, 0.2f, 0.5f};
    f.ui = {band, panel, glass};
    return f;
  };
  Resources res(dir_->string());
  gl::GlRenderer r;
  std::string why;
  ASSERT_TRUE(r.Init(kW, kH, &why)) << why;
  const Image bare = RenderAndRead(r, frame(false), res);
  const long bareTriangles = r.Triangles();
  const Image img = RenderAndRead(r, frame(true), res);
  ASSERT_EQ(img.w, kW);
  EXPECT_TRUE(Near(bare.At(kW / 2, kH / 2), 26, 26, 230)) << "without the panel the inside shows";
  EXPECT_LT(r.Triangles(), bareTriangles) << "what only shows under a solid panel is not drawn";
  struct Spot {
    const char* what;
    int x, y, r, g, b;
  } spots[] = {
      {"the solid band", kW / 2, 20, 26, 204, 51},
      {"the solid panel", kW / 2, kH / 2, 230, 230, 51},
      {"the room past the panel's round corner", kW / 2 - 78, kH / 2 - 78, 230, 26, 26},
      {"the room through the see-through band", kW / 2, kH - 20, 128, 115, 38},
      {"the room elsewhere", 20, kH / 2, 230, 26, 26},
  };
  for (const Spot& s : spots) EXPECT_TRUE(Near(img.At(s.x, s.y), s.r, s.g, s.b)) << s.what;
}

// The room drawn at half the pixels: scaled up under the interface, which stays pixel for
// pixel as at full size with no seam of the clear colour round it; the room is all there
// (the cut-off bands in its own pixels) and its edges are softer.
TEST_F(GlRender, TheRoomDrawnSmallerUnderASharpInterface) {
  Renderer wall, box;
  wall.prim = box.prim = Prim::Box;
  wall.size = {30, 30, 0.2f};
  wall.material.color = {0.9f, 0.1f, 0.1f, 1};
  wall.material.unlit = true;
  box.size = {1.3f, 1.3f, 0.2f};
  box.material.color = {0.1f, 0.1f, 0.9f, 1};
  box.material.unlit = true;
  FrameDraw f = BaseFrame(kW, kH);
  f.opaque.push_back({&wall, At({0, 0, 8})});
  f.opaque.push_back({&box, At({0, 0, 4}, {0, 0, 17})});
  DrawUI band;  // solid at the bottom: the room above it is cut off at its top edge
  band.x = 0, band.y = kH - 60, band.w = kW, band.h = 60;
  band.color = {0.1f, 0.8f, 0.2f, 1};
  DrawUI mark = band;  // an odd-sized square at odd pixels
  mark.x = 37, mark.y = 101, mark.w = 13, mark.h = 7;
  mark.color = {1, 1, 1, 1};
  f.ui = {band, mark};
  Resources res(dir_->string());
  gl::GlRenderer r;
  std::string why;
  ASSERT_TRUE(r.Init(kW, kH, &why)) << why;
  const Image full = RenderAndRead(r, f, res);
  EXPECT_EQ(r.RoomWidth(), kW);
  r.SetRoomScale(0.5f);
  const Image half = RenderAndRead(r, f, res);
  EXPECT_EQ(r.RoomWidth(), kW / 2);
  EXPECT_EQ(r.RoomHeight(), kH / 2);
  ASSERT_EQ(half.w, kW);
  ASSERT_EQ(half.h, kH);
  // The interface: every pixel as at full size.
  for (int y = 95; y < 115; ++y)
    for (int x = 30; x < 56; ++x)
      ASSERT_EQ(std::memcmp(full.At(x, y), half.At(x, y), 3), 0)
          << "the mark at " << x << "," << y << ": " << int(full.At(x, y)[0]) << "," << int(full.At(x, y)[1]) << ","
          << int(full.At(x, y)[2]) << " then " << int(half.At(x, y)[0]) << "," << int(half.At(x, y)[1]) << ","
          << int(half.At(x, y)[2]);
  for (int x = 0; x < kW; x += 7) ASSERT_TRUE(Near(half.At(x, kH - 60), 26, 204, 51)) << "the band's top row at " << x;
  // The room: there up to the band, and its edges drawn with fewer pixels.
  EXPECT_TRUE(Near(half.At(kW / 2, kH / 2), 26, 26, 230)) << "the box";
  for (int x = 0; x < kW; x += 7) ASSERT_TRUE(Near(half.At(x, kH - 62), 230, 26, 26)) << "the wall over the band at " << x;
  int differ = 0;
  for (int y = 0; y < kH - 60; ++y)
    for (int x = 0; x < kW; ++x) differ += std::memcmp(full.At(x, y), half.At(x, y), 3) != 0;
  EXPECT_GT(differ, 20) << "the box's slanted edges are drawn with half the pixels";
  // Back to every pixel: the same frame as at first.
  r.SetRoomScale(1.0f);
  const Image again = RenderAndRead(r, f, res);
  EXPECT_EQ(r.RoomWidth(), kW);
  EXPECT_EQ(again.px, full.px);
}

// Shapes of one material are drawn as one merged mesh that is kept while nothing changes;
// every change of one of them (moved, recoloured, hidden, gone) shows in the next frame.
TEST_F(GlRender, MergedDrawsFollowEveryChange) {
  Renderer a, b;
  for (Renderer* r : {&a, &b}) {
    r->prim = Prim::Box;
    r->size = {0.8f, 0.8f, 0.8f};
    r->material.unlit = true;
  }
  a.material.color = {0.9f, 0.1f, 0.1f, 1};
  b.material.color = {0.1f, 0.1f, 0.9f, 1};
  const vec3 left(-1, 0, 6), right(1, 0, 6), up(0, 2, 6);
  vec3 aAt = left;
  bool withB = true;
  auto frame = [&] {
    FrameDraw f = BaseFrame(kW, kH);
    f.opaque.push_back({&a, At(aAt)});
    if (withB) f.opaque.push_back({&b, At(right)});
    return f;
  };
  enum Seen { Bg, Red, Green, Blue };
  auto is = [](const uint8_t* p, Seen s) {
    switch (s) {
      case Bg: return IsBg(p);
      case Red: return p[0] > 180 && p[1] < 60 && p[2] < 60;
      case Green: return p[1] > 180 && p[0] < 60 && p[2] < 60;
      case Blue: return p[2] > 180 && p[0] < 60 && p[1] < 60;
    }
    return false;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    Seen atLeft, atRight;
  };
  const Step steps[] = {
      {"both", [] {}, Red, Blue},
      {"the same again", [] {}, Red, Blue},
      {"a moved up", [&] { aAt = up; }, Bg, Blue},
      {"a back and green", [&] { aAt = left, a.material.color = {0.1f, 0.9f, 0.1f, 1}; }, Green, Blue},
      {"a hidden", [&] { a.visible = false; }, Bg, Blue},
      {"a shown, b gone", [&] { a.visible = true, withB = false; }, Green, Bg},
  };
  const int y = kH / 2, xl = kW / 2 - 69, xr = kW / 2 + 69;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    Image img = DrawAndRead(frame());
    ASSERT_EQ(img.w, kW);
    EXPECT_TRUE(is(img.At(xl, y), s.atLeft));
    EXPECT_TRUE(is(img.At(xr, y), s.atRight));
  }
}

// Programs kept in the cache folder come back from it; a cache file that is damaged,
// truncated, empty or from other shaders is set aside for a fresh compile, and the frame
// is right every time.
TEST_F(GlRender, ProgramCacheFallsBackWhenDamaged) {
  const fs::path cache = *dir_ / "shader_cache";
  auto draw = [&](gl::GlRenderer& r) {
    FrameDraw f = BaseFrame(kW, kH);
    Renderer box;
    box.prim = Prim::Box;
    box.size = {1.5f, 1.5f, 1.5f};
    box.material.color = {0.9f, 0.1f, 0.1f, 1};
    f.opaque.push_back({&box, At({0, 0, 5}, {0, 30, 0})});
    DrawUI blue;
    blue.x = blue.y = 0, blue.w = blue.h = 40;
    blue.color = {0, 0, 1, 1};
    f.ui = {blue};
    Image img = RenderAndRead(r, f, *res_);
    const uint8_t* c = img.At(kW / 2, kH / 2);
    EXPECT_GT(c[0], 120) << "the lit red box";
    EXPECT_LT(c[1], c[0] / 2);
    EXPECT_GT(img.At(5, 5)[2], 220) << "the blue rect";
  };
  auto init = [&] {
    auto r = std::make_unique<gl::GlRenderer>();
    std::string why;
    EXPECT_TRUE(r->Init(kW, kH, &why, cache.string())) << why;
    draw(*r);
    return r->ProgramSource();
  };
  EXPECT_EQ(init(), "compiled");
  const fs::path room = cache / "room.bin";
  const bool driverCaches = fs::exists(room);
  if (driverCaches) EXPECT_EQ(init(), "cached");
  auto original = [&] {
    std::ifstream in(room, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string good = driverCaches ? original() : std::string(64, 'x');
  struct Damage {
    const char* what;
    std::function<std::string(std::string)> make;
  } damages[] = {
      {"a flipped byte", [](std::string s) { s[s.size() * 3 / 4] ^= 0x5a; return s; }},
      {"truncated", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"empty", [](std::string) { return std::string(); }},
      {"garbage", [](std::string s) { return std::string(s.size(), '\x7f'); }},
      {"other shaders", [](std::string s) { s[8] ^= 1; return s; }},  // the key in the header
  };
  for (auto& d : damages) {
    SCOPED_TRACE(d.what);
    {
      std::ofstream out(room, std::ios::binary | std::ios::trunc);
      std::string bad = d.make(good);
      out.write(bad.data(), std::streamsize(bad.size()));
    }
    EXPECT_EQ(init(), "recompiled");
    if (driverCaches) EXPECT_EQ(init(), "cached") << "the damaged file was written again";
  }
  if (!driverCaches) GTEST_SKIP() << "this driver hands out no program binaries; only the fallback was checked";
}

TEST(GlBackendNoDisplay, OpenFailsWithReasonAndShotRefuses) {
  const char* d = std::getenv("DISPLAY");
  // A copy is needed, because the pointer from getenv may no longer be valid once the environment
  // changes.
  std::string saved = d ? d : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  auto b = MakeGlBackend();
  BackendConfig cfg;
  std::string why;
  EXPECT_FALSE(b->Open(cfg, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(b->Shot("/nonexistent/x.png", &why));
  b->Audio().PlayOnce("x", nullptr, 1.0f);  // still a usable (silent) output
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

// A baked box takes its light from its light map alone; without its page it is lit live.
TEST_F(GlRender, BakedBoxShowsItsLightMap) {
  // A page of one light everywhere: texels hold sqrt(light / 2), so 0.5 is a light of 0.5.
  std::vector<uint8_t> page(8 * 8 * 4);
  for (size_t i = 0; i < page.size(); i += 4) page[i] = 128, page[i + 1] = 90, page[i + 2] = 128, page[i + 3] = 255;
  WritePng((*dir_ / "lightpage.png").string(), 8, 8, page);
  bake::Bake b;
  b.pageSize = 8;
  b.pages = 1;
  bake::BoxEntry e;
  e.path = "Box";
  for (auto& r : e.face) r = {1, 1, 4, 4};
  b.boxes.push_back(e);
  Scene scene;
  GameObject* g = scene.Create("Box");
  g->renderer = std::make_unique<Renderer>();
  g->renderer->prim = Prim::Box;
  ASSERT_EQ(bake::Apply(scene, b, nullptr), 1);
  g->renderer->lightMap = "lightpage";

  FrameDraw f = BaseFrame(kW, kH);
  f.lights[0].intensity = 5;  // would wash the box out if it were lit live
  f.opaque.push_back({g->renderer.get(), At({0, 0, 4})});
  Image img = DrawAndRead(f);
  ASSERT_EQ(img.w, kW);
  const uint8_t* p = img.At(kW / 2, kH / 2);
  EXPECT_NEAR(p[0], 128, 6);
  EXPECT_NEAR(p[1], 64, 6);  // 90/255 squared times 2
  EXPECT_NEAR(p[2], 128, 6);

  g->renderer->lightMap = "no/such/page";
  img = DrawAndRead(f);
  p = img.At(kW / 2, kH / 2);
  EXPECT_GT(p[0], 200);  // the live light
  EXPECT_NEAR(p[0], p[1], 4);
}

// What the renderer leaves out (rooms out of sight, shapes hidden behind what is drawn) never
// changes what the player sees: the real game, with the first rooms' doors opened by play,
// shot at the viewpoints that look past walls and doors, with and without those questions
// asked. Only single pixels along coincident edges may differ.
TEST_F(GlRender, SkippingHiddenRoomsLeavesThePictureAsItIs) {
  const char* views[] = {"Title", "Room1Door", "Sector1Door", "Sector1Table", "Rouka12", "Rouka345", "Door1",
                         "Sector2Right", "CameraLeft", "WindowEarth"};
  std::string script;
  {
    std::ifstream walk(std::string(LOCKROOM_SRC) + "/tests/walk/room1.txt");
    for (std::string line; std::getline(walk, line);)
      if (!line.empty() && line[0] != '#') script += line + "\n";
  }
  auto shots = [&](const std::string& tag, bool ask) {
    fs::path d = *dir_ / ("hidden_rooms_" + tag);
    fs::create_directories(d);
    std::string s = "frames 2\nshot " + (d / "Title.png").string() + "\n" + script;
    for (const char* v : views)
      if (std::string(v) != "Title") s += std::string("goto ") + v + "\nwait 1\nshot " + (d / (std::string(v) + ".png")).string() + "\n";
    std::ofstream(d / "script.txt") << s;
    std::string cmd = std::string(ask ? "" : "LOCKROOM_NO_OCCLUSION=1 ") + "'" + LOCKROOM_BIN + "' --script '" +
                      (d / "script.txt").string() + "' --data-dir '" + (d / "data").string() + "' >'" +
                      (d / "out.txt").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return d;
  };
  const fs::path asked = shots("asked", true), all = shots("all", false);
  for (const char* v : views) {
    SCOPED_TRACE(v);
    Image a, b;
    ASSERT_TRUE(ReadImage((asked / (std::string(v) + ".png")).string(), &a.w, &a.h, &a.px));
    ASSERT_TRUE(ReadImage((all / (std::string(v) + ".png")).string(), &b.w, &b.h, &b.px));
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    size_t differ = 0;
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) {
        const uint8_t *p = a.At(x, y), *q = b.At(x, y);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++differ;
      }
    EXPECT_LE(differ, size_t(a.w) * a.h / 10000) << "pixels that differ";
  }
}

// A press shows without sound: the real game, at the lock's close-up, shot before a tap, the
// frame after it and once the key is back. Several per cent of the picture change while
// pressed, and it comes back.
TEST_F(GlRender, KeyPressesShowInTheCloseUp) {
  struct Case {
    const char* view;
    const char* tap;
    double least;  // per cent of the picture; a key that lights up changes its whole face
    bool returns;  // false where the press changes what the key shows (a colour, a digit)
  } cases[] = {
      {"LRBtn_Before", "LRBtn_Tap:1", 2.0, true},      {"LRBtn_Before", "LRBtn_Tap:2", 2.0, true},
      {"ColorBtn_Before", "ColorBtn_Tap:1", 2.0, false}, {"ShelfBtn", "ShelfBtn_Tap:1", 1.5, false},
      {"NoBtn", "NoBtn_Tap:1", 1.0, false},            {"WindowStarBtn", "WinStarBtn_Tap:1", 0.7, true},
  };
  auto changed = [](const Image& a, const Image& b) {
    if (a.w != b.w || a.h != b.h || a.w == 0) return -1.0;
    size_t n = 0;
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) {
        const uint8_t *p = a.At(x, y), *q = b.At(x, y);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++n;
      }
    return 100.0 * double(n) / (double(a.w) * a.h);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap);
    fs::path d = *dir_ / (std::string("press_") + c.view);
    std::string rest = (d / "rest.png").string(), down = (d / "down.png").string(), back = (d / "back.png").string();
    std::ofstream(*dir_ / "press.txt") << "goto " << c.view << "\nwait 1\nshot " << rest << "\ntap " << c.tap
                                       << "\nframes 1\nshot " << down << "\nwait 1\nshot " << back << "\n";
    std::string cmd = std::string("'") + LOCKROOM_BIN + "' --script '" + (*dir_ / "press.txt").string() +
                      "' --data-dir '" + (d / "data").string() + "' >'" + (d / "out.txt").string() + "' 2>/dev/null";
    fs::create_directories(d);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Image a, b, r;
    ASSERT_TRUE(ReadImage(rest, &a.w, &a.h, &a.px));
    ASSERT_TRUE(ReadImage(down, &b.w, &b.h, &b.px));
    ASSERT_TRUE(ReadImage(back, &r.w, &r.h, &r.px));
    EXPECT_GT(changed(a, b), c.least) << "the pressed key must read from the picture";
    if (c.returns) EXPECT_LT(changed(a, r), 0.5) << "and the key comes back";
    std::printf("  %s: %.1f%% of the picture changes while pressed\n", c.tap, changed(a, b));
  }
}

// The colour keys as the player sees them, lit in the room: the real game shot at the colour
// cabinet (its keys set to red, green, blue and yellow) and at the shelf buttons, and
// each key's mark read from the frame as a protanope, a deuteranope and a tritanope sees it
// stays plain and a different shape from its neighbours'. A key's place is where a finger
// would tap it; its mark lies on it, or at a known offset in key spacings under it.
TEST_F(GlRender, ColourKeysReadWithoutColourInTheRoom) {
  struct View {
    const char* view;
    const char* tap;  // the keys' tap targets, by index
    int keys;
    std::vector<int> presses;  // taps on each key before the shot
    float down, half;          // the mark's centre under the key and its half size, in key spacings
    bool round;
  };
  const View views[] = {
      {"ColorBtn_Before", "ColorBtn_Tap", 4, {1, 2, 3, 4}, 0, 0.34f, false},
      {"ShelfBtn", "ShelfBtn_Tap", 3, {}, 0.3f, 0.15f, false},
      // The meters' tags under their dials, in the panel's work light.
      {"MeterBtn_Before", "MeterBtn_Tap", 3, {}, 0.625f, 0.14f, false},
  };
  const fs::path d = *dir_ / "colour_keys";
  fs::create_directories(d);
  std::string script;
  for (const View& v : views) {
    script += std::string("goto ") + v.view + "\nwait 1\n";
    for (size_t k = 0; k < v.presses.size(); ++k)
      for (int n = 0; n < v.presses[k]; ++n) script += std::string("tap ") + v.tap + ":" + std::to_string(k) + "\nwait 0.3\n";
    script += "wait 1\n";
    for (int k = 0; k < v.keys; ++k) script += std::string("get aim ") + v.tap + ":" + std::to_string(k) + "\n";
    script += "shot " + (d / (std::string(v.view) + ".png")).string() + "\n";
  }
  std::ofstream(d / "script.txt") << script;
  // A phone's screen that the test display holds whole, so that a shot's pixel is a logical one.
  const std::string cmd = "'" + std::string(LOCKROOM_BIN) + "' --screen 390x844 --script '" + (d / "script.txt").string() +
                          "' --data-dir '" + (d / "data").string() + "' >'" + (d / "out.txt").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // The aims, in the order asked.
  std::vector<std::pair<float, float>> aims;
  {
    std::ifstream out(d / "out.txt");
    for (std::string line; std::getline(out, line);) {
      if (line.find("\"get aim ") == std::string::npos) continue;
      const size_t x = line.find("\"x\":"), y = line.find("\"y\":");
      ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << line;
      aims.push_back({std::stof(line.substr(x + 4)), std::stof(line.substr(y + 4))});
    }
  }
  size_t next = 0;
  for (const View& v : views) {
    SCOPED_TRACE(v.view);
    ASSERT_GE(aims.size(), next + size_t(v.keys)) << "aims missing";
    Image img;
    ASSERT_TRUE(ReadImage((d / (std::string(v.view) + ".png")).string(), &img.w, &img.h, &img.px));
    ASSERT_EQ(img.w, 390);
    ASSERT_EQ(img.h, 844);
    const auto first = aims[next], second = aims[next + 1];
    const float spacing = std::hypot(second.first - first.first, second.second - first.second);
    ASSERT_GT(spacing, 20) << "the keys are too close on the screen to read";
    for (const cvd::Vision& vis : cvd::kVisions) {
      SCOPED_TRACE(vis.name);
      std::vector<cvd::Mark> marks;
      for (int k = 0; k < v.keys; ++k) {
        const auto [ax, ay] = aims[next + size_t(k)];
        const cvd::Mark m = cvd::FindMark(
            cvd::Seen(img.px.data(), img.w, img.h, ax, ay + v.down * spacing, v.half * spacing, vis.m), v.round, 12);
        EXPECT_GT(m.size, size_t(cvd::kGrid * cvd::kGrid / 40)) << "key " << k << ": no mark";
        // The room is dim (its faces at a lightness of 25 to 45): a step of 12 in lightness
        // (L*), about twice the light, still reads plainly.
        EXPECT_GT(m.contrast, 12) << "key " << k << ": its mark is too faint";
        marks.push_back(m);
      }
      for (size_t a = 0; a < marks.size(); ++a)
        for (size_t b = a + 1; b < marks.size(); ++b)
          EXPECT_LT(cvd::Overlap(marks[a], marks[b]), 0.5f) << "keys " << a << " and " << b << " look alike";
    }
    next += size_t(v.keys);
  }
}
