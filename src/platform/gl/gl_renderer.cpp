#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sstream>

#include "platform/gl/gl_mesh.h"
#include "platform/device.h"
#include "platform/resources.h"

namespace lr::gl {
namespace {

constexpr int kMaxLights = 8;
// Textures not drawn for this long are released (decoded and uploaded again when shown).
constexpr double kTextureIdleSeconds = 5;
// Checked at the start of a layout pass, so the cache can grow past this during a frame and is
// then emptied as a whole.
constexpr size_t kMaxLayouts = 1024;

// What is not baked (what moves, meshes, pictures) is lit per vertex: its shapes are small
// and a software rasteriser pays for every per-pixel instruction.
const char* kVs3d = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec3 aEmissive;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform int uUnlit;
uniform int uTwoSided;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position, w kind (0 directional, 1 point)
uniform vec4 uLightDir[8];    // xyz direction, w range
uniform vec3 uLightColor[8];  // colour * intensity
out vec2 vUv;
out vec4 vColor;
out vec3 vEmissive;
out vec3 vDiffuse;
out vec3 vSpecular;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vUv = aUv;
  vColor = aColor;
  vEmissive = aEmissive;
  gl_Position = uViewProj * w;
  vDiffuse = vec3(1.0);
  vSpecular = vec3(0.0);
  if (uUnlit == 1) return;
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 v = normalize(uCamPos - w.xyz);
  if (uTwoSided == 1 && dot(n, v) < 0.0) n = -n;  // the side that faces the camera
  vec3 diffuse = uAmbient;
  for (int i = 0; i < 8; ++i) {
    if (i >= uLightCount) break;
    vec3 l;
    float att = 1.0;
    if (uLightPos[i].w < 0.5) {
      l = normalize(-uLightDir[i].xyz);
    } else {
      vec3 d = uLightPos[i].xyz - w.xyz;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float range = max(uLightDir[i].w, 1e-3);
      float x = clamp(1.0 - (dist * dist) / (range * range), 0.0, 1.0);
      att = x * x;
    }
    float ndl = max(dot(n, l), 0.0);
    diffuse += uLightColor[i] * ndl * att;
    if (ndl > 0.0) {
      vec3 h = normalize(l + v);
      vSpecular += uLightColor[i] * pow(max(dot(n, h), 0.0), 32.0) * 0.12 * att;
    }
  }
  vDiffuse = diffuse;
}
)";

const char* kFs3d = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
in vec3 vEmissive;
in vec3 vDiffuse;
in vec3 vSpecular;
uniform sampler2D uTex;  // a white texel when the surface has no picture
out vec4 fragColor;
void main() {
  // Pictures are stored top row first; mesh UVs have v = 0 at the bottom.
  vec4 base = vColor * texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  fragColor = vec4(base.rgb * vDiffuse + vSpecular + vEmissive, base.a);
}
)";

// Baked surfaces: the light comes from the light map, nothing is computed per pixel. Colour
// and glow are attributes, so that boxes of one material draw together in one batch (single
// boxes set them as constant attributes).
const char* kVsBaked = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aLightUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec3 aEmissive;
uniform mat4 uModel;
uniform mat4 uViewProj;
out highp vec2 vUv;
out vec2 vLightUv;
out vec4 vColor;
out vec3 vEmissive;
void main() {
  vUv = aUv;
  vLightUv = aLightUv;
  vColor = aColor;
  vEmissive = aEmissive;
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* kFsBaked = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;  // tiled materials run to tens of repeats
in vec2 vLightUv;
in vec4 vColor;
in vec3 vEmissive;
uniform sampler2D uTex;  // a white texel when the surface has no picture
uniform sampler2D uLight;
out vec4 fragColor;
void main() {
  vec4 base = vColor * texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  // Texels hold sqrt(light / 2): finer steps in the dark.
  vec3 l = texture(uLight, vLightUv).rgb;
  fragColor = vec4(base.rgb * (l * l * 2.0) + vEmissive, base.a);
}
)";

// Positions are pixels from the top left, while clip space has y going up, hence the flip. On an
// 800x600 screen the pixel (200, 150) becomes (-0.5, 0.5).
const char* kVsUi = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vPix;
void main() {
  vUv = aUv;
  vPix = aPos;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFsUi = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vPix;
uniform float uGlyph;   // 1: uTex is glyph coverage (in red); else the picture (white when solid)
uniform vec4 uColor;
uniform vec4 uRect;     // x, y, w, h in pixels
uniform float uRadius;  // corner radius in pixels
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  // Without branches: a software rasteriser runs both sides of one.
  vec4 t = texture(uTex, vUv);
  vec4 c = uColor * mix(t, vec4(1.0, 1.0, 1.0, t.r), uGlyph);
  if (uRadius > 0.0) {
    vec2 half_ = uRect.zw * 0.5;
    vec2 q = abs(vPix - (uRect.xy + half_)) - half_ + uRadius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  fragColor = c;
}
)";

// Returns 0 on failure with the shader already deleted, so the caller has nothing to free. The
// driver's log is cut to fit the buffer.
GLuint Compile(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
uint64_t Fnv(const std::string& s, uint64_t h = 1469598103934665603ull) { return Fnv(s.data(), s.size(), h); }

// A program cache file: this header, then the driver's binary.
struct CacheHeader {
  char magic[4];
  uint32_t format;   // the driver's binary format
  uint64_t key;      // shader sources and driver
  uint64_t length;   // bytes of binary
  uint64_t checksum; // of the binary
};
constexpr char kCacheMagic[4] = {'L', 'R', 'P', '1'};

// Word-wise mixing: the signatures cover every draw of every frame.
struct Sig {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i += 8) {
      uint64_t w = 0;
      std::memcpy(&w, b + i, std::min<size_t>(8, n - i));
      h = (h ^ w) * 0x100000001b3ull;
      h ^= h >> 29;
    }
  }
};

uint64_t ProgramKey(const char* vs, const char* fs) {
  auto str = [](GLenum e) {
    const GLubyte* v = glGetString(e);
    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
  };
  return Fnv(str(GL_VENDOR) + "\n" + str(GL_RENDERER) + "\n" + str(GL_VERSION), Fnv(std::string(vs) + "\n" + fs));
}

// The program from a cache file, or 0 when there is none or it does not fit this driver.
GLuint LoadCachedProgram(const std::string& file, uint64_t key, bool* stale) {
  *stale = false;
  auto bytes = lr::Device::ReadFile(file);
  if (!bytes) return 0;
  *stale = true;
  CacheHeader h{};
  if (bytes->size() < sizeof h) return 0;
  std::memcpy(&h, bytes->data(), sizeof h);
  if (std::memcmp(h.magic, kCacheMagic, 4) != 0 || h.key != key || h.length != bytes->size() - sizeof h ||
      h.length > size_t(INT32_MAX))
    return 0;
  const char* bin = bytes->data() + sizeof h;
  if (Fnv(bin, size_t(h.length)) != h.checksum) return 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint p = glCreateProgram();
  glProgramBinary(p, GLenum(h.format), bin, GLsizei(h.length));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (glGetError() != GL_NO_ERROR || !ok) {
    glDeleteProgram(p);
    return 0;
  }
  *stale = false;
  return p;
}

void SaveCachedProgram(const std::string& file, uint64_t key, GLuint p) {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  GLint len = 0;
  if (formats <= 0) return;
  glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &len);
  if (len <= 0) return;
  std::string bin(size_t(len), '\0');
  GLenum format = 0;
  GLsizei got = 0;
  glGetProgramBinary(p, len, &got, &format, bin.data());
  if (glGetError() != GL_NO_ERROR || got <= 0) return;
  bin.resize(size_t(got));
  CacheHeader h{};
  std::memcpy(h.magic, kCacheMagic, 4);
  h.format = format;
  h.key = key;
  h.length = bin.size();
  h.checksum = Fnv(bin);
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  out += bin;
  // A cache: written whole through a rename, no flush needed (a lost one is compiled again).
  const std::string tmp = file + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(out.data(), std::streamsize(out.size()))) return;
  }
  std::rename(tmp.c_str(), file.c_str());
}

// Level 0 and every smaller level, each the 2x2 average of the one above: software drivers
// take far longer to make them on their own (tens of milliseconds a picture).
// The first `skip` levels are left out: level `skip` of the picture is the texture's level 0.
void UploadWithMipmaps(int w, int h, const std::vector<uint8_t>& rgba, int skip = 0) {
  if (skip == 0) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint8_t> above, level;
  const uint8_t* src = rgba.data();
  for (int lv = 1; w > 1 || h > 1; ++lv) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    level.resize(size_t(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
      const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const uint8_t* a = src + (size_t(y0) * w + x0) * 4;
        const uint8_t* b = src + (size_t(y0) * w + x1) * 4;
        const uint8_t* c = src + (size_t(y1) * w + x0) * 4;
        const uint8_t* d = src + (size_t(y1) * w + x1) * 4;
        uint8_t* o = &level[(size_t(y) * nw + x) * 4];
        for (int k = 0; k < 4; ++k) o[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    }
    if (lv >= skip) glTexImage2D(GL_TEXTURE_2D, lv - skip, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    above.swap(level);
    src = above.data();
    w = nw;
    h = nh;
  }
}

// Software rasterisers pay for every sample: there the frame is drawn without multisampling.
bool SoftwareRenderer() {
  const GLubyte* r = glGetString(GL_RENDERER);
  std::string name = r ? reinterpret_cast<const char*>(r) : "";
  for (const char* sw : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (name.find(sw) != std::string::npos) return true;
  return false;
}

// Holds what is passed to Font::Layout. Position and colour are left out because they are applied
// at draw time, so a moving or fading label reuses its layout. The text is joined outside the
// fixed buffer, so its length does not matter.
std::string LayoutKey(const DrawUI& d) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "\x1f%d|%g|%g|%g|%d|%d|%g", d.face, d.fontPx, d.w, d.h, d.align, d.wrap ? 1 : 0,
                d.lineSpacing);
  return d.text + buf;
}

}  // namespace

// Finds the largest centred rectangle with the logical aspect ratio. A 1920x1200 window showing
// 1280x720 gives s = min(1.5, 1.67) = 1.5, so the picture is 1920x1080 at x = 0, y = 60. With a
// non-positive size the default Letterbox is returned.
Letterbox FitLetterbox(int winW, int winH, int logW, int logH) {
  Letterbox lb;
  if (winW <= 0 || winH <= 0 || logW <= 0 || logH <= 0) return lb;
  double s = std::min(double(winW) / logW, double(winH) / logH);
  // Keeps at least one pixel for extreme aspect ratios, where rounding could give 0; the clamps
  // below stop rounding from passing the window size.
  lb.w = std::max(1, int(std::lround(logW * s)));
  lb.h = std::max(1, int(std::lround(logH * s)));
  lb.w = std::min(lb.w, winW);
  lb.h = std::min(lb.h, winH);
  lb.x = (winW - lb.w) / 2;
  lb.y = (winH - lb.h) / 2;
  return lb;
}

// Inverse of the mapping in FitLetterbox; wx and wy must be in the units the letterbox was
// computed in. With the 1920x1080 picture at y = 60, the point (960, 600) gives u = v = 0.5, which
// is (640, 360) in 1280x720.
bool WindowToLogical(const Letterbox& lb, double wx, double wy, int logW, int logH, float* lx, float* ly) {
  if (lb.w <= 0 || lb.h <= 0) return false;
  double u = (wx - lb.x) / lb.w, v = (wy - lb.y) / lb.h;
  // The range is half open, so results stay below logW and logH apart from float rounding. Points
  // on the bars return false and leave lx and ly untouched.
  if (u < 0 || v < 0 || u >= 1 || v >= 1) return false;
  *lx = float(u * logW);
  *ly = float(v * logH);
  return true;
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  // The context may already be gone at exit; only free what was made.
  for (auto& [k, g] : prims_) FreeMesh(g);
  for (auto& [k, e] : meshes_) FreeMesh(e.gpu);
  for (auto& [k, b] : batches_) FreeMesh(b.gpu);
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.tex);
  if (atlasTex_) glDeleteTextures(1, &atlasTex_);
  if (white_) glDeleteTextures(1, &white_);
  if (repeat_) glDeleteSamplers(1, &repeat_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (prog3d_) glDeleteProgram(prog3d_);
  if (progBaked_) glDeleteProgram(progBaked_);
  if (!queries_.empty()) glDeleteQueries(GLsizei(queries_.size()), queries_.data());
  for (auto& [k, t] : lightMaps_) glDeleteTextures(1, &t.tex);
  if (progUi_) glDeleteProgram(progUi_);
  FreeTargets();
}

GLuint GlRenderer::MakeProgram(const char* name, const char* vs, const char* fs, const std::string& cacheDir,
                               std::string* error) {
  std::string file;
  uint64_t key = 0;
  if (!cacheDir.empty() && lr::Device::MakeDirs(cacheDir)) {
    file = cacheDir + "/" + name + ".bin";
    key = ProgramKey(vs, fs);
    bool stale = false;
    if (GLuint p = LoadCachedProgram(file, key, &stale)) {
      if (programSource_.empty()) programSource_ = "cached";
      return p;
    }
    if (stale) {
      std::fprintf(stderr, "lockroom: program cache %s is stale or damaged; compiling the shaders again\n",
                   file.c_str());
      programSource_ = "recompiled";
    }
  }
  GLuint p = Link(vs, fs, error);
  if (p && !file.empty()) SaveCachedProgram(file, key, p);
  if (p && programSource_ != "recompiled") programSource_ = "compiled";
  return p;
}

bool GlRenderer::Init(int logW, int logH, std::string* error, const std::string& cacheDir) {
  programSource_.clear();
  prog3d_ = MakeProgram("room", kVs3d, kFs3d, cacheDir, error);
  if (!prog3d_) return false;
  progUi_ = MakeProgram("interface", kVsUi, kFsUi, cacheDir, error);
  if (!progUi_) return false;
  progBaked_ = MakeProgram("baked", kVsBaked, kFsBaked, cacheDir, error);
  if (!progBaked_) return false;
  auto UB = [&](const char* n) { return glGetUniformLocation(progBaked_, n); };
  ub_ = {UB("uModel"), UB("uViewProj"), UB("uTex"), UB("uLight")};
  auto U3 = [&](const char* n) { return glGetUniformLocation(prog3d_, n); };
  u3_ = {U3("uModel"), U3("uViewProj"), U3("uNormalMat"),
         U3("uUnlit"), U3("uTwoSided"), U3("uTex"), U3("uAmbient"), U3("uCamPos"),
         U3("uLightCount"), U3("uLightPos"), U3("uLightDir"), U3("uLightColor")};
  auto UU = [&](const char* n) { return glGetUniformLocation(progUi_, n); };
  uu_ = {UU("uScreen"), UU("uGlyph"), UU("uColor"), UU("uRect"), UU("uRadius"), UU("uTex")};

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), (void*)(2 * sizeof(float)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  for (Prim p : {Prim::Box, Prim::Cylinder, Prim::Sphere, Prim::Plane}) prims_[p] = Upload(MakePrimMesh(p));
#if !defined(__EMSCRIPTEN__)
  // A browser answers occlusion queries only in a later frame: there every picture in view is loaded.
  occlusion_ = std::getenv("LOCKROOM_NO_OCCLUSION") == nullptr;
#endif
  allLevels_ = std::getenv("LOCKROOM_ALL_LEVELS") != nullptr;  // for comparing the pictures
  return MakeTargets(logW, logH, error);
}

void GlRenderer::FreeTarget(Target& t) {
  if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
  if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
  if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void GlRenderer::FreeTargets() {
  FreeTarget(frame_);
  FreeTarget(room_);
}

// samples > 1: a multisampled frame beside the resolved one, if the driver can (optional).
bool GlRenderer::MakeTarget(Target& t, int w, int h, int samples, std::string* error) {
  FreeTarget(t);
  t.w = std::max(1, w);
  t.h = std::max(1, h);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, t.w, t.h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.w, t.h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "offscreen frame " + std::to_string(t.w) + "x" + std::to_string(t.h) + " is not supported";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FreeTarget(t);
    return false;
  }
  if (samples > 1) {
    glGenFramebuffers(1, &t.msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    glGenRenderbuffers(1, &t.msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.w, t.h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
    glGenRenderbuffers(1, &t.msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, t.w, t.h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
      glDeleteFramebuffers(1, &t.msFbo);
      glDeleteRenderbuffers(1, &t.msColor);
      glDeleteRenderbuffers(1, &t.msDepth);
      t.msFbo = t.msColor = t.msDepth = 0;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// The frame, and the room's own when it is drawn smaller: smooth edges (multisampling) go
// to whichever the room is drawn in; the interface needs none.
bool GlRenderer::MakeTargets(int w, int h, std::string* error) {
  FreeTargets();
  w_ = std::max(1, w);
  h_ = std::max(1, h);
  drawn_ = false;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int samples = SoftwareRenderer() ? 0 : std::min(4, int(maxSamples));
  if (const char* env = std::getenv("LOCKROOM_SAMPLES")) samples = std::clamp(std::atoi(env), 0, int(maxSamples));
  const int rw = std::max(1, int(std::lround(w_ * roomScale_))), rh = std::max(1, int(std::lround(h_ * roomScale_)));
  const bool own = rw < w_ || rh < h_;
  if (!MakeTarget(frame_, w_, h_, own ? 0 : samples, error)) return false;
  // A room frame that cannot be made: the room is drawn at every pixel.
  if (own && !MakeTarget(room_, rw, rh, samples, nullptr)) FreeTarget(room_);
  const Target& r = room_.fbo ? room_ : frame_;
  samples_ = r.msFbo ? samples : 0;
  if (!room_.fbo && own) roomScale_ = 1.0f;
  return true;
}

void GlRenderer::SetRoomScale(float scale) {
  scale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
  if (scale == roomScale_) return;
  roomScale_ = scale;
  if (frame_.fbo) MakeTargets(w_, h_, nullptr);  // made anew at the next frame if this fails
}

GlRenderer::GpuMesh GlRenderer::Upload(const MeshData& m) {
  GpuMesh g;
  std::vector<float> v;
  const bool lm = m.uvs2.size() == m.positions.size();
  const size_t per = lm ? 10 : 8;
  v.reserve(m.positions.size() * per);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const vec3& p = m.positions[i];
    const vec3& n = m.normals[i];
    const vec2& t = m.uvs[i];
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    if (lm) v.insert(v.end(), {m.uvs2[i].x, m.uvs2[i].y});
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(unsigned)), m.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = GLsizei(per * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
  if (lm) {
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)(8 * sizeof(float)));
  }
  glBindVertexArray(0);
  g.count = GLsizei(m.indices.size());
  return g;
}

void GlRenderer::FreeMesh(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  // Zeroed handles make a second call on the same mesh do nothing.
  g = {};
}

const GlRenderer::GpuMesh* GlRenderer::MeshFor(const lr::Renderer& r) {
  if (r.prim != Prim::Mesh) {
    auto it = prims_.find(r.prim);
    return it == prims_.end() ? nullptr : &it->second;
  }
  return MeshOf(r.mesh);
}

const GlRenderer::GpuMesh* GlRenderer::MeshOf(const std::shared_ptr<MeshData>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh.get());
  // A freed mesh's address can be reused by a new one: the weak owner tells them apart.
  if (it != meshes_.end() && it->second.owner.lock() != mesh) {
    FreeMesh(it->second.gpu);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it == meshes_.end()) {
    MeshEntry e;
    e.owner = mesh;
    MeshData ready;
    std::string why;
    if (PrepareMesh(*mesh, ready, &why)) {
      e.gpu = Upload(ready);
    } else {
      e.bad = true;
      std::fprintf(stderr, "lockroom: mesh not drawn: %s\n", why.c_str());
    }
    it = meshes_.emplace(mesh.get(), e).first;
  }
  return it->second.bad ? nullptr : &it->second.gpu;
}

const GlRenderer::Texture* GlRenderer::TextureFor(const std::string& path, Resources& res, int skip) {
  if (path.empty()) return nullptr;
  auto it = textures_.find(path);
  PictureNeed need;
  if (skip < 0) {
    auto n = pictureNeed_.find(path);
    if (n != pictureNeed_.end()) need = n->second;
  }
  auto skipAt = [&](int w, int h, float slack) { return skip >= 0 || allLevels_ ? std::max(skip, 0) : SkipFor(w, h, need, slack); };
  // Drawn clearly larger than its texture holds (a press that swells a button by a few per
  // cent is not): made again from the picture with the levels it needs.
  if (it != textures_.end() && it->second.skip > 0 && skipAt(it->second.w, it->second.h, 1.25f) < it->second.skip) {
    glDeleteTextures(1, &it->second.tex);
    textures_.erase(it);
    it = textures_.end();
  }
  if (it == textures_.end()) {
    auto pic = res.LoadPicture(path);  // decoded now; a missing one warns there once
    if (!pic || pic->w <= 0 || pic->h <= 0 || pic->rgba.size() < size_t(pic->w) * pic->h * 4) {
      if (!res.NotArrived(path)) failed_[path] = true;  // one on its way is asked for again
      return nullptr;
    }
    Texture t;
    t.w = pic->w;
    t.h = pic->h;
    t.skip = skipAt(t.w, t.h, 1.0f);
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadWithMipmaps(t.w, t.h, pic->rgba, t.skip);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    it = textures_.emplace(path, t).first;
    // The texture holds the pixels now; the decoded copy goes.
    pic.reset();
    res.ForgetPicture(path);
    uploaded_ = true;
  }
  it->second.lastUse = frameNo_;
  it->second.lastUseTime = Seconds();
  return &it->second;
}

// Light maps are atlases: mipmaps would blend neighbouring faces, so they are sampled
// linearly at their own size.
GLuint GlRenderer::LightMapFor(const std::string& path, Resources& res) {
  if (path.empty()) return 0;
  auto it = lightMaps_.find(path);
  if (it != lightMaps_.end()) {
    it->second.lastUse = frameNo_;
    it->second.lastUseTime = Seconds();
    return it->second.tex;
  }
  if (res.NotArrived(path)) return 0;  // lit live until the page arrives; nobody waits for it
  Texture t;
  t.lastUse = frameNo_;
  t.lastUseTime = Seconds();
  auto pic = res.LoadPicture(path);
  if (pic && pic->w > 0 && pic->h > 0 && pic->rgba.size() >= size_t(pic->w) * pic->h * 4) {
    t.w = pic->w;
    t.h = pic->h;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pic->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pic.reset();
    res.ForgetPicture(path);  // the texture holds the pixels now
  }
  lightMaps_[path] = t;  // a missing page is asked for once; its boxes are lit live
  return t.tex;
}

void GlRenderer::ReleaseTextures(double idleSeconds) {
  const double now = Seconds();
  // A page of light per area: those of the areas left behind go too (a missing page stays
  // known as missing).
  for (auto it = lightMaps_.begin(); it != lightMaps_.end();) {
    if (it->second.tex && it->second.lastUse != frameNo_ &&
        (now - it->second.lastUseTime >= idleSeconds || LeftBehind(it->first))) {
      glDeleteTextures(1, &it->second.tex);
      it = lightMaps_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastUse != frameNo_ && (now - it->second.lastUseTime >= idleSeconds || LeftBehind(it->first))) {
      glDeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

bool GlRenderer::LeftBehind(const std::string& path) const {
  auto h = home_.find(path);
  return h != home_.end() && h->second >= 0 && size_t(h->second) < nearby_.size() && !nearby_[size_t(h->second)];
}

void GlRenderer::ReleaseUnusedTextures() { ReleaseTextures(-1); }

void GlRenderer::Render(const FrameDraw& f, Resources& res) {
  ++frameNo_;
  triangles_ = 0;
  if (f.screenW != w_ || f.screenH != h_) {
    std::string why;
    if (!MakeTargets(f.screenW, f.screenH, &why)) {
      std::fprintf(stderr, "lockroom: %s\n", why.c_str());
      return;
    }
  }
  if (!frame_.fbo && !MakeTargets(w_, h_, nullptr)) return;
  const Target& room = room_.fbo ? room_ : frame_;
  glBindFramebuffer(GL_FRAMEBUFFER, room.DrawFbo());
  glViewport(0, 0, room.w, room.h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, f.clearColor.a);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Room.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // left-handed world: front faces are clockwise on screen
  glDisable(GL_BLEND);
  CoverWithInterface(f);
  MeasurePictures(f);
  PrefetchFrame(f, res);
  DrawOpaque(f, res);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!occlusion_) {
    std::vector<Draw3D> seen;
    for (const Draw3D& d : f.transparent)
      if (!ArrivesLater(f, d, res)) seen.push_back(d);
    DrawBakedList(f, seen, res, -1);
    Draw3DList(f, seen, res, -1);
  } else {
    // See-through background (a planet's air) only where it was found to show.
    // A see-through picture not loaded yet only where it shows past the solid room (those
    // inside the station, seen from outside, load nothing); the rest keep their order, far
    // to near.
    std::vector<Draw3D> seen, unloaded;
    for (const Draw3D& d : f.transparent)
      if (!d.renderer || !d.renderer->background ||
          std::find(backgroundShown_.begin(), backgroundShown_.end(), d.renderer) != backgroundShown_.end()) {
        seen.push_back(d);
        if (d.renderer && !d.renderer->background && NeedsPicture(*d.renderer)) unloaded.push_back(d);
      }
    if (!unloaded.empty()) {
      KeepVisible(f, unloaded, seeThroughKept_, false, &waiting_);
      glDepthMask(GL_FALSE);  // the questions leave depth writes on
      std::vector<Draw3D> kept;
      for (const Draw3D& d : seen)
        if (!d.renderer || d.renderer->background || !NeedsPicture(*d.renderer) ||
            std::any_of(unloaded.begin(), unloaded.end(), [&](const Draw3D& u) { return u.renderer == d.renderer; }))
          kept.push_back(d);
      seen.swap(kept);
    }
    DrawBakedList(f, seen, res, -1);
    Draw3DList(f, seen, res, -1);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);

  // The room drawn smaller: resolved, then scaled up into the frame under the interface.
  if (room_.fbo) {
    glDisable(GL_SCISSOR_TEST);
    if (room_.msFbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, room_.msFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, room_.fbo);
      glBlitFramebuffer(0, 0, room_.w, room_.h, 0, 0, room_.w, room_.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, room_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
    glBlitFramebuffer(0, 0, room_.w, room_.h, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, w_, h_);
  }

  // Interface, at every pixel of the frame.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  DrawUIList(f, res);
  glDisable(GL_BLEND);

  if (frame_.msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawn_ = true;

  // Release what has not been drawn for a while (another language, a closed page, an area left).
  ReleaseTextures(kTextureIdleSeconds);
  res.DropPrefetched();
#if defined(__GLIBC__)
  // Decoded pictures were freed: hand their pages back rather than keep them resident.
  if (uploaded_) malloc_trim(0);
#endif
  uploaded_ = false;
  if (frameNo_ % 600 == 0) {
    for (auto it = batches_.begin(); it != batches_.end();) {
      if (frameNo_ - it->second.lastFrame > 300) {
        FreeMesh(it->second.gpu);
        it = batches_.erase(it);
        for (auto& pp : plans_)
          for (Plan& p : pp) p.valid = false;
      } else {
        ++it;
      }
    }
    for (auto it = shapes_.begin(); it != shapes_.end();)
      it = it->second.owner.expired() ? shapes_.erase(it) : std::next(it);
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (it->second.owner.expired()) {
        FreeMesh(it->second.gpu);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// What solid interface covers, the room need not draw: full-width bands at the top and the
// bottom are cut off by the scissor, and the inside of every other solid panel is filled in
// the depth buffer at the near plane first, so that no room surface is shaded under it (and
// a room seen only there is not drawn at all).
void GlRenderer::CoverWithInterface(const FrameDraw& f) {
  float top = 0, bottom = float(h_);
  std::vector<std::array<float, 4>> covered;
  coverSig_ = 0;
  // A room drawn smaller is scaled up with smoothing, which reads its pixels next to each
  // edge: it is drawn that far (two of its pixels) under the interface's edges.
  const float m = room_.fbo ? 2.0f * float(h_) / float(room_.h) : 0.0f;
  for (const DrawUI& d : f.ui) {
    if (d.kind != DrawUI::Rect || d.color.a < 1.0f || !d.sprite.empty() || d.w <= 0 || d.h <= 0) continue;
    const float r = std::clamp(d.cornerRadius, 0.0f, std::min(d.w, d.h) * 0.5f);
    if (d.x <= 0 && d.x + d.w >= float(w_)) {
      if (d.y <= top) top = std::max(top, d.y + d.h - r - m);
      if (d.y + d.h >= bottom) bottom = std::min(bottom, d.y + r + m);
    }
    // A rounded panel covers the cross of its two inner rectangles.
    covered.push_back({d.x + r + m, d.y + m, d.w - 2 * (r + m), d.h - 2 * m});
    if (r > 0) covered.push_back({d.x + m, d.y + r + m, d.w - 2 * m, d.h - 2 * (r + m)});
  }
  // The mask is in the depth buffer: answers about what shows past it depend on it.
  Sig sig;
  sig.Add(&top, sizeof top);
  sig.Add(&bottom, sizeof bottom);
  if (!covered.empty()) sig.Add(covered.data(), covered.size() * sizeof covered[0]);
  coverSig_ = sig.h;
  if (bottom - top < float(h_)) {
    // In the pixels of the frame the room is drawn in.
    const int rw = RoomWidth(), rh = RoomHeight();
    const float k = float(rh) / float(h_);
    const int y0 = std::clamp(int(std::floor((float(h_) - bottom) * k)), 0, rh);
    const int y1 = std::clamp(int(std::ceil((float(h_) - top) * k)), y0, rh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, y0, rw, y1 - y0);
  }
  if (covered.empty()) return;
  glUseProgram(progUi_);
  glUniform2f(uu_.screen, float(w_), float(h_));
  glUniform1f(uu_.glyph, 0.0f);
  glUniform1f(uu_.radius, 0.0f);
  glUniform4f(uu_.color, 0, 0, 0, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white_);
  glBindVertexArray(uiVao_);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthFunc(GL_ALWAYS);
  glDepthRangef(0, 0);
  for (const auto& c : covered)
    if (c[2] > 0 && c[3] > 0) UiQuad(c[0], c[1], c[2], c[3], 0, 0, 1, 1);
  glDepthRangef(0, 1);
  glDepthFunc(GL_LEQUAL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
}

// Levels a picture of w x h can leave out: those the sampler never reads where it is drawn
// as `need` says (each texel of the levels it reads covers a pixel or less there). `slack`
// lets it be drawn that much larger first.
int GlRenderer::SkipFor(int w, int h, const PictureNeed& need, float slack) {
  if (w <= 0 || h <= 0 || std::isinf(need.room) || (need.room <= 0 && need.uiW <= 0)) return 0;
  // Texels per pixel, at least, in the room and on the interface (where the rectangle is
  // exact: a little under two still reads level 1 almost alone).
  float least = 1e30f;
  if (need.room > 0) least = float(std::min(w, h)) / need.room;
  if (need.uiW > 0 && need.uiH > 0) least = std::min(least, std::max(w / need.uiW, h / need.uiH) * 1.03f);
  least *= slack;
  int skip = 0;
  while (skip < 4 && least >= float(2 << skip) && std::min(w, h) >> (skip + 1) >= 8) ++skip;
  return skip;
}

// In the room a picture's texel is sampled no larger than a pixel where the nearest point of
// a draw shows a unit of its coordinates (a tile, or the face it is stretched over) across
// the pixels measured here; planes and boxes only (other shapes keep every level).
void GlRenderer::MeasurePictures(const FrameDraw& f) {
  pictureNeed_.clear();
  // Pixels per unit of distance across the view at unit depth, at its corners (where a pixel
  // covers the least), with a margin for the rasteriser's own sums.
  const float tx = f.proj[0][0] != 0 ? 1.0f / f.proj[0][0] : 1.0f, ty = f.proj[1][1] != 0 ? 1.0f / f.proj[1][1] : 1.0f;
  const float pixelsPerRadian = std::fabs(f.proj[1][1]) * float(h_) * 0.5f * (1 + tx * tx + ty * ty) / 0.85f;
  for (const auto* list : {&f.opaque, &f.transparent})
    for (const Draw3D& d : *list) {
      const lr::Renderer* r = d.renderer;
      if (!r || r->material.texture.empty()) continue;
      float& scale = pictureNeed_[r->material.texture].room;
      if (std::isinf(scale)) continue;
      const bool flat = r->prim == Prim::Plane;
      if ((!flat && r->prim != Prim::Box) || r->background) {
        scale = INFINITY;  // every level
        continue;
      }
      const mat4 m = d.model * ShapeScale(*r);
      vec3 lo(1e30f), hi(-1e30f);
      for (int k = 0; k < 8; ++k) {
        const float y = flat ? 0.0f : ((k & 2) ? 0.5f : -0.5f);
        const vec3 p = vec3(m * vec4((k & 1) ? 0.5f : -0.5f, y, (k & 4) ? 0.5f : -0.5f, 1));
        lo = glm::min(lo, p), hi = glm::max(hi, p);
      }
      const float dist = glm::length(glm::max(glm::max(lo - f.cameraPos, f.cameraPos - hi), vec3(0)));
      // The world size of a unit of its coordinates: the tile, or the smaller side of the
      // largest face it is stretched over.
      float unit = r->material.tile;
      if (!(unit > 0)) {
        const float a = glm::length(vec3(m[0])), b = glm::length(vec3(m[1])), c = glm::length(vec3(m[2]));
        unit = flat ? std::min(a, c) : std::max({std::min(a, b), std::min(b, c), std::min(a, c)});
      }
      scale = std::max(scale, dist > 1e-3f ? unit / dist * pixelsPerRadian : INFINITY);
    }
  // The areas round the camera: the one it stands in and those that touch it.
  constexpr float kNear = 0.3f, kTouch = 0.6f;
  std::vector<char> here(f.areas.size(), 0);
  nearby_.assign(f.areas.size(), 0);
  for (size_t i = 0; i < f.areas.size(); ++i)
    here[i] = f.areas[i].around || (glm::all(glm::greaterThanEqual(f.cameraPos, f.areas[i].lo - kNear)) &&
                                    glm::all(glm::lessThanEqual(f.cameraPos, f.areas[i].hi + kNear)));
  for (size_t i = 0; i < f.areas.size(); ++i)
    for (size_t j = 0; j < f.areas.size() && !nearby_[j]; ++j)
      if (here[i] && glm::all(glm::lessThanEqual(f.areas[i].lo - kTouch, f.areas[j].hi)) &&
          glm::all(glm::lessThanEqual(f.areas[j].lo, f.areas[i].hi + kTouch)))
        nearby_[j] = 1;
  auto areaOf = [&](const Draw3D& d) {
    if (d.area >= 0) return d.area;
    const vec3 c = vec3(d.model[3]);
    for (size_t i = 0; i < f.areas.size(); ++i)
      if (glm::all(glm::greaterThanEqual(c, f.areas[i].lo)) && glm::all(glm::lessThanEqual(c, f.areas[i].hi)))
        return int(i);
    return -1;
  };
  auto settle = [&](const std::string& path, int area) {
    if (path.empty()) return;
    auto [h, added] = home_.emplace(path, area);
    if (!added && h->second != area) h->second = -1;
  };
  for (const auto* list : {&f.opaque, &f.transparent})
    for (const Draw3D& d : *list)
      if (d.renderer && (!d.renderer->material.texture.empty() || !d.renderer->lightMap.empty())) {
        const int a = areaOf(d);
        settle(d.renderer->material.texture, a);
        settle(d.renderer->lightMap, a);
      }
  for (const DrawUI& d : f.ui)
    if (d.kind == DrawUI::Rect && !d.sprite.empty() && d.color.a > 0) {
      home_[d.sprite] = -1;
      PictureNeed& n = pictureNeed_[d.sprite];
      n.uiW = std::max(n.uiW, d.w);
      n.uiH = std::max(n.uiH, d.h);
    }
}

bool GlRenderer::NeedsPicture(const lr::Renderer& r) const {
  const std::string& t = r.material.texture;
  return !t.empty() && !textures_.count(t) && !failed_.count(t);
}

// The light pages, the largest pictures, decode on a worker thread while the first objects
// are drawn, then the interface's. The room's others decode in turn as they are drawn:
// decoded all at once they would all be held at once.
void GlRenderer::PrefetchFrame(const FrameDraw& f, Resources& res) {
  std::vector<std::string> paths;
  for (const auto* list : {&f.opaque, &f.transparent})
    for (const Draw3D& d : *list)
      if (d.renderer && d.renderer->visible && !d.renderer->lightMap.empty() && !lightMaps_.count(d.renderer->lightMap))
        paths.push_back(d.renderer->lightMap);
  // The interface's pictures are all drawn (nothing hides them): they decode while the room
  // is drawn, the interface coming last.
  for (const DrawUI& d : f.ui)
    if (d.kind == DrawUI::Rect && !d.sprite.empty() && d.color.a > 0 && d.w > 0 && d.h > 0 &&
        !textures_.count(d.sprite) && !failed_.count(d.sprite))
      paths.push_back(d.sprite);
  if (!paths.empty()) res.PrefetchPictures(paths);
}

// A page streaming its data: a draw in an area the camera is not in, whose picture is still
// on its way, is left out until it comes (behind that area's walls nobody waits for it);
// anything else waits in the frame, which the page then holds back.
bool GlRenderer::ArrivesLater(const FrameDraw& f, const Draw3D& d, Resources& res) const {
  if (!d.renderer || !res.NotArrived(d.renderer->material.texture)) return false;
  constexpr float kNear = 0.3f;
  auto inside = [](vec3 p, const AreaBounds& a, float pad) {
    return glm::all(glm::greaterThanEqual(p, a.lo - pad)) && glm::all(glm::lessThanEqual(p, a.hi + pad));
  };
  auto away = [&](const AreaBounds& a) { return !a.around && !inside(f.cameraPos, a, kNear); };
  if (d.area >= 0 && size_t(d.area) < f.areas.size()) return away(f.areas[size_t(d.area)]);
  // Not grouped (a see-through picture): the area whose shell it stands in.
  const vec3 at(d.model[3]);
  for (const AreaBounds& a : f.areas)
    if (a.shell && inside(at, a, 0.0f)) return away(a);
  return false;
}

// What the areas round the camera hold, and what belongs to no area, is drawn first; another
// area only when its bounds show past that (through a door, a window, an open hatch): none
// of its draws can show where its bounds do not. Opaque objects whose picture is not loaded
// yet are drawn last, and only those that show past what is already drawn: a room behind
// closed walls never loads its pictures.
void GlRenderer::DrawOpaque(const FrameDraw& f, Resources& res) {
  ready_.clear();
  waiting_.clear();
  // Within a step of its bounds the camera counts as inside (the near plane would cut the box).
  constexpr float kNear = 0.3f;
  std::vector<char> here(f.areas.size(), 0);
  for (size_t i = 0; i < f.areas.size(); ++i)
    here[i] = f.areas[i].around || (glm::all(glm::greaterThanEqual(f.cameraPos, f.areas[i].lo - kNear)) &&
                                    glm::all(glm::lessThanEqual(f.cameraPos, f.areas[i].hi + kNear)));
  std::vector<Draw3D> later, back;
  backgroundShown_.clear();
  for (const Draw3D& d : f.opaque) {
    if (occlusion_ && d.renderer && d.renderer->background)
      back.push_back(d);
    else if (occlusion_ && d.renderer && d.area >= 0 && size_t(d.area) < here.size() && !here[size_t(d.area)])
      later.push_back(d);
    else if (ArrivesLater(f, d, res))
      continue;
    else
      (d.renderer && occlusion_ && NeedsPicture(*d.renderer) ? waiting_ : ready_).push_back(d);
  }
  DrawPass(f, ready_, res, 0);
  // What waits for its picture hides areas too (the hull, on the first frame at the title).
  if (!later.empty() && !waiting_.empty()) DepthBehind(f, waiting_);
  // The nearest area that shows is drawn before the others are asked again: a recess seen
  // through its opening hides the rooms behind it.
  for (int round = 0; round < kAreaRounds && !later.empty(); ++round) {
    const std::vector<char> shows = AreasShowing(f, later, round);
    int pick = -1;
    float nearest = 1e30f;
    for (size_t i = 0; i < shows.size(); ++i)
      if (shows[i]) {
        const vec3 gap = glm::max(glm::max(f.areas[i].lo - f.cameraPos, f.cameraPos - f.areas[i].hi), vec3(0));
        if (glm::length(gap) < nearest) nearest = glm::length(gap), pick = int(i);
      }
    if (pick < 0) break;
    const bool last = round + 1 == kAreaRounds;
    std::vector<Draw3D> more, rest;
    for (const Draw3D& d : later) {
      if (d.area == pick || (last && shows[size_t(d.area)]))
        (NeedsPicture(*d.renderer) ? waiting_ : more).push_back(d);
      else if (shows[size_t(d.area)])
        rest.push_back(d);
    }
    DrawPass(f, more, res, 1 + round);
    ready_.insert(ready_.end(), more.begin(), more.end());
    later.swap(rest);
  }
  // Stars and far bodies, only where the station leaves the frame uncovered (never from a
  // closed room), and each only when it shows there (the planet is large).
  if (occlusion_)
    for (const Draw3D& d : f.transparent)
      if (d.renderer && d.renderer->background) back.push_back(d);
  if (!back.empty() && BackgroundShows(f)) {
    KeepVisible(f, back, backgroundKept_);
    std::vector<Draw3D> solid;
    for (const Draw3D& d : back) {
      backgroundShown_.push_back(d.renderer);
      if (d.renderer->material.color.a >= 0.999f) solid.push_back(d);
    }
    DrawPass(f, solid, res, kBackgroundPass);
    ready_.insert(ready_.end(), solid.begin(), solid.end());
  }
  if (waiting_.empty()) return;
  // On the first frames nearly everything waits: what its own neighbours hide (a room behind
  // the hull seen from outside) loads no pictures.
  KeepVisible(f, waiting_, waitingKept_, true);
  DrawBakedList(f, waiting_, res, -1);
  Draw3DList(f, waiting_, res, -1);
}

// What stands inside a room is drawn before the room's walls, floor and roof: from inside,
// it is in front of them, so the depth test spares the wall behind a cupboard its shading.
void GlRenderer::DrawPass(const FrameDraw& f, const std::vector<Draw3D>& list, Resources& res, int pass) {
  std::vector<Draw3D> inner, outer;
  for (const Draw3D& d : list)
    (d.area >= 0 && size_t(d.area) < f.areas.size() && !f.areas[size_t(d.area)].shell ? inner : outer).push_back(d);
  DrawBakedList(f, inner, res, 2 * pass);
  Draw3DList(f, inner, res, 2 * pass);
  DrawBakedList(f, outer, res, 2 * pass + 1);
  Draw3DList(f, outer, res, 2 * pass + 1);
}

namespace {
// What an occlusion answer depends on besides the camera: the shapes in the depth buffer.
void AddDepthSig(Sig& sig, const std::vector<Draw3D>& list) {
  const size_t n = list.size();
  sig.Add(&n, sizeof n);
  for (const Draw3D& d : list) {
    const lr::Renderer* r = d.renderer;
    if (!r) continue;
    sig.Add(&r, sizeof r);
    sig.Add(&d.model[0][0], sizeof(mat4));
    sig.Add(&r->size[0], sizeof(vec3));
    const void* shape[2] = {r->lightMesh.get(), r->mesh.get()};
    sig.Add(shape, sizeof shape);
    const int flags = r->visible + 2 * r->material.doubleSided + 4 * int(r->prim);
    sig.Add(&flags, sizeof flags);
  }
}

// What every answer about the frame so far depends on: the camera, the shapes drawn and the
// interface mask in the depth buffer.
Sig DepthSoFar(const FrameDraw& f, const std::vector<Draw3D>& drawn, uint64_t cover) {
  Sig sig;
  const mat4 vp = f.proj * f.view;
  sig.Add(&vp[0][0], sizeof vp);
  AddDepthSig(sig, drawn);
  sig.Add(&cover, sizeof cover);
  return sig;
}
}  // namespace

// Whether any sample of each shape passes the depth test against the frame so far (both
// sides, nothing written). Every answer waits for the frame so far to be drawn.
std::vector<char> GlRenderer::Ask(const FrameDraw& f, const std::vector<std::pair<const GpuMesh*, mat4>>& shapes,
                                  bool clipSpace) {
  if (queries_.size() < shapes.size()) {
    const size_t had = queries_.size();
    queries_.resize(shapes.size());
    glGenQueries(GLsizei(shapes.size() - had), queries_.data() + had);
  }
  glUseProgram(prog3d_);
  const mat4 vp = clipSpace ? mat4(1.0f) : f.proj * f.view;
  glUniformMatrix4fv(u3_.viewProj, 1, GL_FALSE, &vp[0][0]);
  glUniform1i(u3_.lightCount, 0);
  glBindTexture(GL_TEXTURE_2D, white_);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  std::vector<char> asked(shapes.size(), 0), shows(shapes.size(), 1);
  for (size_t i = 0; i < shapes.size(); ++i) {
    const GpuMesh* g = shapes[i].first;
    if (!g || !g->count) continue;
    glUniformMatrix4fv(u3_.model, 1, GL_FALSE, &shapes[i].second[0][0]);
    glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, queries_[i]);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
    asked[i] = 1;
  }
  glBindVertexArray(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  for (size_t i = 0; i < shapes.size(); ++i) {
    GLuint passed = 1;
    if (asked[i]) glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT, &passed);
    shows[i] = passed != 0;
  }
  return shows;
}

// Which of the areas that `later` draws in show past what is drawn so far. The answers hold
// while the camera, what is drawn and the areas' bounds stay as they were.
std::vector<char> GlRenderer::AreasShowing(const FrameDraw& f, const std::vector<Draw3D>& later, int round) {
  std::vector<char> wanted(f.areas.size(), 0);
  for (const Draw3D& d : later) wanted[size_t(d.area)] = 1;
  Sig sig = DepthSoFar(f, ready_, coverSig_);
  AddDepthSig(sig, waiting_);
  sig.Add(wanted.data(), wanted.size());
  for (const AreaBounds& a : f.areas) sig.Add(&a, sizeof a);
  uint64_t& kept = areaSig_[round];
  std::vector<char>& shows = areaShows_[round];
  if (sig.h == kept && shows.size() == f.areas.size()) return shows;
  std::vector<std::pair<const GpuMesh*, mat4>> shapes;
  std::vector<size_t> which;
  const GpuMesh* box = &prims_[Prim::Box];
  for (size_t i = 0; i < f.areas.size(); ++i)
    if (wanted[i]) {
      const AreaBounds& a = f.areas[i];
      shapes.push_back({box, glm::translate(mat4(1.0f), 0.5f * (a.lo + a.hi)) * glm::scale(mat4(1.0f), a.hi - a.lo)});
      which.push_back(i);
    }
  const std::vector<char> answers = Ask(f, shapes);
  shows.assign(f.areas.size(), 0);
  for (size_t k = 0; k < which.size(); ++k) shows[which[k]] = answers[k];
  kept = sig.h;
  return shows;
}

// Whether any pixel is still as cleared (a sample at the far plane passes the depth test).
// The answer holds while the camera and what is drawn stay as they were.
bool GlRenderer::BackgroundShows(const FrameDraw& f) {
  Sig sig = DepthSoFar(f, ready_, coverSig_);
  if (sig.h == backgroundSig_) return backgroundAnswer_;
  // The unit box spread over the whole screen just inside the far plane, given in clip space.
  const mat4 screen = glm::translate(mat4(1.0f), vec3(0, 0, 1.0f - 2e-6f)) * glm::scale(mat4(1.0f), vec3(2, 2, 1e-6f));
  const std::vector<char> shows = Ask(f, {{&prims_[Prim::Box], screen}}, true);
  backgroundSig_ = sig.h;
  backgroundAnswer_ = shows[0] != 0;
  return backgroundAnswer_;
}

// The depth of the draws, pushed back a little so that each shape's own surface still
// passes a question: the draws that show then write their true depth over it, and what
// shows of the rest lies behind them.
void GlRenderer::DepthBehind(const FrameDraw& f, const std::vector<Draw3D>& list) {
  glUseProgram(prog3d_);
  const mat4 vp = f.proj * f.view;
  glUniformMatrix4fv(u3_.viewProj, 1, GL_FALSE, &vp[0][0]);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 4.0f);
  for (const Draw3D& d : list) {
    const GpuMesh* g = d.renderer ? MeshFor(*d.renderer) : nullptr;
    if (!g || !g->count) continue;
    if (d.renderer->material.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    const mat4 model = d.model * ShapeScale(*d.renderer);
    glUniformMatrix4fv(u3_.model, 1, GL_FALSE, &model[0][0]);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Keeps the draws of `list` that show past the frame so far; the answers hold while the
// camera and every shape drawn or asked about stay as they were.
void GlRenderer::KeepVisible(const FrameDraw& f, std::vector<Draw3D>& list, Kept& kept, bool selfHiding,
                             const std::vector<Draw3D>* alsoDrawn) {
  Sig sig = DepthSoFar(f, ready_, coverSig_);
  if (alsoDrawn) AddDepthSig(sig, *alsoDrawn);
  AddDepthSig(sig, list);
  if (sig.h == kept.sig) {
    size_t n = 0;
    for (const Draw3D& d : list)
      if (std::find(kept.shown.begin(), kept.shown.end(), d.renderer) != kept.shown.end()) list[n++] = d;
    list.resize(n);
    return;
  }
  std::vector<std::pair<const GpuMesh*, mat4>> shapes;
  for (const Draw3D& d : list) {
    const GpuMesh* g = d.renderer ? MeshFor(*d.renderer) : nullptr;
    shapes.push_back({g, d.renderer ? d.model * ShapeScale(*d.renderer) : d.model});
  }
  if (selfHiding && list.size() > 1) DepthBehind(f, list);
  const std::vector<char> shows = Ask(f, shapes);
  size_t n = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (shows[i]) list[n++] = list[i];
  list.resize(n);
  kept.sig = sig.h;
  kept.shown.clear();
  for (const Draw3D& d : list) kept.shown.push_back(d.renderer);
}

void GlRenderer::Draw3DList(const FrameDraw& f, const std::vector<Draw3D>& list, Resources& res, int pass) {
  const bool batch = pass >= 0;
  if (list.empty()) return;
  glUseProgram(prog3d_);
  mat4 vp = f.proj * f.view;
  glUniformMatrix4fv(u3_.viewProj, 1, GL_FALSE, &vp[0][0]);
  glUniform3fv(u3_.ambient, 1, &f.ambient[0]);
  glUniform3fv(u3_.camPos, 1, &f.cameraPos[0]);
  // More lights than the shader takes: the directional ones first, then the point lights
  // that reach the camera best (distance over range), so each room keeps its own lamps.
  std::vector<const DrawLight*> chosen;
  for (const DrawLight& l : f.lights) chosen.push_back(&l);
  if (chosen.size() > size_t(kMaxLights)) {
    auto reach = [&](const DrawLight* l) {
      return l->kind == 0 ? -1.0f : glm::length(l->position - f.cameraPos) / std::max(l->range, 1e-3f);
    };
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](const DrawLight* a, const DrawLight* b) { return reach(a) < reach(b); });
  }
  int nl = std::min<int>(kMaxLights, int(chosen.size()));
  vec4 lp[kMaxLights], ld[kMaxLights];
  vec3 lc[kMaxLights];
  for (int i = 0; i < nl; ++i) {
    const DrawLight& l = *chosen[i];
    lp[i] = vec4(l.position, l.kind == 0 ? 0.0f : 1.0f);
    vec3 dir = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : vec3(0, -1, 0);
    ld[i] = vec4(dir, l.range);
    lc[i] = l.color * l.intensity;
  }
  glUniform1i(u3_.lightCount, nl);
  if (nl > 0) {
    glUniform4fv(u3_.lightPos, nl, &lp[0][0]);
    glUniform4fv(u3_.lightDir, nl, &ld[0][0]);
    glUniform3fv(u3_.lightColor, nl, &lc[0][0]);
  }
  glUniform1i(u3_.tex, 0);
  glActiveTexture(GL_TEXTURE0);

  // Pictures are planes laid a millimetre or two on a surface: pulled toward the camera in
  // depth, they stay in front of it at any distance and angle instead of striping into it.
  auto decal = [](bool on) {
    if (on) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -2.0f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  };
  auto bindMaterial = [&](const Material& m) {
    glUniform1i(u3_.unlit, m.unlit ? 1 : 0);
    glUniform1i(u3_.twoSided, m.doubleSided ? 1 : 0);
    const Texture* t = TextureFor(m.texture, res, -1);
    glBindTexture(GL_TEXTURE_2D, t ? t->tex : white_);
    if (m.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
  };
  std::vector<const Draw3D*> drawn;
  for (const Draw3D& d : list) {
    const lr::Renderer* r = d.renderer;
    if (!r || !r->visible || r->prim == Prim::None || IsBaked(*r, res)) continue;
    const GpuMesh* g = MeshFor(*r);
    if (!g || !g->count) continue;
    if (batch) {
      drawn.push_back(&d);
      continue;
    }
    const Material& m = r->material;
    // Something in the opaque list with alpha < 1 is still drawn, only without blending.
    const mat4 model = d.model * ShapeScale(*r);
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    // A zero scale has no normal matrix (NaNs) and nothing to see.
    if (!std::isfinite(nm[0][0] + nm[0][1] + nm[0][2] + nm[1][0] + nm[1][1] + nm[1][2] + nm[2][0] + nm[2][1] +
                       nm[2][2]))
      continue;
    glUniformMatrix4fv(u3_.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix3fv(u3_.normalMat, 1, GL_FALSE, &nm[0][0]);
    glVertexAttrib4fv(4, &m.color[0]);
    glVertexAttrib3fv(5, &m.emissive[0]);
    bindMaterial(m);
    decal(r->prim == Prim::Plane);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    triangles_ += g->count / 3;
  }
  if (batch && !drawn.empty()) {
    const mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    glUniformMatrix4fv(u3_.model, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(u3_.normalMat, 1, GL_FALSE, &identity3[0][0]);
    auto bl = Batches(drawn, false, pass);
    for (const Batch* bt : bl)
      if (bt->gpu.count) {
        bindMaterial(bt->first->material);
        decal(bt->first->prim == Prim::Plane);
        glBindVertexArray(bt->gpu.vao);
        glDrawElements(GL_TRIANGLES, bt->gpu.count, GL_UNSIGNED_INT, nullptr);
        triangles_ += bt->gpu.count / 3;
      }
  }
  glBindVertexArray(0);
  decal(false);
}

bool GlRenderer::IsBaked(const lr::Renderer& r, Resources& res) {
  return r.lightMesh && !r.material.unlit && r.prim == Prim::Box && LightMapFor(r.lightMap, res) && MeshOf(r.lightMesh);
}

void GlRenderer::DrawBakedList(const FrameDraw& f, const std::vector<Draw3D>& list, Resources& res, int pass) {
  const bool batch = pass >= 0;
  bool any = false;
  auto begin = [&] {
    if (any) return;
    any = true;
    glUseProgram(progBaked_);
    mat4 vp = f.proj * f.view;
    glUniformMatrix4fv(ub_.viewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform1i(ub_.tex, 0);
    glUniform1i(ub_.light, 1);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  };
  // Binds what a box reads besides its attributes, draws, and unbinds.
  auto drawWith = [&](const lr::Renderer& r, const GpuMesh& g) {
    const Material& m = r.material;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, LightMapFor(r.lightMap, res));
    glActiveTexture(GL_TEXTURE0);
    const Texture* t = TextureFor(m.texture, res, -1);
    glBindTexture(GL_TEXTURE_2D, t ? t->tex : white_);
    // Tiled materials repeat; pictures keep their clamped edges.
    const bool tiled = t && m.tile > 0;
    if (tiled) {
      if (!repeat_) {
        glGenSamplers(1, &repeat_);
        glSamplerParameteri(repeat_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(repeat_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(repeat_, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(repeat_, GL_TEXTURE_WRAP_T, GL_REPEAT);
      }
      glBindSampler(0, repeat_);
    }
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    triangles_ += g.count / 3;
    if (m.doubleSided) glEnable(GL_CULL_FACE);
    if (tiled) glBindSampler(0, 0);
  };
  std::vector<const Draw3D*> boxes;
  for (const Draw3D& d : list) {
    const lr::Renderer* r = d.renderer;
    if (!r || !r->visible || !IsBaked(*r, res)) continue;
    begin();
    if (batch) {
      boxes.push_back(&d);
      continue;
    }
    mat4 model = d.model * glm::scale(mat4(1.0f), r->size);
    glUniformMatrix4fv(ub_.model, 1, GL_FALSE, &model[0][0]);
    glVertexAttrib4fv(4, &r->material.color[0]);
    glVertexAttrib3fv(5, &r->material.emissive[0]);
    drawWith(*r, *MeshOf(r->lightMesh));
  }
  if (!boxes.empty()) {
    const mat4 identity(1.0f);
    glUniformMatrix4fv(ub_.model, 1, GL_FALSE, &identity[0][0]);
    for (const Batch* bt : Batches(boxes, true, pass))
      if (bt->gpu.count) drawWith(*bt->first, bt->gpu);
  }
  glBindVertexArray(0);
}

mat4 GlRenderer::ShapeScale(const lr::Renderer& r) {
  if (r.prim == Prim::Mesh) return mat4(1.0f);
  vec3 size = r.size;
  if (r.prim == Prim::Plane) size.y = 1.0f;  // planes are given as (w, 0, d)
  return glm::scale(mat4(1.0f), size);
}

// The shape a draw's batch copies: the baked box with its light-map coordinates, a primitive,
// or the mesh as prepared for drawing.
const MeshData* GlRenderer::SourceShape(const lr::Renderer& r, bool baked, const mat4& model) {
  if (baked) return r.lightMesh.get();
  // Knobs, bulbs, buttons, legs and rods: fewer steps round look the same at their size.
  const float across = std::max(glm::length(vec3(model[0])), glm::length(vec3(model[2])));
  if (r.prim == Prim::Sphere && std::max(across, glm::length(vec3(model[1]))) < 0.6f) {
    static const MeshData small = MakeSphereMesh(16, 8);
    return &small;
  }
  if (r.prim == Prim::Cylinder && across < 0.5f) {
    static const MeshData thin = MakeCylinderMesh(12), small = MakeCylinderMesh(20);
    return across < 0.12f ? &thin : &small;
  }
  if (r.prim != Prim::Mesh) {
    auto it = primShapes_.find(r.prim);
    if (it == primShapes_.end()) it = primShapes_.emplace(r.prim, MakePrimMesh(r.prim)).first;
    return &it->second;
  }
  if (!r.mesh) return nullptr;
  auto it = shapes_.find(r.mesh.get());
  if (it != shapes_.end() && it->second.owner.lock() != r.mesh) {
    shapes_.erase(it);
    it = shapes_.end();
  }
  if (it == shapes_.end()) {
    Shape s;
    s.owner = r.mesh;
    if (!PrepareMesh(*r.mesh, s.data, nullptr)) return nullptr;
    it = shapes_.emplace(r.mesh.get(), std::move(s)).first;
  }
  return &it->second.data;
}


namespace {
// Everything of a draw that its merged mesh copies or groups it by.
void AddMergedSig(Sig& sig, const Draw3D& d) {
  const lr::Renderer* r = d.renderer;
  const Material& m = r->material;
  sig.Add(&r, sizeof r);
  sig.Add(&d.model[0][0], sizeof(mat4));
  sig.Add(&r->size[0], sizeof(vec3));
  sig.Add(&m.color[0], sizeof(vec4));
  sig.Add(&m.emissive[0], sizeof(vec3));
  const void* shape[2] = {r->lightMesh.get(), r->mesh.get()};
  sig.Add(shape, sizeof shape);
  sig.Add(m.texture.data(), m.texture.size());
  sig.Add(r->lightMap.data(), r->lightMap.size());
  const int flags = (m.tile > 0) + 2 * m.doubleSided + 4 * m.unlit + 8 * int(r->prim);
  sig.Add(&flags, sizeof flags);
}
}  // namespace

// Draws that share a material (and, when baked, a light page) become one world-space mesh,
// listed in the order of each group's nearest draw. A group's mesh is made again only when
// one of its draws moved, changed or left it: a still view draws the meshes it made before.
std::vector<const GlRenderer::Batch*> GlRenderer::Batches(const std::vector<const Draw3D*>& draws, bool baked, int pass) {
  // The same draws as last time: the same batches.
  Sig all;
  for (const Draw3D* d : draws) AddMergedSig(all, *d);
  Plan& plan = plans_[pass][baked ? 1 : 0];
  if (plan.sig == all.h && plan.valid) {
    for (const Batch* b : plan.batches) const_cast<Batch*>(b)->lastFrame = frameNo_;
    return plan.batches;
  }
  std::vector<const Batch*> out;
  std::map<std::string, std::vector<const Draw3D*>> groups;
  std::vector<std::string> order;
  for (const Draw3D* d : draws) {
    const Material& m = d->renderer->material;
    std::string key = std::to_string(pass) + (baked ? "b" : "l") + d->renderer->lightMap + '\n' + m.texture + '\n' +
                      char('0' + (m.tile > 0) + 2 * m.doubleSided + 4 * m.unlit + 8 * (d->renderer->prim == Prim::Plane));
    auto& g = groups[key];
    if (g.empty()) order.push_back(key);
    g.push_back(d);
  }
  for (const std::string& key : order) {
    const auto& members = groups[key];
    Sig sig;
    for (const Draw3D* d : members) AddMergedSig(sig, *d);
    Batch& bt = batches_[key];
    bt.lastFrame = frameNo_;
    bt.first = members.front()->renderer;
    out.push_back(&bt);
    if (bt.gpu.vao && bt.sig == sig.h) continue;
    bt.sig = sig.h;
    // pos 3, normal 3, uv 2, light uv 2, colour 4, glow 3
    constexpr int kPer = 17;
    std::vector<float> v;
    std::vector<unsigned> idx;
    for (const Draw3D* d : members) {
      const lr::Renderer* r = d->renderer;
      const mat4 model = d->model * (baked ? glm::scale(mat4(1.0f), r->size) : ShapeScale(*r));
      const MeshData* u = SourceShape(*r, baked, model);
      if (!u || u->positions.empty()) continue;
      const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
      if (!std::isfinite(nm[0][0] + nm[1][1] + nm[2][2] + nm[0][1] + nm[1][0] + nm[0][2] + nm[2][0] + nm[1][2] +
                         nm[2][1]))
        continue;  // a zero scale: nothing to see
      const unsigned base = unsigned(v.size() / kPer);
      const vec4& c = r->material.color;
      const vec3& e = r->material.emissive;
      const bool hasN = u->normals.size() == u->positions.size(), hasT = u->uvs.size() == u->positions.size(),
                 hasL = u->uvs2.size() == u->positions.size();
      for (size_t i = 0; i < u->positions.size(); ++i) {
        const vec4 p = model * vec4(u->positions[i], 1.0f);
        vec3 n = hasN ? nm * u->normals[i] : vec3(0, 1, 0);
        const float nl = glm::length(n);
        if (nl > 1e-12f) n /= nl;
        const vec2 t = hasT ? u->uvs[i] : vec2(0), l = hasL ? u->uvs2[i] : vec2(0);
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, l.x, l.y, c.r, c.g, c.b, c.a, e.x, e.y, e.z});
      }
      for (unsigned k : u->indices) idx.push_back(base + k);
    }
    if (!bt.gpu.vao) {
      glGenVertexArrays(1, &bt.gpu.vao);
      glGenBuffers(1, &bt.gpu.vbo);
      glGenBuffers(1, &bt.gpu.ibo);
      glBindVertexArray(bt.gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, bt.gpu.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bt.gpu.ibo);
      const GLsizei stride = kPer * sizeof(float);
      const int sizes[6] = {3, 3, 2, 2, 4, 3};
      size_t off = 0;
      for (int loc = 0; loc < 6; ++loc) {
        glEnableVertexAttribArray(GLuint(loc));
        glVertexAttribPointer(GLuint(loc), sizes[loc], GL_FLOAT, GL_FALSE, stride, (void*)(off * sizeof(float)));
        off += size_t(sizes[loc]);
      }
    } else {
      glBindVertexArray(bt.gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, bt.gpu.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(unsigned)), idx.data(), GL_DYNAMIC_DRAW);
    bt.gpu.count = GLsizei(idx.size());
    glBindVertexArray(0);
  }
  plan.sig = all.h;
  plan.valid = true;
  plan.batches = out;
  return out;
}

// Gives layouts one entry per interface item, null where there is no text to draw. The pointers
// lead into layoutCache_ and are good until it is next cleared.
void GlRenderer::PrepareText(const FrameDraw& f, std::vector<const TextLayout*>& layouts) {
  layouts.assign(f.ui.size(), nullptr);
  bool any = false;
  for (const DrawUI& d : f.ui) any = any || (d.kind == DrawUI::Text && !d.text.empty());
  if (!any) return;
  // The font is loaded when the first text appears, and one failure is final, so a missing font is
  // neither searched for nor reported every frame.
  if (!fontTried_) {
    fontTried_ = true;
    std::string why;
    font_ = Font::Load("", &why);
    if (!font_) std::fprintf(stderr, "lockroom: no font, text is not drawn: %s\n", why.c_str());
  }
  if (!font_) return;
  // Layouts are cached while the atlas is unchanged; new glyphs may move others in the
  // atlas, so a pass that changed it is laid out again.
  for (int pass = 0; pass < 2; ++pass) {
    uint64_t before = font_->AtlasVersion();
    // Clearing happens only here, before the pass stores any pointers. The second pass overwrites
    // those of the first.
    if (before != layoutVersion_ || layoutCache_.size() > kMaxLayouts) {
      layoutCache_.clear();
      layoutVersion_ = before;
    }
    for (size_t i = 0; i < f.ui.size(); ++i) {
      const DrawUI& d = f.ui[i];
      if (d.kind != DrawUI::Text || d.text.empty()) continue;
      std::string key = LayoutKey(d);
      auto it = layoutCache_.find(key);
      if (it == layoutCache_.end())
        it = layoutCache_
                 .emplace(key, font_->Layout(d.text, d.face, d.fontPx, d.w, d.h, d.align, d.wrap, d.lineSpacing))
                 .first;
      // More layouts are added while this pointer is held, so layoutCache_ must be a container
      // whose elements stay in place.
      layouts[i] = &it->second;
    }
    if (font_->AtlasVersion() == before) break;
    // Matches no real version, so the next pass starts with an empty cache; if the second pass
    // changed the atlas too, the next frame does.
    layoutVersion_ = ~0ull;
  }
  // Comes after the layouts because they are what adds glyphs. The version is recorded only once
  // the pixels are uploaded, so an upload skipped for lack of data is tried again next frame.
  if (font_->AtlasVersion() != atlasVersion_) {
    int size = font_->AtlasSize();
    const auto& px = font_->AtlasPixels();
    if (size > 0 && px.size() >= size_t(size) * size) {
      if (!atlasTex_) glGenTextures(1, &atlasTex_);
      glBindTexture(GL_TEXTURE_2D, atlasTex_);
      // The atlas has one byte per pixel. With the default alignment of 4, rows whose width is not
      // a multiple of 4 would be read as padded and the picture would shear.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (size != atlasSize_)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
      else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RED, GL_UNSIGNED_BYTE, px.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      atlasSize_ = size;
      atlasVersion_ = font_->AtlasVersion();
    }
  }
}

// Expects uiVao_ to be bound and 4 floats per vertex: x, y, u, v. Giving the buffer new storage
// for each draw means the driver need not wait for earlier draws that still read the old contents.
void GlRenderer::UiDraw(const float* verts, size_t vertCount) {
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertCount * 4 * sizeof(float)), verts, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertCount));
}

// Here (x, y) is the top left corner and gets (u0, v0). Pictures are stored top row first, so v
// needs no flip as it does in the 3D shader.
void GlRenderer::UiQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
  const float v[] = {x,     y, u0, v0, x + w, y,     u1, v0, x + w, y + h, u1, v1,
                     x,     y, u0, v0, x + w, y + h, u1, v1, x,     y + h, u0, v1};
  UiDraw(v, 6);
}

void GlRenderer::DrawUIList(const FrameDraw& f, Resources& res) {
  if (f.ui.empty()) return;
  std::vector<const TextLayout*> layouts;
  PrepareText(f, layouts);
  glUseProgram(progUi_);
  glUniform2f(uu_.screen, float(w_), float(h_));
  glUniform1i(uu_.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  std::vector<float> verts;
  for (size_t i = 0; i < f.ui.size(); ++i) {
    const DrawUI& d = f.ui[i];
    if (d.color.a <= 0.0f) continue;
    glUniform4fv(uu_.color, 1, &d.color[0]);
    switch (d.kind) {
      case DrawUI::Rect: {
        if (d.w <= 0 || d.h <= 0) break;
        float x = d.x, y = d.y, w = d.w, h = d.h;
        const Texture* t = TextureFor(d.sprite, res, -1);
        if (t && d.preserveAspect) {
          float s = std::min(w / t->w, h / t->h);
          float fw = t->w * s, fh = t->h * s;
          x += (w - fw) * 0.5f;
          y += (h - fh) * 0.5f;
          w = fw;
          h = fh;
        }
        glUniform1f(uu_.glyph, 0.0f);
        glBindTexture(GL_TEXTURE_2D, t ? t->tex : white_);
        glUniform4f(uu_.rect, x, y, w, h);
        glUniform1f(uu_.radius, std::clamp(d.cornerRadius, 0.0f, std::min(w, h) * 0.5f));
        UiQuad(x, y, w, h, 0, 0, 1, 1);
        break;
      }
      case DrawUI::Outline: {
        if (d.w <= 0 || d.h <= 0) break;
        // A frame was asked for: at least one pixel, at most filling the rectangle.
        float lw = std::clamp(d.lineWidth, 1.0f, std::min(d.w, d.h) * 0.5f);
        glUniform1f(uu_.glyph, 0.0f);
        glBindTexture(GL_TEXTURE_2D, white_);
        glUniform1f(uu_.radius, 0.0f);
        glUniform4f(uu_.rect, d.x, d.y, d.w, d.h);
        UiQuad(d.x, d.y, d.w, lw, 0, 0, 1, 1);
        UiQuad(d.x, d.y + d.h - lw, d.w, lw, 0, 0, 1, 1);
        UiQuad(d.x, d.y + lw, lw, d.h - 2 * lw, 0, 0, 1, 1);
        UiQuad(d.x + d.w - lw, d.y + lw, lw, d.h - 2 * lw, 0, 0, 1, 1);
        break;
      }
      case DrawUI::Text: {
        const TextLayout* l = layouts[i];
        if (!l || l->quads.empty() || !atlasTex_) break;
        verts.clear();
        verts.reserve(l->quads.size() * 24);
        for (const GlyphQuad& q : l->quads) {
          if (d.clip && !l->LineInside(q.line, d.h)) continue;
          float x0 = d.x + q.x0, y0 = d.y + q.y0, x1 = d.x + q.x1, y1 = d.y + q.y1;
          verts.insert(verts.end(), {x0, y0, q.u0, q.v0, x1, y0, q.u1, q.v0, x1, y1, q.u1, q.v1,
                                     x0, y0, q.u0, q.v0, x1, y1, q.u1, q.v1, x0, y1, q.u0, q.v1});
        }
        glUniform1f(uu_.glyph, 1.0f);
        glBindTexture(GL_TEXTURE_2D, atlasTex_);
        glUniform1f(uu_.radius, 0.0f);
        UiDraw(verts.data(), verts.size() / 4);
        break;
      }
    }
  }
  glBindVertexArray(0);
}

void GlRenderer::Present(int fbW, int fbH) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, fbW, fbH);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!drawn_) return;
  Letterbox lb = FitLetterbox(fbW, fbH, w_, h_);
  if (lb.w <= 0) return;
  // GL rows go up from the bottom; the letterbox is measured from the top.
  int y0 = fbH - (lb.y + lb.h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w_, h_, lb.x, y0, lb.x + lb.w, y0 + lb.h, GL_COLOR_BUFFER_BIT,
                    (lb.w == w_ && lb.h == h_) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadFrame(std::vector<uint8_t>& rgba, int* w, int* h) {
  if (!drawn_) return false;
  std::vector<uint8_t> up(size_t(w_) * h_ * 4);
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(up.size());
  const size_t row = size_t(w_) * 4;
  for (int y = 0; y < h_; ++y) {
    const uint8_t* src = up.data() + size_t(h_ - 1 - y) * row;
    uint8_t* dst = rgba.data() + size_t(y) * row;
    for (size_t x = 0; x < row; x += 4) {
      dst[x] = src[x];
      dst[x + 1] = src[x + 1];
      dst[x + 2] = src[x + 2];
      dst[x + 3] = 255;  // the frame is opaque whatever alpha blending left behind
    }
  }
  *w = w_;
  *h = h_;
  return true;
}

}  // namespace lr::gl
