#pragma once
// Where a drawn object lands on the screen of the running game, and which interface
// elements lie over it: shared by the tables that check objects a player must read.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace screenfp {

struct Rect2 {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool behind = false;
  bool any = false;
};

// The screen rectangle of everything drawn under `g` (active and visible).
inline Rect2 Footprint(lr::App& app, lr::GameObject* g) {
  lr::Engine& e = *app.engine;
  lr::Camera* cam = e.MainCamera();
  Rect2 r;
  std::vector<lr::GameObject*> todo{g};
  while (!todo.empty()) {
    lr::GameObject* o = todo.back();
    todo.pop_back();
    if (!o->activeInHierarchy()) continue;
    for (lr::GameObject* c : o->children) todo.push_back(c);
    if (!o->renderer || !o->renderer->visible || o->renderer->prim == lr::Prim::None) continue;
    lr::vec3 size = o->renderer->size;
    if (o->renderer->prim == lr::Prim::Plane) size.y = 0;
    const lr::mat4 m = o->WorldMatrix();
    for (int k = 0; k < 8; ++k) {
      const lr::vec3 corner((k & 1 ? 0.5f : -0.5f) * size.x, (k & 2 ? 0.5f : -0.5f) * size.y,
                            (k & 4 ? 0.5f : -0.5f) * size.z);
      const lr::vec3 s = cam->WorldToScreen(e.screen(), lr::vec3(m * lr::vec4(corner, 1)));
      if (s.z <= 0) r.behind = true;
      r.x0 = std::min(r.x0, s.x), r.x1 = std::max(r.x1, s.x);
      r.y0 = std::min(r.y0, s.y), r.y1 = std::max(r.y1, s.y);
      r.any = true;
    }
  }
  return r;
}

// The interface elements over the footprint (header, arrows, item bar, doll counter),
// sampled on a 12 by 12 grid; "" when it is clear of them all.
inline std::string UnderInterface(lr::App& app, const Rect2& r) {
  lr::Engine& e = *app.engine;
  lr::UiLayout::Compute(e.scene, e.screen());
  std::set<std::string> over;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const float x = r.x0 + (r.x1 - r.x0) * (i + 0.5f) / 12, y = r.y0 + (r.y1 - r.y0) * (j + 0.5f) / 12;
      if (lr::GameObject* ui = lr::UiLayout::HitTest(e.scene, e.screen(), x, y)) over.insert(ui->Path());
    }
  // The header's band takes no taps but hides what lies under it all the same.
  lr::GameObject* band = e.scene.Find("Canvas/GamePanel/GameHeader");
  if (band && band->activeInHierarchy()) {
    const lr::PixelRect b = lr::UiLayout::ToPixels(band, e.screen());
    if (r.y0 < b.y + b.h) over.insert(band->Path());
  }
  std::string out;
  for (const std::string& o : over) out += (out.empty() ? "" : ", ") + o;
  return out;
}

}  // namespace screenfp
