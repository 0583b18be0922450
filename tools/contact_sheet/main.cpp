// contact_sheet: renders every viewpoint of the room and lays the shots out as labelled grids,
// one PNG per area, for review.
//
//   build/tools/contact_sheet                         every viewpoint through the game binary
//   build/tools/contact_sheet --only Sector2,Outside  some sheets only
//   build/tools/contact_sheet --direct                the room alone, camera placed by this tool
//   build/tools/contact_sheet --open                  the same with every door open
//   build/tools/contact_sheet --time                  the same, and how long each frame takes to draw
//   build/tools/contact_sheet --move PATH=x,y,z       the same with an object moved (repeatable)
//   build/tools/contact_sheet --clues                 the clue table's rows (tests/test_clues.cpp), each
//                                                     at its viewpoints with its record flags set
//
// Without a display it runs itself under xvfb-run. The default mode drives build/lockroom
// (`--bin` to choose another) with `goto VIEW` and `shot FILE` lines, so the real viewpoint
// table, field of view and interface are what is shot. `--direct` loads only the room scene
// and places a bare camera from the same table: quick, and needs no game code.
// Sheets go to build/contact-sheets/ (`--out DIR`); `--screen WxH` and `--thumb W` set sizes;
// `--keep DIR` keeps the full-size shots. The room comes from the build's assets (`--assets
// DIR`); the viewpoint table and the station description from the sources.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/image_file.h"
#include "platform/object.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

struct View {
  std::string name;
  lr::vec3 pos{0}, rot{0};
  int fov = 60, ipadFov = 50;
  std::string sheet;
  std::string shot;   // file name of its shot when not its name (a viewpoint shot more than once)
  std::string label;  // caption on the sheet when not its name
};

std::string Stem(const View& v) { return v.shot.empty() ? v.name : v.shot; }

// An unreadable file comes back as an empty string. The callers parse the result as JSON inside a
// try block, so a missing file ends up in their catch like a broken one.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The viewpoint table as the game builds it: one row per line in its source.
std::vector<View> ReadTable(const std::string& path, std::string& error) {
  std::vector<View> out;
  std::ifstream f(path);
  if (!f) {
    error = "cannot read " + path;
    return out;
  }
  // The whole line has to match, so a row broken over two lines or followed by a comment is
  // skipped. The groups are the name, the position, the rotation and everything up to the last
  // brace. Being static, the pattern is compiled once.
  static const std::regex row(
      R"re(^\s*\{\s*"([A-Za-z0-9_]+)"\s*,\s*\{([^}]*)\}\s*,\s*\{([^}]*)\}\s*,(.*)\}\s*,?\s*$)re");
  // Reads up to three numbers separated by commas; absent ones stay 0. strtof stops at the first
  // character it can't use, so "-2.5f" gives -2.5.
  auto vec = [](const std::string& s) {
    lr::vec3 v{0};
    std::stringstream ss(s);
    std::string part;
    for (int i = 0; i < 3 && std::getline(ss, part, ','); ++i) v[i] = std::strtof(part.c_str(), nullptr);
    return v;
  };
  std::string line;
  while (std::getline(f, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    View v;
    v.name = m[1];
    v.pos = vec(m[2]);
    v.rot = vec(m[3]);
    // Tail: left, right, back, FOV, iPad_FOV.
    std::vector<std::string> tail;
    std::string cur;
    int depth = 0;
    // Split the tail only at commas outside braces: {1, 2}, 60 gives two parts, not three, which
    // keeps the indexes used below in step with the columns.
    for (char c : std::string(m[4])) {
      if (c == '{') ++depth;
      if (c == '}') --depth;
      if (c == ',' && depth == 0) {
        tail.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    // No comma follows the last part, so the loop leaves it in cur.
    tail.push_back(cur);
    // Only digits are kept, so spaces around 60 do no harm, and a part without digits falls back
    // to the default.
    auto num = [](const std::string& s, int dflt) {
      std::string t;
      for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c))) t += c;
      return t.empty() ? dflt : std::atoi(t.c_str());
    };
    // Indexes 3 and 4 need five parts. A shorter row is still added, with the default angles.
    if (tail.size() >= 5) {
      v.fov = num(tail[3], 60);
      v.ipadFov = num(tail[4], 50);
    }
    out.push_back(v);
  }
  if (out.empty()) error = "no viewpoint rows found in " + path;
  return out;
}

// The clue table of tests/test_clues.cpp, one row per line: a shot per row and viewpoint, on
// the sheet "Clues", captioned with the clue and the viewpoint; rows grouped by their flags.
struct ClueRun {
  std::string flags;  // "isClearA isClearB"
  std::vector<View> shots;
};
std::vector<ClueRun> ReadClues(const std::string& path, const std::vector<View>& table, std::string& error) {
  std::ifstream f(path);
  if (!f) {
    error = "cannot read " + path;
    return {};
  }
  static const std::regex row(
      R"re(^\s*\{\s*"([^"]+)",\s*"([^"]*)",\s*"([^"]+)",\s*\{([^}]*)\},\s*\{([^}]*)\}(,\s*[0-9.]+)?\s*\},?\s*$)re");
  static const std::regex quoted(R"re("([^"]*)")re");
  auto words = [](const std::string& s) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), quoted); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1]);
    return out;
  };
  std::map<std::string, size_t> runOf;
  std::vector<ClueRun> runs;
  std::string line;
  int n = 0;
  while (std::getline(f, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    std::string flags;
    for (auto& w : words(m[5])) flags += (flags.empty() ? "" : " ") + w;
    if (!runOf.count(flags)) runOf[flags] = runs.size(), runs.push_back({flags, {}});
    ++n;
    for (auto& name : words(m[4])) {
      auto it = std::find_if(table.begin(), table.end(), [&](const View& v) { return v.name == name; });
      if (it == table.end()) {
        std::fprintf(stderr, "contact_sheet: clue \"%s\" names no viewpoint %s\n", std::string(m[1]).c_str(), name.c_str());
        continue;
      }
      View v = *it;
      v.sheet = "Clues";
      v.shot = "clue" + std::to_string(n) + "_" + name;
      v.label = std::string(m[1]) + " (" + name + "): " + std::string(m[2]);
      runs[runOf[flags]].shots.push_back(v);
    }
  }
  if (runs.empty()) error = "no clue rows found in " + path;
  return runs;
}

// Which sheet each viewpoint goes on: the first area or zone of the station that holds it.
void AssignSheets(std::vector<View>& views, const std::string& stationPath) {
  nlohmann::json st;
  try {
    // The last two arguments let parse throw and accept comments in the file. After a failure st
    // is still null, contains() then answers false, and all views land on "Other".
    st = nlohmann::json::parse(ReadAll(stationPath), nullptr, true, true);
  } catch (...) {
  }
  struct Region {
    std::string sheet;
    // Lower and upper bound in turn for x, y and z, the same order as a zone's "box" array.
    float b[6];
  };
  std::vector<Region> regions;
  auto add = [&](const nlohmann::json& j, bool zone) {
    Region r;
    // A region may name its sheet; otherwise its own name is used. Several regions with one sheet
    // name share a sheet.
    r.sheet = j.value("sheet", j.value("name", std::string("Other")));
    if (zone) {
      for (int i = 0; i < 6; ++i) r.b[i] = j["box"][i].get<float>();
    } else {
      r.b[0] = j["x"][0].get<float>(), r.b[1] = j["x"][1].get<float>();
      // The floor is lowered by 0.01 so that a viewpoint at floor height isn't lost to rounding:
      // with a floor at 0, a y of -0.005 still counts as inside.
      r.b[2] = j["y"][0].get<float>() - 0.01f, r.b[3] = j["y"][1].get<float>();
      r.b[4] = j["z"][0].get<float>(), r.b[5] = j["z"][1].get<float>();
    }
    regions.push_back(r);
  };
  // Areas are added before zones, and the search below stops at the first hit, so an area wins
  // over a zone that overlaps it.
  if (st.contains("areas"))
    for (auto& a : st["areas"]) add(a, false);
  if (st.contains("zones"))
    for (auto& z : st["zones"]) add(z, true);
  // Bounds are inclusive on both sides, so a viewpoint on the plane shared by two boxes goes to
  // the one listed first.
  for (auto& v : views) {
    v.sheet = "Other";
    for (auto& r : regions)
      if (v.pos.x >= r.b[0] && v.pos.x <= r.b[1] && v.pos.y >= r.b[2] && v.pos.y <= r.b[3] && v.pos.z >= r.b[4] &&
          v.pos.z <= r.b[5]) {
        v.sheet = r.sheet;
        break;
      }
  }
}

// Makes one shell word. Inside single quotes only the quote itself is special, so it is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// ------------------------------------------------------------------ direct mode

// The room alone with a bare camera; `goto` places it from the table.
class SheetGame : public lr::Game {
 public:
  SheetGame(const std::vector<View>& views, int w, int h, std::vector<std::pair<std::string, lr::vec3>> moves)
      : views_(views), w_(w), h_(h), moves_(std::move(moves)) {}
  void Start(lr::Engine& e, const lr::AppOptions&, lr::DriverHooks& hooks) override {
    for (auto& [path, pos] : moves_)
      if (lr::GameObject* g = e.scene.Find(path)) g->localPosition = pos;
    hooks.commands["goto"] = [this, &e](const std::string& name, lr::Json&, std::string& err) {
      for (auto& v : views_) {
        if (v.name != name) continue;
        lr::GameObject* cam = e.scene.Find("Main Camera");
        auto* c = cam ? cam->Get<lr::Camera>() : nullptr;
        if (!c) {
          err = "no camera";
          return false;
        }
        cam->localPosition = v.pos;
        cam->SetLocalEuler(v.rot);
        bool tall = float(h_) / float(w_) > 1.6f;
        float factor = w_ <= 750 ? 0.92f : 1.0f;
        c->fieldOfView = factor * float(tall ? v.fov : v.ipadFov);
        return true;
      }
      err = "no viewpoint " + name;
      return false;
    };
  }

 private:
  std::vector<View> views_;
  // The screen size serves only the choice of field of view; the window gets its size from
  // AppOptions.
  int w_, h_;
  std::vector<std::pair<std::string, lr::vec3>> moves_;
};

// Every door leaf at its open origin, from the station description.
std::vector<std::pair<std::string, lr::vec3>> OpenDoors(const std::string& stationPath) {
  std::vector<std::pair<std::string, lr::vec3>> out;
  try {
    // A failure part of the way through ends the loop, and the leaves collected before it are
    // still returned.
    auto st = nlohmann::json::parse(ReadAll(stationPath), nullptr, true, true);
    for (auto& d : st["doors"])
      for (const char* leaf : {"L", "R"}) {
        auto& p = d[std::string("open") + leaf];
        // For a door called A this gives Doors/A/MoveL and Doors/A/MoveR, paired with its "openL"
        // and "openR" positions.
        out.push_back({"Doors/" + d["name"].get<std::string>() + "/Move" + leaf,
                       lr::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>())});
      }
  } catch (...) {
  }
  return out;
}

bool ShootDirect(const std::vector<View>& views, const std::string& assets, const std::string& station,
                 const std::string& tmp, int w, int h,
                 bool open, bool timing, const std::vector<std::pair<std::string, lr::vec3>>& moved, std::string& error) {
  // A scene folder of our own: the room file and a camera.
  std::string a = tmp + "/assets";
  fs::create_directories(a + "/scene");
  fs::create_symlink(fs::absolute(assets + "/room"), a + "/room");
  fs::create_symlink(fs::absolute(assets + "/scene/room.json"), a + "/scene/room.json");
  std::ofstream(a + "/scene/sheet_index.json") << R"({"files": ["room.json", "sheet_camera.json"]})";
  // The game's camera settings (clip planes, ambient light, background) when it has them.
  nlohmann::json cam = {{"type", "Camera"}, {"fieldOfView", 60}};
  try {
    auto nav = nlohmann::json::parse(ReadAll(assets + "/scene/nav.json"));
    for (auto& o : nav["objects"])
      if (o.value("name", "") == "Main Camera")
        for (auto& b : o["behaviours"])
          if (b.value("type", "") == "Camera") cam = b;
  } catch (...) {
  }
  nlohmann::json camFile = {{"objects", {{{"name", "Main Camera"}, {"behaviours", {cam}}}}}};
  std::ofstream(a + "/scene/sheet_camera.json") << camFile.dump();
  lr::AppOptions o;
  o.assetsDir = a;
  o.dataDir = tmp + "/data";
  o.sceneIndex = "sheet_index.json";
  o.screenW = w, o.screenH = h;
  o.script = "-";
  auto moves = open ? OpenDoors(station) : std::vector<std::pair<std::string, lr::vec3>>{};
  moves.insert(moves.end(), moved.begin(), moved.end());
  lr::App app(o, [&] { return std::make_unique<SheetGame>(views, w, h, moves); });
  if (!app.Open(&error)) return false;
  if (!app.loadErrors.empty()) std::fprintf(stderr, "contact_sheet: scene problems:\n%s", app.loadErrors.c_str());
  std::vector<std::pair<double, std::string>> times;
  size_t opaque = 0, transparent = 0, lights = 0;
  for (auto& v : views) {
    for (std::string cmd : {"goto " + v.name, std::string("frames 2"), "shot " + tmp + "/" + v.name + ".png"}) {
      auto ans = lr::RunCommand(app, cmd);
      if (!ans.value("ok", false)) std::fprintf(stderr, "contact_sheet: %s: %s\n", cmd.c_str(), ans.dump().c_str());
    }
    if (timing) {
      // Building and drawing the frame of this view, median of nine.
      lr::FrameDraw f;
      std::vector<double> ms;
      for (int i = 0; i < 9; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        app.engine->BuildFrame(f);
        app.backend->Draw(f, app.engine->resources);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      std::sort(ms.begin(), ms.end());
      times.push_back({ms[ms.size() / 2], v.name});
      opaque = f.opaque.size(), transparent = f.transparent.size(), lights = f.lights.size();
    }
  }
  if (timing && !times.empty()) {
    std::sort(times.begin(), times.end());
    std::printf("frame build + draw at %dx%d: median over views %.1f ms, fastest %.1f ms (%s), slowest %.1f ms (%s)\n",
                w, h, times[times.size() / 2].first, times.front().first, times.front().second.c_str(),
                times.back().first, times.back().second.c_str());
    std::printf("draw lists: %zu opaque, %zu transparent, %zu lights\n", opaque, transparent, lights);
  }
  app.Shutdown();
  return true;
}

// ------------------------------------------------------------------ game-binary mode

bool ShootGame(const std::vector<View>& views, const std::string& bin, const std::string& pre, const std::string& tmp,
               int w, int h, std::string& error, const std::string& run = "sheet") {
  std::string script = tmp + "/" + run + ".txt";
  {
    std::ofstream s(script);
    std::stringstream ps(pre);
    std::string line;
    while (std::getline(ps, line, ';'))
      if (!line.empty()) s << line << "\n";
    for (auto& v : views) s << "goto " << v.name << "\nframes 2\nshot " << tmp << "/" << Stem(v) << ".png\n";
  }
  std::string cmd = Quote(bin) + " --script " + Quote(script) + " --data-dir " + Quote(tmp + "/" + run + "_data") +
                    " --screen " + std::to_string(w) + "x" + std::to_string(h) + " > " +
                    Quote(tmp + "/" + run + "_answers.txt") + " 2>&1";
  int rc = std::system(cmd.c_str());
  // Failed lines are reported; missing shots show as gaps with their label.
  std::ifstream ans(tmp + "/" + run + "_answers.txt");
  std::string line;
  int bad = 0;
  while (std::getline(ans, line))
    if (line.find("\"ok\":false") != std::string::npos && bad++ < 12) std::fprintf(stderr, "contact_sheet: %s\n", line.c_str());
  if (rc != 0 && bad == 0) {
    error = "the game did not run (" + cmd + ")";
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ the sheets

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // rgb
};

// The rectangle is clipped to the image, so it may reach past any edge. Right and bottom edges are
// exclusive.
void Fill(Image& im, int x0, int y0, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  for (int y = std::max(0, y0); y < std::min(im.h, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(im.w, x0 + w); ++x) {
      unsigned char* p = &im.px[(size_t(y) * im.w + x) * 3];
      p[0] = r, p[1] = g, p[2] = b;
    }
}

bool Compose(const std::string& title, const std::vector<const View*>& views, const std::string& shots, int thumbW,
             lr::Font* font, const std::string& file) {
  const int cols = std::min<int>(6, int(views.size()));
  const int rows = int((views.size() + cols - 1) / cols);
  int thumbH = 0;
  std::vector<std::vector<unsigned char>> thumbs(views.size());
  std::vector<int> have(views.size(), 0);
  for (size_t i = 0; i < views.size(); ++i) {
    int w, h;
    std::vector<unsigned char> data;
    if (!lr::ReadImage(shots + "/" + Stem(*views[i]) + ".png", &w, &h, &data, 3)) continue;
    int th = int(std::lround(double(h) * thumbW / w));
    thumbH = std::max(thumbH, th);
    thumbs[i].resize(size_t(thumbW) * th * 3);
    stbir_resize_uint8(data.data(), w, h, 0, thumbs[i].data(), thumbW, th, 0, 3);
    have[i] = th;
  }
  if (!thumbH) thumbH = thumbW * 16 / 9;
  const bool captions = std::any_of(views.begin(), views.end(), [](const View* v) { return !v->label.empty(); });
  const int pad = 6, label = captions ? 36 : 20, head = 30;
  Image im;
  im.w = cols * (thumbW + pad) + pad;
  im.h = head + rows * (thumbH + label + pad) + pad;
  im.px.assign(size_t(im.w) * im.h * 3, 0);
  Fill(im, 0, 0, im.w, im.h, 30, 32, 38);
  std::vector<unsigned char> text(size_t(im.w) * im.h * 4, 0);
  auto write = [&](const std::string& s, float x, float y, float wBox, float px, int align) {
    if (!font) return;
    auto lay = font->Layout(s, 0, px, wBox, float(label), align, true);
    font->DrawInto(text, im.w, im.h, lay, x, y, 235, 238, 245, 255);
  };
  write(title + "  (" + std::to_string(views.size()) + (captions ? " shots)" : " viewpoints)"), pad, 4, float(im.w), 20, 3);
  for (size_t i = 0; i < views.size(); ++i) {
    int c = int(i) % cols, r = int(i) / cols;
    int x = pad + c * (thumbW + pad), y = head + r * (thumbH + label + pad);
    if (have[i]) {
      for (int ty = 0; ty < have[i]; ++ty)
        std::copy_n(&thumbs[i][size_t(ty) * thumbW * 3], thumbW * 3, &im.px[(size_t(y + ty) * im.w + x) * 3]);
    } else {
      Fill(im, x, y, thumbW, thumbH, 90, 20, 30);
    }
    write(views[i]->label.empty() ? views[i]->name : views[i]->label, float(x), float(y + thumbH + 1), float(thumbW),
          captions ? 12 : 14, 1);
  }
  for (size_t i = 0; i < size_t(im.w) * im.h; ++i) {
    int a = text[i * 4 + 3];
    if (!a) continue;
    for (int k = 0; k < 3; ++k)
      im.px[i * 3 + k] = (unsigned char)((im.px[i * 3 + k] * (255 - a) + text[i * 4 + k] * a) / 255);
  }
  // Fewer colour levels keep the sheets small without hurting a review.
  for (auto& p : im.px) p = (unsigned char)std::min(255, (p / 4) * 4 + 2);
  return lr::WritePng(file, im.w, im.h, 3, im.px.data(), 9);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string src = LOCKROOM_SOURCE_DIR;
  std::string assets = lr::Device::DefaultAssetsDir();
  std::string bin, out, only, pre, keep;
  bool direct = false, open = false, timing = false, clues = false;
  std::vector<std::pair<std::string, lr::vec3>> moved;
  int w = 750, h = 1334, thumbW = 150;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "contact_sheet: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--direct") direct = true;
    else if (a == "--clues") clues = true;
    else if (a == "--open") direct = open = true;
    else if (a == "--time") direct = timing = true;
    else if (a == "--move") {
      // --move Path/To/Object=x,y,z (direct mode): see an object somewhere else.
      std::string m = next();
      auto eq = m.find('=');
      lr::vec3 p{0};
      if (eq == std::string::npos || std::sscanf(m.c_str() + eq + 1, "%f,%f,%f", &p.x, &p.y, &p.z) != 3) {
        std::fprintf(stderr, "contact_sheet: --move expects PATH=x,y,z\n");
        return 2;
      }
      moved.push_back({m.substr(0, eq), p});
      direct = true;
    }
    else if (a == "--bin") bin = next();
    else if (a == "--out") out = next();
    else if (a == "--assets") assets = next();
    else if (a == "--only") only = next();
    else if (a == "--pre") pre = next();
    else if (a == "--keep") keep = next();
    else if (a == "--thumb") thumbW = std::max(40, std::atoi(next().c_str()));
    else if (a == "--screen") {
      std::string s = next();
      if (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16) {
        std::fprintf(stderr, "contact_sheet: --screen expects WxH\n");
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: contact_sheet [--direct | --open | --time | --clues] [--bin build/lockroom] [--only Sheet,Sheet]\n"
                   "                     [--out DIR]\n"
                   "                     [--assets DIR]\n"
                   "                     [--screen 750x1334] [--thumb 150] [--pre \"cmd;cmd\"] [--keep DIR]\n"
                   "                     [--move PATH=x,y,z]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    // Re-run under a virtual display.
    std::string cmd = "xvfb-run -a -s " + Quote("-screen 0 1280x1400x24");
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    cmd += " " + Quote(self);
    for (int i = 1; i < argc; ++i) cmd += " " + Quote(argv[i]);
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 1;
  }
  {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    const fs::path buildDir = fs::path(self).parent_path().parent_path();
    if (bin.empty()) bin = (buildDir / "lockroom").string();
    if (out.empty()) out = (buildDir / "contact-sheets").string();
  }
  if (assets.empty()) {
    std::fprintf(stderr, "contact_sheet: no built assets beside this program; build first or give --assets DIR\n");
    return 1;
  }
  const std::string station = src + "/assets/room/station.json";

  std::string error;
  auto views = ReadTable(src + "/src/navigation/ViewpointTable.cpp", error);
  if (views.empty()) {
    std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
    return 1;
  }
  AssignSheets(views, station);
  std::vector<ClueRun> clueRuns;
  if (clues) {
    if (direct) {
      std::fprintf(stderr, "contact_sheet: --clues shoots through the game binary (its flags need the game)\n");
      return 2;
    }
    clueRuns = ReadClues(src + "/tests/test_clues.cpp", views, error);
    if (clueRuns.empty()) {
      std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
      return 1;
    }
    views.clear();
    for (auto& r : clueRuns) views.insert(views.end(), r.shots.begin(), r.shots.end());
  }
  std::set<std::string> wanted;
  {
    std::stringstream ss(only);
    std::string s;
    while (std::getline(ss, s, ','))
      if (!s.empty()) wanted.insert(s);
  }
  std::vector<View> chosen;
  for (auto& v : views)
    if (wanted.empty() || wanted.count(v.sheet)) chosen.push_back(v);
  if (chosen.empty()) {
    std::fprintf(stderr, "contact_sheet: no viewpoint on the sheets asked for\n");
    return 1;
  }

  char tmpl[] = "/tmp/contact_sheet.XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::fprintf(stderr, "contact_sheet: cannot make a temporary folder\n");
    return 1;
  }
  std::string tmp = tmpl;
  bool ok = true;
  if (clues) {
    // One game per set of flags: a new game, the flags set, continued.
    for (size_t i = 0; ok && i < clueRuns.size(); ++i) {
      std::string p = "press BtnTitle_Start;wait 8;press BtnStory_Close;wait 0.5;";
      std::stringstream fs(clueRuns[i].flags);
      std::string flag;
      while (fs >> flag) p += "set " + flag + " true;";
      p += "set StorySeen [\"*\"];restart;wait 2;press BtnTitle_Continue;wait 5;" + pre;
      ok = ShootGame(clueRuns[i].shots, bin, p, tmp, w, h, error, "clues" + std::to_string(i));
    }
  } else {
    ok = direct ? ShootDirect(chosen, assets, station, tmp, w, h, open, timing, moved, error)
                : ShootGame(chosen, bin, pre, tmp, w, h, error);
  }
  if (!ok) {
    std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
    return 1;
  }

  std::string ferr;
  auto font = lr::Font::Load("", &ferr);
  if (!font) std::fprintf(stderr, "contact_sheet: no font (%s); sheets without labels\n", ferr.c_str());
  fs::create_directories(out);
  std::vector<std::string> order;
  std::map<std::string, std::vector<const View*>> sheets;
  for (auto& v : chosen) {
    if (!sheets.count(v.sheet)) order.push_back(v.sheet);
    sheets[v.sheet].push_back(&v);
  }
  int status = 0;
  for (auto& name : order) {
    std::string file = out + "/" + name + ".png";
    if (!Compose(name, sheets[name], tmp, thumbW, font.get(), file)) {
      std::fprintf(stderr, "contact_sheet: cannot write %s\n", file.c_str());
      status = 1;
      continue;
    }
    std::printf("%s: %zu viewpoints\n", file.c_str(), sheets[name].size());
  }
  if (!keep.empty()) {
    fs::create_directories(keep);
    for (auto& v : chosen)
      if (fs::exists(tmp + "/" + Stem(v) + ".png"))
        fs::copy_file(tmp + "/" + Stem(v) + ".png", keep + "/" + Stem(v) + ".png", fs::copy_options::overwrite_existing);
  }
  fs::remove_all(tmp);
  return status;
}
