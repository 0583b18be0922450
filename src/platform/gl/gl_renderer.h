#pragma once
// Draws a FrameDraw into an offscreen frame of the logical size (GLES 3.0).
#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/frame.h"

namespace lr {
class Resources;
struct Picture;
}

namespace lr::gl {

// Where the logical screen sits inside a window (pixels, y down from the top-left).
struct Letterbox {
  int x = 0, y = 0, w = 0, h = 0;
};
Letterbox FitLetterbox(int winW, int winH, int logW, int logH);
// Window point to logical pixel; false in the bars or outside.
bool WindowToLogical(const Letterbox& lb, double wx, double wy, int logW, int logH, float* lx, float* ly);

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current context. False with a reason when shaders or the frame cannot be made.
  // Linked programs are kept in `cacheDir` where the driver can hand them out ("" keeps none).
  bool Init(int logW, int logH, std::string* error, const std::string& cacheDir = "");
  // Textures held now (for tests and measurements).
  size_t TextureCount() const { return textures_.size(); }
  // Releases every texture not drawn in the last frame (as if long unused).
  void ReleaseUnusedTextures();
  // Samples per pixel of the frame (0: no multisampling).
  int Samples() const { return samples_; }
  // How the programs were made at Init: "compiled", "cached" (from the program cache), or
  // "recompiled" (the cache was stale or damaged).
  const std::string& ProgramSource() const { return programSource_; }
  // Renders into the offscreen frame (resized to frame.screenW x screenH when it differs).
  void Render(const FrameDraw& frame, Resources& res);
  // The room drawn at this share of the frame's width and height (at most 1, the default),
  // then scaled up under the interface, which keeps every pixel: where pixels cost more
  // than they show (the browser lowers it while frames are slow).
  void SetRoomScale(float scale);
  float RoomScale() const { return roomScale_; }
  // The room's own pixels in the last frame.
  int RoomWidth() const { return room_.fbo ? room_.w : w_; }
  int RoomHeight() const { return room_.fbo ? room_.h : h_; }
  // Scales the last frame into the window's default framebuffer, letterboxed.
  void Present(int fbW, int fbH);
  // The last frame, RGBA, top row first, opaque.
  bool ReadFrame(std::vector<uint8_t>& rgba, int* w, int* h);
  bool HasFrame() const { return drawn_; }
  // Triangles of the room's shapes drawn in the last frame (not the interface, not the
  // visibility questions): what the skipping of hidden rooms and sky saves.
  long Triangles() const { return triangles_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct MeshEntry {
    std::weak_ptr<MeshData> owner;
    GpuMesh gpu;
    bool bad = false;
  };
  struct Texture {
    GLuint tex = 0;
    int w = 0, h = 0;  // of the picture
    int skip = 0;      // its larger levels left out: it is never drawn large enough for them
    uint64_t lastUse = 0;
    double lastUseTime = 0;
  };

  // A frame to draw into: resolved (what is shown and read) and, optionally, multisampled.
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int w = 0, h = 0;
    GLuint DrawFbo() const { return msFbo ? msFbo : fbo; }
  };
  static bool MakeTarget(Target& t, int w, int h, int samples, std::string* error);
  static void FreeTarget(Target& t);
  bool MakeTargets(int w, int h, std::string* error);
  void FreeTargets();
  GpuMesh Upload(const MeshData& m);
  static void FreeMesh(GpuMesh& g);
  const GpuMesh* MeshFor(const lr::Renderer& r);
  const GpuMesh* MeshOf(const std::shared_ptr<MeshData>& mesh);
  GLuint LightMapFor(const std::string& path, Resources& res);
  bool IsBaked(const lr::Renderer& r, Resources& res);
  // pass >= 0: draws of one material as one mesh, kept per pass (opaque lists, whose order is
  // only a hint); -1: one by one.
  void DrawBakedList(const FrameDraw& f, const std::vector<Draw3D>& list, Resources& res, int pass);
  // skip: the larger levels the draws of this frame can do without (-1: as the room's draws
  // of this frame found, for the interface 0).
  const Texture* TextureFor(const std::string& path, Resources& res, int skip = 0);
  // How large this frame draws each picture, which decides the levels it needs: in the room,
  // the most pixels a unit of its coordinates covers (infinite: every level); on the
  // interface, the largest rectangle it fills.
  struct PictureNeed {
    float room = 0;
    float uiW = 0, uiH = 0;
  };
  void MeasurePictures(const FrameDraw& f);
  static int SkipFor(int w, int h, const PictureNeed& need, float slack);
  std::map<std::string, PictureNeed> pictureNeed_;
  bool allLevels_ = false;  // LOCKROOM_ALL_LEVELS: every texture keeps every level
  // The area each picture and light page is drawn in (-1: several, or none), and the areas
  // round the camera this frame: what belongs to another area goes as soon as it is not drawn.
  std::map<std::string, int> home_;
  std::vector<char> nearby_;
  bool LeftBehind(const std::string& path) const;
  // A picture this draw needs that is not a texture yet (and has not failed to load).
  bool NeedsPicture(const lr::Renderer& r) const;
  bool ArrivesLater(const FrameDraw& f, const Draw3D& d, Resources& res) const;
  void CoverWithInterface(const FrameDraw& f);
  void DrawPass(const FrameDraw& f, const std::vector<Draw3D>& list, Resources& res, int pass);
  void PrefetchFrame(const FrameDraw& f, Resources& res);
  void DrawOpaque(const FrameDraw& f, Resources& res);
  // The last answers of KeepVisible: what they were asked of, and which draws showed.
  struct Kept {
    uint64_t sig = 0;
    std::vector<const lr::Renderer*> shown;
  };
  // selfHiding: the draws of the list hide each other too (asked against their own depth);
  // alsoDrawn: what was drawn after ready_ and is in the depth buffer too.
  void DepthBehind(const FrameDraw& f, const std::vector<Draw3D>& list);
  void KeepVisible(const FrameDraw& f, std::vector<Draw3D>& list, Kept& kept, bool selfHiding = false,
                   const std::vector<Draw3D>* alsoDrawn = nullptr);
  void Draw3DList(const FrameDraw& f, const std::vector<Draw3D>& list, Resources& res, int pass);
  struct Batch;
  std::vector<const Batch*> Batches(const std::vector<const Draw3D*>& draws, bool baked, int pass);
  // clipSpace: the shapes' matrices take them straight to clip space (no camera).
  std::vector<char> Ask(const FrameDraw& f, const std::vector<std::pair<const GpuMesh*, mat4>>& shapes,
                        bool clipSpace = false);
  static constexpr int kAreaRounds = 3;  // areas drawn one by one, nearest first, before the rest
  std::vector<char> AreasShowing(const FrameDraw& f, const std::vector<Draw3D>& later, int round);
  static constexpr int kBackgroundPass = 1 + kAreaRounds;
  bool BackgroundShows(const FrameDraw& f);
  const MeshData* SourceShape(const lr::Renderer& r, bool baked, const mat4& model);
  static mat4 ShapeScale(const lr::Renderer& r);
  void DrawUIList(const FrameDraw& f, Resources& res);
  void PrepareText(const FrameDraw& f, std::vector<const TextLayout*>& layouts);
  void UiQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1);
  void UiDraw(const float* verts, size_t vertCount);

  int w_ = 0, h_ = 0;
  int samples_ = 0;  // of the frame the room is drawn in
  Target frame_;     // the whole frame; multisampled only when the room is drawn in it
  Target room_;      // the room at roomScale_, when below 1 (else none)
  float roomScale_ = 1.0f;
  bool drawn_ = false;

  GLuint prog3d_ = 0, progUi_ = 0, progBaked_ = 0;
  struct {
    GLint model, viewProj, tex, light;
  } ub_{};
  std::map<std::string, Texture> lightMaps_;
  struct {
    GLint model, viewProj, normalMat, unlit, twoSided, tex, ambient, camPos, lightCount, lightPos,
        lightDir, lightColor;
  } u3_{};
  struct {
    GLint screen, glyph, color, rect, radius, tex;
  } uu_{};
  GLuint uiVao_ = 0, uiVbo_ = 0;
  GLuint white_ = 0;
  GLuint repeat_ = 0;  // sampler of the tiled materials

  std::map<Prim, GpuMesh> prims_;
  std::map<const MeshData*, MeshEntry> meshes_;
  std::map<std::string, Texture> textures_;  // by picture path
  std::map<std::string, bool> failed_;       // pictures that would not load (drawn plain)
  std::vector<Draw3D> ready_, waiting_;      // opaque draws split by whether their picture is in
  std::vector<GLuint> queries_;
  Kept waitingKept_, backgroundKept_;  // for the draws whose picture is not in, and the background
  Kept seeThroughKept_;                // see-through draws whose picture is not in
  uint64_t areaSig_[kAreaRounds] = {};  // what the areas were asked of, each round
  std::vector<char> areaShows_[kAreaRounds];
  uint64_t coverSig_ = 0;        // what solid interface masks in this frame
  uint64_t backgroundSig_ = 0;   // what "is any of the frame left to the background" was asked of
  bool backgroundAnswer_ = true;
  std::vector<const lr::Renderer*> backgroundShown_;  // background draws that show this frame
  struct Batch {
    GpuMesh gpu;
    uint64_t sig = 0;
    uint64_t lastFrame = 0;
    const lr::Renderer* first = nullptr;  // whose material the batch is drawn with
  };
  std::map<std::string, Batch> batches_;  // opaque draws merged by material (and light page)
  struct Shape {
    std::weak_ptr<MeshData> owner;
    MeshData data;
  };
  struct Plan {
    uint64_t sig = 0;
    bool valid = false;
    std::vector<const Batch*> batches;
  };
  Plan plans_[2 * (2 + kAreaRounds)][2];  // the last batches of each pass (inside, rest), lit and baked
  std::map<Prim, MeshData> primShapes_;
  std::map<const MeshData*, Shape> shapes_;
  bool occlusion_ = false;                   // same-frame occlusion answers (not in a browser)
  std::string programSource_;
  bool uploaded_ = false;  // a picture was uploaded this frame
  GLuint MakeProgram(const char* name, const char* vs, const char* fs, const std::string& cacheDir, std::string* error);
  void ReleaseTextures(double idleSeconds);
  uint64_t frameNo_ = 0;
  long triangles_ = 0;

  std::unique_ptr<Font> font_;
  bool fontTried_ = false;
  GLuint atlasTex_ = 0;
  uint64_t atlasVersion_ = ~0ull;
  int atlasSize_ = 0;
  std::map<std::string, TextLayout> layoutCache_;
  uint64_t layoutVersion_ = ~0ull;
};

}  // namespace lr::gl
