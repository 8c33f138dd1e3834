// OpenGL backend: instanced scene batches, the outline passes and the UI, drawn into an offscreen
// target of the engine's screen size. Only what GL ES 3.0 also offers is used.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "font_face.hpp"
#include "frame.hpp"
#include "gl_api.hpp"
#include "gl_context.hpp"
#include "gl_shaders.hpp"
#include "gl_text.hpp"
#include "gl_world_ui.hpp"

namespace engine::internal {
namespace {

// Draws a finished FrameData with OpenGL into an offscreen screen target, which ReadPixels copies
// out and Present scales into the window. Draw sizes the targets, uploads one instance stream for
// the whole frame, then goes camera by camera through opaque batches, transparent batches, world
// panels and the outline, and last puts the UI on top. Init has to succeed before drawing; GL
// objects live in one context and are freed in Destroy while it is current. Batches address the
// stream by float offsets, so InstanceData may have no padding.
static_assert(sizeof(InstanceData) == 33 * sizeof(float));

// Whether a shader or program built; if not, its log goes to error and it is deleted.
template <class GetIv, class GetLog, class Delete>
bool Built(GLuint id, GLenum status, GetIv getIv, GetLog getLog, Delete del, std::string* error) {
  // Stays 0, and so counts as a failure, if the query itself writes nothing.
  GLint ok = 0;
  getIv(id, status, &ok);
  if (ok) return true;
  char log[2048];
  // GL cuts the log to the buffer and ends it with a zero. It is appended, so one error string can
  // gather the logs of several shaders.
  getLog(id, sizeof(log), nullptr, log);
  *error += log;
  del(id);
  return false;
}

// Returns 0 when the source does not compile; the shader object is already deleted then.
GLuint Compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  return Built(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, error) ? s : 0;
}

// Both stages are compiled before either is checked, so error holds the logs of both when both
// fail. Returns 0 on failure.
GLuint Link(const std::string& vs, const std::string& fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  return Built(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, error) ? p : 0;
}

// A colour texture with the frame buffer that draws into it. It owns these two only: a depth
// texture attached to it belongs to the backend, because several targets may share one.
struct Target {
  GLuint fbo = 0;
  GLuint color = 0;
  int w = 0, h = 0;
};

// A vao of 0 means the mesh was never uploaded, and DrawBatches skips it.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

// An id of 0 records a picture that could not be loaded, so that it is not tried again.
struct CachedTexture {
  GLuint id = 0;
  int w = 0, h = 0;
  long lastUsed = 0;
};

class GlBackend final : public RenderBackend {
 public:
  GlBackend(Engine& e, const RenderOptions& o) : engine_(e), options_(o) {}
  ~GlBackend() override { Destroy(); }

  bool Init(std::string* error);
  RenderBackendKind kind() const override { return RenderBackendKind::Gl; }
  int Draw(const FrameData& f) override;
  bool ReadPixels(Image& out) override;
  void Present() override;
  void Finish() override {
    MakeCurrent();
    glFinish();
  }
  void SetDrawableSize(int w, int h) override {
    drawableW_ = w;
    drawableH_ = h;
  }
  bool MeasureText(const UiItem& item, TextMeasure& out) override {
    // Without runs there is no first run to take the size from below.
    if (!text_ || !item.isText || item.runs.empty()) return false;
    MakeCurrent();
    std::vector<GlyphQuad> glyphs;
    TextLayoutInfo info;
    text_->Layout(item, glyphs, &info);
    out.fits = info.fits;
    // The size reported is the first run's after fitting: a run of 40 pixels laid out at a scale
    // of 0.5 gives 20.
    out.pixelSize = out.fontSize = item.runs.front().pixelSize * info.scale;
    out.glyphs = static_cast<int>(glyphs.size());
    // Text without visible glyphs still counts as measured; out.ink is left as the caller passed
    // it.
    if (glyphs.empty()) return true;
    // Starts from the first glyph rather than from zero, so the box does not stretch to the
    // screen's origin.
    out.ink = {glyphs.front().min, glyphs.front().max};
    for (const GlyphQuad& g : glyphs) {
      out.ink.min = glm::min(out.ink.min, g.min);
      out.ink.max = glm::max(out.ink.max, g.max);
    }
    return true;
  }

 private:
  void Destroy();
  // Called at the start of the public methods that use GL, since another context may have become
  // current between two calls.
  void MakeCurrent() {
    if (context_) context_->MakeCurrent();
  }
  void EnsureTargets(int w, int h, int viewW, int viewH);
  void MakeTarget(Target& t, int w, int h, GLuint depth);
  void FreeTarget(Target& t);
  const CachedTexture* Texture(const std::string& path);
  void DrawBatches(const std::vector<Batch>& batches, GLuint program, int& calls);
  void SetLights(const FrameData& f, const CameraFrame& c);
  /// `rect` and `touched`: the camera's viewport and the part the passes touch, in view pixels.
  void DrawOutline(const CameraFrame& c, Vec4 rect, Vec4 touched, int& calls);
  void DrawUi(const FrameData& f, int& calls);
  // Draws three vertices without attributes, so the vertex shader has to derive their positions
  // from the vertex number. Core GL still needs a vertex array bound, which is what the empty one
  // is for.
  void Fullscreen(int& calls) {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls;
  }
  // Looks a uniform up once per program and name. A name the program does not use is cached as -1,
  // which glUniform calls ignore. Locations stay valid because programs are linked once and
  // deleted only in Destroy.
  GLint U(GLuint p, const char* name) {
    auto& m = uniforms_[p];
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    GLint l = glGetUniformLocation(p, name);
    m[name] = l;
    return l;
  }

  Engine& engine_;
  RenderOptions options_;
  std::unique_ptr<GlContext> context_;
  GLuint LitProgram(int dirs, int points);
  // Owns the lit programs, keyed by the numbers of directional and point lights. A failed build is
  // kept as 0.
  std::map<std::pair<int, int>, GLuint> litPrograms_;
  // litProgram_ is borrowed from litPrograms_ and changes from camera to camera; the other
  // programs are owned here and stay fixed after Init.
  GLuint litProgram_ = 0, maskProgram_ = 0, downProgram_ = 0, blurProgram_ = 0, compositeProgram_ = 0, uiProgram_ = 0;
  std::unordered_map<GLuint, std::unordered_map<std::string, GLint>> uniforms_;
  std::array<GpuMesh, static_cast<size_t>(PrimitiveMesh::Count)> meshes_{};
  GLuint instanceVbo_ = 0;
  // Size in bytes of the store behind instanceVbo_; it only grows.
  size_t instanceCapacity_ = 0;
  std::vector<InstanceData> instanceStaging_;
  GLuint emptyVao_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0;
  // One white texel, bound where there is no picture, so that the same shader draws plain colours.
  GLuint white_ = 0;
  // Depth and stencil of the 3D view. It is attached to whichever target the view is drawn into
  // and also to mask_, which lets outlines be tested against the scene's depth.
  GLuint depth_ = 0;
  GLuint screenStencil_ = 0;  // the screen's depth-stencil when the view is drawn apart (UI masks)
  // The screen gets the UI at full resolution; the 3D view is drawn into `view_` at the render
  // scale and scaled up into it, or straight into the screen at scale 1.
  Target screen_, view_, mask_, blurA_, blurB_;
  bool viewIsScreen_ = true;
  Target& View() { return viewIsScreen_ ? screen_ : view_; }
  std::unordered_map<std::string, CachedTexture> textures_;
  std::unique_ptr<GlyphPage> text_;
  GlWorldUi worldUi_;
  long frame_ = 0;
  // Zero until SetDrawableSize is called; Present then asks the context instead.
  int drawableW_ = 0, drawableH_ = 0;
  bool drawnOnce_ = false;
};

// Builds whatever does not depend on the frame size; targets wait for the first Draw. On false the
// object may be half built, which Destroy copes with by testing the ids.
bool GlBackend::Init(std::string* error) {
  context_ = CreateGlContext(options_, error);
  if (!context_) return false;
  // Not fatal: the scene and the pictures can be drawn without a font rasteriser.
  if (!FontFace::Start()) Log::Warning("[Render] no texts: the font rasteriser did not start");
  text_ = std::make_unique<GlyphPage>(engine_.resources());

  std::string e;
  // The variant without lights is built first, so litProgram_ holds a working fallback before a
  // camera asks for another. Its compile log goes to Log, not into e.
  litProgram_ = LitProgram(0, 0);
  maskProgram_ = Link(shaders::SceneVertex(), shaders::MaskFragment(), &e);
  downProgram_ = Link(shaders::FullscreenVertex(), shaders::DownsampleFragment(), &e);
  blurProgram_ = Link(shaders::FullscreenVertex(), shaders::BlurFragment(), &e);
  compositeProgram_ = Link(shaders::FullscreenVertex(), shaders::CompositeFragment(), &e);
  uiProgram_ = Link(shaders::UiVertex(), shaders::UiFragment(), &e);
  if (!litProgram_ || !maskProgram_ || !downProgram_ || !blurProgram_ || !compositeProgram_ || !uiProgram_ ||
      !worldUi_.Init(&Link, &e)) {
    *error = "shaders: " + e;
    return false;
  }

  glGenBuffers(1, &instanceVbo_);
  // Slot 0 stays empty, and DrawBatches passes over batches that name it.
  for (size_t k = 1; k < meshes_.size(); ++k) {
    const MeshData& d = GetPrimitiveMeshData(static_cast<PrimitiveMesh>(k));
    GpuMesh& g = meshes_[k];
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &g.ebo);
    // The element buffer binding is stored in the vertex array, so this has to happen while g.vao
    // is bound; drawing later binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(d.indices.size());
    // Attributes 3 to 11 carry the instance data and advance once per instance. Only their
    // switches are set here: the pointers depend on where a batch starts and are set in
    // DrawBatches.
    for (GLuint a = 3; a <= 11; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glEnableVertexAttribArray(0);
  // A UI vertex is 8 floats: position at 0, texture coordinate at 2, colour at 4. DrawUi's vertex
  // lambda writes them in the same order.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // GL keeps an error until it is read, so one check at the end covers the setup calls above.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    *error = "GL error " + std::to_string(err) + " while setting up";
    return false;
  }
  Log::Info(std::string("[Render] GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

// The light counts are compiled into the fragment shader, so each pair gets its own program, built
// when a camera first needs it. A failure is stored too, which keeps it from being compiled and
// logged again each frame.
GLuint GlBackend::LitProgram(int dirs, int points) {
  auto key = std::make_pair(dirs, points);
  auto it = litPrograms_.find(key);
  if (it != litPrograms_.end()) return it->second;
  std::string error;
  GLuint p = Link(shaders::SceneVertex(), shaders::LitFragment(dirs, points), &error);
  if (!p)
    Log::Error("[Render] lit shader for " + std::to_string(dirs) + "/" + std::to_string(points) + " lights: " + error);
  litPrograms_[key] = p;
  return p;
}

void GlBackend::Destroy() {
  // Without a current context (the window went first) the driver frees everything with it.
  if (context_ && context_->MakeCurrent()) {
    // The glyph page and the world UI hold GL objects of their own, so they go before the context
    // is released.
    text_.reset();
    worldUi_.Destroy();
    for (auto& m : meshes_) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      if (m.vbo) glDeleteBuffers(1, &m.vbo);
      if (m.ebo) glDeleteBuffers(1, &m.ebo);
    }
    // Pictures that failed to load have id 0, which glDeleteTextures ignores.
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    FreeTarget(screen_);
    FreeTarget(view_);
    FreeTarget(mask_);
    FreeTarget(blurA_);
    FreeTarget(blurB_);
    if (depth_) glDeleteTextures(1, &depth_);
    if (screenStencil_) glDeleteTextures(1, &screenStencil_);
    // litProgram_ is one of these, so it is absent from the list below; it would be deleted twice
    // otherwise.
    for (auto& [k, p] : litPrograms_)
      if (p) glDeleteProgram(p);
    for (GLuint p : {maskProgram_, downProgram_, blurProgram_, compositeProgram_, uiProgram_})
      if (p) glDeleteProgram(p);
    context_->Release();
  } else if (text_) {
    (void)text_.release();  // its GL texture went with the context; nothing to delete
  }
  context_.reset();
}

// Remakes t at the given size and leaves its frame buffer bound. A depth of 0 makes a colour-only
// target, as the blur buffers are.
void GlBackend::MakeTarget(Target& t, int w, int h, GLuint depth) {
  FreeTarget(t);
  t.w = w;
  t.h = h;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete. Linear also suits the passes that read a target at another size.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Blur taps past the border repeat the edge texel instead of wrapping round to the opposite
  // side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("[Render] incomplete frame buffer");
}

void GlBackend::FreeTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  // Clears the ids and the size, so freeing twice does nothing and EnsureTargets sees the target
  // as missing.
  t = Target();
}

// Makes the targets fit a screen of w x h and a 3D view of vw x vh, and returns at once when they
// already do. A 1920x1080 screen with a 960x540 view gets separate screen and view targets, a
// 960x540 mask and two 240x135 blur buffers. With equal sizes the view is drawn straight into the
// screen target.
void GlBackend::EnsureTargets(int w, int h, int vw, int vh) {
  const bool same = vw == w && vh == h;
  if (screen_.w == w && screen_.h == h && screen_.fbo && viewIsScreen_ == same && View().w == vw && View().h == vh)
    return;
  // Set before the targets are remade, because View() picks its target by this flag.
  viewIsScreen_ = same;
  // Depth with stencil: the UI's stencil masks draw on the screen target.
  auto depthStencil = [](GLuint& tex, int tw, int th) {
    if (tex) glDeleteTextures(1, &tex);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, tw, th, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  };
  // A new depth texture replaces the old one, so the targets that attach it are remade below in
  // the same call.
  depthStencil(depth_, vw, vh);
  if (same) {
    if (screenStencil_) glDeleteTextures(1, &screenStencil_);
    screenStencil_ = 0;
  } else {
    depthStencil(screenStencil_, w, h);
  }
  // The screen target needs a stencil either way: the view's own when both are one target, a
  // separate one when they differ in size.
  MakeTarget(screen_, w, h, same ? depth_ : screenStencil_);
  if (same)
    FreeTarget(view_);
  else
    MakeTarget(view_, vw, vh, depth_);
  // The mask has the view's exact size because it shares the view's depth texture.
  MakeTarget(mask_, vw, vh, depth_);
  // The outline glow is blurred at a quarter of the view's resolution: cheap and wide enough.
  int bw = std::max(1, vw / 4), bh = std::max(1, vh / 4);
  MakeTarget(blurA_, bw, bh, 0);
  MakeTarget(blurB_, bw, bh, 0);
}

// Returns the picture, loading it on first use, or null for an empty path or a failed load;
// callers then bind white_. The pointer stays valid when more pictures are added, since an
// unordered_map does not move its elements.
const CachedTexture* GlBackend::Texture(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = textures_.find(path);
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.id ? &it->second : nullptr;
  }
  CachedTexture t;
  std::string file = engine_.resources().ResolveFile(path, {".png", ".jpg", ".jpeg", ".bmp", ".tga"});
  Image img;
  if (file.empty()) {
    Log::Error("[Render] picture '" + path + "' not found under " + engine_.resources().root());
  } else if (ReadImage(file, img)) {
    // Binds to whichever texture unit is active, so callers bind their own texture after this
    // call, not before it.
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows go bottom first so texture coordinate (0, 0) is the picture's bottom-left corner.
    std::vector<std::uint8_t> flipped(img.rgba.size());
    const size_t row = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
      std::memcpy(&flipped[static_cast<size_t>(y) * row], &img.rgba[static_cast<size_t>(img.height - 1 - y) * row],
                  row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    t.w = img.width;
    t.h = img.height;
  }
  t.lastUsed = frame_;
  auto& slot = textures_[path] = t;  // a failed load is remembered: logged once
  return slot.id ? &slot : nullptr;
}

// Draws each batch with one instanced call. The caller sets the program, its matrices and the
// depth and blend state; this sets the instance attributes and, for the lit program only, the
// material.
void GlBackend::DrawBatches(const std::vector<Batch>& batches, GLuint program, int& calls) {
  const GLsizei stride = sizeof(InstanceData);
  for (const Batch& b : batches) {
    const GpuMesh& g = meshes_[static_cast<size_t>(b.mesh)];
    if (!g.vao || b.count == 0) continue;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The batch's start is built into the attribute pointers, since GL ES 3.0 has no draw call
    // with a base instance. An instance is 33 floats or 132 bytes, so a batch with first = 10
    // starts at byte 1320 and its colours at 1320 + 25 * 4 = 1420.
    const size_t base = b.first * sizeof(InstanceData);
    auto at = [&](size_t floats) { return reinterpret_cast<void*>(base + floats * sizeof(float)); };
    // A matrix takes one attribute per column: 3 to 6 for the model, 7 to 9 for the normal matrix.
    // Colour follows at float 16 + 9 = 25 and emission at 25 + 4 = 29.
    for (GLuint c = 0; c < 4; ++c) glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
    for (GLuint c = 0; c < 3; ++c) glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(29));
    // The mask program skips this block: silhouettes need no picture, only the instance data.
    if (program == litProgram_) {
      const CachedTexture* t = Texture(b.texture);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, t ? t->id : white_);
      glUniform1i(U(program, "uUnlit"), b.unlit ? 1 : 0);
      glUniform2f(U(program, "uTexScale"), b.textureScale.x, b.textureScale.y);
    }
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++calls;
  }
}

// Expects litProgram_ to be in use already, since glUniform calls write to the current program.
void GlBackend::SetLights(const FrameData& f, const CameraFrame& c) {
  GLuint p = litProgram_;
  glUniform3f(U(p, "uSky"), f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
  glUniform3f(U(p, "uEquator"), f.ambientEquator.r, f.ambientEquator.g, f.ambientEquator.b);
  glUniform3f(U(p, "uGround"), f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
  glUniform1f(U(p, "uAmbientIntensity"), f.ambientIntensity);
  glUniform4f(U(p, "uFog"), f.fog.r, f.fog.g, f.fog.b, f.fog.a);
  glUniform3f(U(p, "uCamPos"), c.position.x, c.position.y, c.position.z);
  const LightSet& l = c.lights;
  // An empty list has no first element to point to. The arrays are passed as plain floats, which
  // works because the vectors lie one after another without gaps.
  if (!l.dirDirection.empty()) {
    glUniform3fv(U(p, "uDirDir"), static_cast<GLsizei>(l.dirDirection.size()), &l.dirDirection[0].x);
    glUniform3fv(U(p, "uDirColor"), static_cast<GLsizei>(l.dirColor.size()), &l.dirColor[0].x);
  }
  if (!l.pointPosRange.empty()) {
    glUniform4fv(U(p, "uPointPosRange"), static_cast<GLsizei>(l.pointPosRange.size()), &l.pointPosRange[0].x);
    glUniform3fv(U(p, "uPointColor"), static_cast<GLsizei>(l.pointColor.size()), &l.pointColor[0].x);
  }
}

// Draws coloured silhouettes into mask_, blurs a small copy of them, and blends the glow and fill
// over the view. Scissoring to the touched part saves filling the whole view. Expects the scene's
// depth to be intact; leaves blending, culling, depth test and scissor off.
void GlBackend::DrawOutline(const CameraFrame& c, Vec4 rect, Vec4 touched, int& calls) {
  const Mat4 vp = c.proj * c.view;
  const Vec4 r = touched;
  // Scissors to rect divided by div and widened by pad on each side; the extra 1 makes up for the
  // fraction cut off the size. With x = 100 and width 200, div 4 and pad 1 give x = 25 - 1 = 24
  // and width 50 + 2 + 1 = 53. A negative origin is allowed, a negative size is not.
  auto scissor = [](Vec4 rect, float div, int pad) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(rect.x / div) - pad, static_cast<GLint>(rect.y / div) - pad,
              static_cast<GLsizei>(rect.z / div) + 2 * pad + 1, static_cast<GLsizei>(rect.w / div) + 2 * pad + 1);
  };
  // 1. Silhouettes in their outline colours: depth-tested ones against the scene's depth, overlay
  //    ones over everything. The mask is cleared a little wider than it is read.
  glBindFramebuffer(GL_FRAMEBUFFER, mask_.fbo);
  glViewport(static_cast<GLint>(rect.x), static_cast<GLint>(rect.y), static_cast<GLsizei>(rect.z),
             static_cast<GLsizei>(rect.w));
  scissor(r, 1, 8);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(maskProgram_);
  glUniformMatrix4fv(U(maskProgram_, "uViewProj"), 1, GL_FALSE, &vp[0][0]);
  // The depth texture is the scene's own, so silhouettes may test against it but not write to it.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  // A silhouette has the same depth as the object already drawn there, so the usual GL_LESS would
  // reject it.
  glDepthFunc(GL_LEQUAL);
  DrawBatches(c.outlineHidden, maskProgram_, calls);
  glDisable(GL_DEPTH_TEST);
  DrawBatches(c.outlineOverlay, maskProgram_, calls);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  // The fullscreen triangles that follow should not depend on their winding.
  glDisable(GL_CULL_FACE);

  // 2. Down to a quarter, then widen with Kawase-style passes (each gains `intensity` x 4 taps).
  //    Both buffers start clear so nothing of an earlier frame bleeds in at the edges.
  glDisable(GL_SCISSOR_TEST);
  for (Target* t : {&blurA_, &blurB_}) {
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, blurA_.fbo);
  glViewport(0, 0, blurA_.w, blurA_.h);
  scissor(r, 4, 1);
  glUseProgram(downProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, mask_.color);
  glUniform1i(U(downProgram_, "uTex"), 0);
  glUniform2f(U(downProgram_, "uTexel"), 1.0f / static_cast<float>(mask_.w), 1.0f / static_cast<float>(mask_.h));
  Fullscreen(calls);
  // src is the buffer to read and dst the one to write, since a pass cannot sample the texture it
  // draws into.
  Target* src = &blurA_;
  Target* dst = &blurB_;
  glUseProgram(blurProgram_);
  glUniform1i(U(blurProgram_, "uTex"), 0);
  glUniform2f(U(blurProgram_, "uTexel"), 1.0f / static_cast<float>(blurA_.w), 1.0f / static_cast<float>(blurA_.h));
  glUniform1f(U(blurProgram_, "uIntensity"), c.outline.blurIntensity);
  for (int i = 0; i < c.outline.blurIterations; ++i) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
    glBindTexture(GL_TEXTURE_2D, src->color);
    // The taps move outwards with each pass: with a minimum of 0.5 and a spread of 0.2, four
    // passes use 0.5, 0.7, 0.9 and 1.1.
    glUniform1f(U(blurProgram_, "uOffset"), c.outline.blurMinSpread + c.outline.blurSpread * static_cast<float>(i));
    Fullscreen(calls);
    // After the swap src is the buffer just written. Four passes write B, A, B, A and end with src
    // at blurA_; with no passes src is still the downsampled copy.
    std::swap(src, dst);
  }

  // 3. Glow outside the silhouettes, a faint fill inside, over the camera's picture.
  const Target& view = View();
  glBindFramebuffer(GL_FRAMEBUFFER, view.fbo);
  glViewport(static_cast<GLint>(rect.x), static_cast<GLint>(rect.y), static_cast<GLsizei>(rect.z),
             static_cast<GLsizei>(rect.w));
  scissor(r, 1, 0);
  glEnable(GL_BLEND);
  // Source colour is added without being multiplied by its alpha, so the composite is blended as
  // premultiplied colour.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(compositeProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, mask_.color);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, src->color);
  glUniform1i(U(compositeProgram_, "uMask"), 0);
  glUniform1i(U(compositeProgram_, "uGlow"), 1);
  glUniform1f(U(compositeProgram_, "uFillAlpha"), c.outline.fillAlpha);
  // The pass runs inside the camera's viewport, while mask and glow span the whole view; this
  // gives the viewport as fractions of it. The right half of a view 1000 wide has x = 0.5 and z =
  // 0.5.
  glUniform4f(U(compositeProgram_, "uRect"), rect.x / static_cast<float>(view.w), rect.y / static_cast<float>(view.h),
              rect.z / static_cast<float>(view.w), rect.w / static_cast<float>(view.h));
  Fullscreen(calls);
  // Back to unit 0, because Texture() uploads through whichever unit is active.
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

// Draws the items in list order, later ones on top. Vertices gather in verts and go out in one
// call for as long as texture and stencil state stay the same, so neighbours that share both cost
// one draw.
void GlBackend::DrawUi(const FrameData& f, int& calls) {
  if (f.ui.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
  glViewport(0, 0, screen_.w, screen_.h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(U(uiProgram_, "uScreen"), static_cast<float>(screen_.w), static_cast<float>(screen_.h));
  glUniform1i(U(uiProgram_, "uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);

  std::vector<float> verts;
  GLuint boundTex = 0;
  // Stencil state of the vertices gathered so far; a change flushes them first.
  UiStencilOp stencilOp = UiStencilOp::None;
  int stencilRef = 0;
  bool colorWrite = true;
  bool anyStencil = false;
  for (const UiItem& item : f.ui) anyStencil = anyStencil || item.stencil != UiStencilOp::None;
  if (anyStencil) {
    // A stencil clear obeys the write mask, so it is opened first. Masks count up from 0.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  // Mask depth is counted in the stencil. A mask with ref 1 passes where the value is 0 and raises
  // it to 1; a nested one with ref 2 passes only where it is 1 and makes it 2. Popping ref 2
  // lowers those pixels to 1 again, so the outer mask goes on working. Content with ref 1 is drawn
  // where the value equals 1.
  auto applyStencil = [&]() {
    glColorMask(colorWrite, colorWrite, colorWrite, colorWrite);
    // Shapes are the sprite's opaque pixels, not its whole quad.
    glUniform1f(U(uiProgram_, "uAlphaClip"),
                stencilOp == UiStencilOp::WriteMask || stencilOp == UiStencilOp::PopMask ? 0.1f : -1.0f);
    switch (stencilOp) {
      // Returns here so that the enable at the end is not reached.
      case UiStencilOp::None: glDisable(GL_STENCIL_TEST); return;
      case UiStencilOp::WriteMask:
        glStencilFunc(GL_EQUAL, stencilRef - 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        break;
      case UiStencilOp::PopMask:
        glStencilFunc(GL_EQUAL, stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        break;
      case UiStencilOp::Inside:
        glStencilFunc(GL_EQUAL, stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
      case UiStencilOp::Outside:
        glStencilFunc(GL_NOTEQUAL, stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
    }
    glEnable(GL_STENCIL_TEST);
  };
  applyStencil();
  auto flush = [&]() {
    if (verts.empty()) return;
    // Bound only when drawing, because loading a picture between two flushes binds that picture's
    // texture.
    glBindTexture(GL_TEXTURE_2D, boundTex);
    // Gives the buffer a fresh store for each flush, so the driver need not wait for earlier draws
    // that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 8));
    ++calls;
    verts.clear();
  };
  // Vertices already gathered belong to the old texture, so they are drawn before it changes.
  auto use = [&](GLuint tex) {
    if (tex != boundTex) flush();
    boundTex = tex;
  };
  auto vertex = [&](Vec2 p, Vec2 uv, const Color& c) {
    verts.insert(verts.end(), {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
  };
  std::vector<GlyphQuad> glyphs;
  for (const UiItem& item : f.ui) {
    // The flush has to come before the new values are applied, or the waiting vertices would be
    // drawn under the wrong mask.
    if (item.stencil != stencilOp || item.stencilRef != stencilRef || item.colorWrite != colorWrite) {
      flush();
      stencilOp = item.stencil;
      stencilRef = item.stencilRef;
      colorWrite = item.colorWrite;
      applyStencil();
    }
    if (item.isText) {
      glyphs.clear();
      text_->Layout(item, glyphs);
      // Text with nothing to show does not switch the texture and so does not split a batch.
      if (glyphs.empty()) continue;
      use(text_->texture());
      for (const GlyphQuad& g : glyphs) {
        // Corners run bottom left, bottom right, top right, top left. Triangles 0 1 2 and 0 2 3
        // make the quad, six vertices for each glyph.
        Vec2 p[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
        Vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
        for (int i : {0, 1, 2, 0, 2, 3}) vertex(p[i], uv[i], g.color);
      }
      continue;
    }
    const CachedTexture* t = Texture(item.texture);
    use(t ? t->id : white_);
    // Indices are resolved into plain vertices, so meshes can join one draw call without
    // renumbering.
    for (std::uint32_t i : item.indices)
      if (i < item.vertices.size()) vertex(item.vertices[i].position, item.vertices[i].uv, item.vertices[i].color);
  }
  flush();
  glDisable(GL_STENCIL_TEST);
  // glClear obeys the colour mask, so a last item with colorWrite off would otherwise keep the
  // next frame from being cleared.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Draws the whole frame into screen_ and returns the number of draw calls, counting the scaling
// blit but not the clears. Nothing reaches the window until Present.
int GlBackend::Draw(const FrameData& f) {
  MakeCurrent();
  ++frame_;
  int calls = 0;
  // Textures of size zero cannot be attached to a frame buffer, so a minimised or empty frame is
  // drawn as one pixel.
  const int w = std::max(1, f.width), h = std::max(1, f.height);
  const float scale = std::clamp(f.viewScale, kMinRenderScale, 1.0f);
  EnsureTargets(w, h, std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale))),
                std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale))));
  Target& view = View();
  // Taken from the rounded sizes, not from scale: a width of 1366 at 0.75 is 1024.5, rounds to
  // 1025 and gives sx = 0.7504, so a full-width rectangle still ends on the last column.
  const float sx = static_cast<float>(view.w) / static_cast<float>(w);
  const float sy = static_cast<float>(view.h) / static_cast<float>(h);
  auto toView = [&](Vec4 r) { return Vec4(r.x * sx, r.y * sy, r.z * sx, r.w * sy); };
  glBindFramebuffer(GL_FRAMEBUFFER, view.fbo);
  glViewport(0, 0, view.w, view.h);
  // Scissor and depth mask limit a clear, so both are reset before it.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Batches of each camera point into this one stream, so it is written once, before the camera
  // loop.
  instanceStaging_.resize(f.instances.size());
  f.ResolveInstances(instanceStaging_.data());
  size_t bytes = instanceStaging_.size() * sizeof(InstanceData);
  if (bytes > instanceCapacity_) {
    // At least doubles, so a slowly growing scene rarely reallocates. With room for 10 instances,
    // 1320 bytes, an eleventh needs 1452 and the store grows to 2640.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceStaging_.data());

  for (const CameraFrame& c : f.cameras) {
    glBindFramebuffer(GL_FRAMEBUFFER, view.fbo);
    const Vec4 rect = toView(c.pixelRect);
    GLint x = static_cast<GLint>(rect.x), y = static_cast<GLint>(rect.y);
    GLsizei cw = static_cast<GLsizei>(rect.z), ch = static_cast<GLsizei>(rect.w);
    // A camera with no area is skipped along with its panels and outline; a negative size would
    // also be a GL error.
    if (cw <= 0 || ch <= 0) continue;
    glViewport(x, y, cw, ch);
    // glClear ignores the viewport, so the scissor keeps one camera from wiping another's part of
    // the screen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, cw, ch);
    if (c.clear == CameraClear::SolidColor) {
      glClearColor(c.background.r, c.background.g, c.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (c.clear == CameraClear::DepthOnly) {
      // Keeps the colours drawn so far, so this camera's objects appear on top of earlier cameras.
      // Other clear modes than these two keep depth as well.
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    const Mat4 vp = c.proj * c.view;
    GLuint lit =
        LitProgram(static_cast<int>(c.lights.dirDirection.size()), static_cast<int>(c.lights.pointPosRange.size()));
    // A variant that did not build is replaced by the last one that did, so the camera is still
    // drawn.
    if (!lit) lit = litProgram_;
    litProgram_ = lit;  // DrawBatches and SetLights use the camera's program
    glUseProgram(litProgram_);
    glUniformMatrix4fv(U(litProgram_, "uViewProj"), 1, GL_FALSE, &vp[0][0]);
    glUniform1i(U(litProgram_, "uTex"), 0);
    SetLights(f, c);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind outward-facing triangles clockwise on screen (left-handed)
    DrawBatches(c.opaque, litProgram_, calls);
    if (!c.transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent surfaces are tested against the opaque ones but leave no depth, so one does
      // not cut away another behind it. Their order, back to front, does the rest. Writing is
      // switched on again for the next depth clear.
      glDepthMask(GL_FALSE);
      DrawBatches(c.transparent, litProgram_, calls);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    worldUi_.Draw(
        c, text_.get(),
        [this](const std::string& path) {
          const CachedTexture* t = Texture(path);
          return t ? t->id : white_;
        },
        calls);
    if (c.hasOutline) {
      // Set again for the silhouettes, as the world panels were drawn in between.
      glEnable(GL_CULL_FACE);
      // The glow's reach is in the view's own pixels: only the bounds scale.
      Vec4 touched = c.outlineRect;
      if (sx < 1 || sy < 1) {
        // outlineRect holds the glow margin in screen pixels, and scaling shrinks it along with
        // the bounds. The lost part is added back on each side: with the default setup the margin
        // is 4 * 11.2 + 8 = 52.8, at half scale 26.4 of it is left, so 26.4 is added left and
        // right and 52.8 to the width.
        const float grow = OutlineMargin(c.outline);
        touched = toView(touched);
        touched = Vec4(touched.x - grow * (1 - sx), touched.y - grow * (1 - sy), touched.z + 2 * grow * (1 - sx),
                       touched.w + 2 * grow * (1 - sy));
        // Moving a negative origin to 0 leaves the size alone, so the rectangle still covers the
        // part that is on screen.
        touched = glm::max(touched, Vec4(0));
      }
      DrawOutline(c, rect, touched, calls);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
  }
  if (!viewIsScreen_) {
    // The view scaled up to the screen; the UI then goes on top at full resolution.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_.fbo);
    glBlitFramebuffer(0, 0, view_.w, view_.h, 0, 0, screen_.w, screen_.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    ++calls;
  }
  // Runs after the scaling blit, which would otherwise paint over the UI.
  DrawUi(f, calls);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawnOnce_ = true;
  return calls;
}

// Reads the last drawn frame back from the screen target, not from the window, so it works without
// Present. Returns false before the first Draw. It waits for the GPU to finish that frame.
bool GlBackend::ReadPixels(Image& out) {
  if (!drawnOnce_ || !screen_.fbo) return false;
  MakeCurrent();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
  out.width = screen_.w;
  out.height = screen_.h;
  std::vector<std::uint8_t> px(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  out.rgba.resize(px.size());
  const size_t row = static_cast<size_t>(out.width) * 4;
  // GL delivers the bottom row first, while Image keeps the top row first, so row 0 of the output
  // is the last row read.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.rgba[static_cast<size_t>(y) * row], &px[static_cast<size_t>(out.height - 1 - y) * row], row);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the frame is opaque
  return true;
}

// Shows the last drawn frame in the window and swaps. Does nothing when the context has no window
// to show it in or nothing was drawn yet.
void GlBackend::Present() {
  if (!context_ || !context_->presentable() || !screen_.fbo) return;
  MakeCurrent();
  int dw = drawableW_, dh = drawableH_;
  if (dw <= 0 || dh <= 0) context_->DrawableSize(dw, dh);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  glDisable(GL_SCISSOR_TEST);
  // Clears the whole window first, so the bars beside the picture are black and hold nothing from
  // earlier frames.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Letterbox: the whole frame, aspect kept, centred.
  float s = std::min(static_cast<float>(dw) / static_cast<float>(screen_.w),
                     static_cast<float>(dh) / static_cast<float>(screen_.h));
  // The smaller of the two ratios keeps the picture inside. A 1000x500 frame in a 2000x1200 window
  // has ratios 2 and 2.4, so it becomes 2000x1000 at x = 0, y = 100.
  int w = static_cast<int>(static_cast<float>(screen_.w) * s), h = static_cast<int>(static_cast<float>(screen_.h) * s);
  int x = (dw - w) / 2, y = (dh - h) / 2;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
  glBlitFramebuffer(0, 0, screen_.w, screen_.h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  context_->Swap();
}

}  // namespace

// Returns null with the reason in error when setup fails; the half-built backend frees what it
// made on the way out.
std::unique_ptr<RenderBackend> CreateGlBackend(Engine& engine, const RenderOptions& options, std::string* error) {
  auto b = std::make_unique<GlBackend>(engine, options);
  if (!b->Init(error)) return nullptr;
  return b;
}

}  // namespace engine::internal
