#pragma once
// What one frame draws: handed from the core to a backend.
#include <string>
#include <vector>

#include "platform/object.h"

namespace lr {

struct Draw3D {
  const Renderer* renderer = nullptr;  // primitive, size, mesh, material
  mat4 model{1.0f};
  int area = -1;  // the area (FrameDraw::areas) it is drawn with, else -1
};

// The bounds of what an area's opaque draws cover: none of them can show where that box
// does not (a backend may ask whether it does and skip the area).
struct AreaBounds {
  vec3 lo{0, 0, 0}, hi{0, 0, 0};
  int around = 0;  // 1: of the area the camera stands in (drawn first, never asked about)
  int shell = 0;   // 1: walls, floor, roof and hull (drawn after what stands inside)
};

struct DrawLight {
  int kind = 1;   // 0 directional, 1 point
  vec3 position{0, 0, 0};
  vec3 direction{0, -1, 0};
  vec3 color{1, 1, 1};
  float intensity = 1.0f;
  float range = 6.0f;
};

struct DrawUI {
  enum Kind { Rect, Text, Outline } kind = Rect;
  float x = 0, y = 0, w = 0, h = 0;  // pixels, y down from the top-left of the logical screen
  vec4 color{1, 1, 1, 1};
  std::string sprite;                // Rect: picture path or ""
  bool preserveAspect = false;
  float cornerRadius = 0;            // pixels
  // Text
  std::string text;
  float fontPx = 32;
  int align = 4;                     // TextAlign
  bool wrap = true;
  int face = 0;                      // 0 JP, 1 KR, 2 SC, 3 TC
  float lineSpacing = 1.2f;
  bool clip = false;                 // only the lines wholly inside the box are drawn
  // Outline
  float lineWidth = 0;
  // Scissor by the caret etc. is not needed; every element is drawn whole.
};

struct FrameDraw {
  int screenW = 750, screenH = 1334;  // logical pixels
  mat4 view{1.0f}, proj{1.0f};
  vec3 cameraPos{0, 0, 0};
  vec4 clearColor{0.05f, 0.06f, 0.09f, 1};
  vec3 ambient{0.35f, 0.35f, 0.4f};
  std::vector<DrawLight> lights;
  std::vector<AreaBounds> areas;
  std::vector<Draw3D> opaque;
  std::vector<Draw3D> transparent;  // sorted back to front
  std::vector<DrawUI> ui;           // in draw order
};

}  // namespace lr
