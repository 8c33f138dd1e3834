// World canvases in GL: their UI items, built in each canvas plane, are placed in the world on the
// CPU and drawn with the camera's view and projection against the scene's depth.
#include "gl_world_ui.hpp"

#include <vector>

#include "gl_shaders.hpp"
#include "gl_text.hpp"

namespace engine::internal {

namespace {

std::string Vertex() {
  return shaders::Prefix() + R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
}

}  // namespace

// Links the program and records the vertex layout once. glVertexAttribPointer stores the currently
// bound buffer in the bound VAO, so both must be bound before the three attribute calls. If
// linking fails, program_ stays 0 and Draw returns at once.
bool GlWorldUi::Init(LinkFn link, std::string* error) {
  program_ = link(Vertex(), shaders::UiFragment(), error);
  if (!program_) return false;
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  tex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Nine floats per vertex: position at 0, uv at 3, colour at 5. The `vertex` lambda in Draw must
  // push them in this order, and flush divides by the same 9.
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Zeroing the names makes a repeated Destroy do nothing and a later Draw return early.
void GlWorldUi::Destroy() {
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  program_ = vao_ = vbo_ = 0;
}

void GlWorldUi::Draw(const CameraFrame& c, GlyphPage* text, const std::function<GLuint(const std::string&)>& texture,
                     int& calls) {
  if (c.worldUi.empty() || !program_) return;
  const Mat4 vp = c.proj * c.view;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Panels test depth without writing it, so where they overlap each other the list order decides,
  // not distance.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &vp[0][0]);
  glUniform1i(tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);

  std::vector<float> verts;
  GLuint bound = 0;
  // Draws the gathered triangles with the texture they were gathered for, so it has to run before
  // `bound` changes.
  auto flush = [&]() {
    if (verts.empty()) return;
    glBindTexture(GL_TEXTURE_2D, bound);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 9));
    ++calls;
    verts.clear();
  };
  // Pictures A, A, B, A make three draw calls: only neighbours sharing a texture merge, which
  // preserves the blending order.
  auto use = [&](GLuint tex) {
    if (tex != bound) flush();
    bound = tex;
  };
  const Mat4* toWorld = nullptr;
  auto vertex = [&](Vec2 p, Vec2 uv, const Color& col) {
    const Vec3 w(*toWorld * Vec4(p, 0, 1));
    verts.insert(verts.end(), {w.x, w.y, w.z, uv.x, uv.y, col.r, col.g, col.b, col.a});
  };
  std::vector<GlyphQuad> glyphs;
  for (const WorldUiItem& w : c.worldUi) {
    toWorld = &w.planeToWorld;
    const UiItem& item = w.item;
    if (item.isText) {
      if (!text) continue;
      glyphs.clear();
      text->Layout(item, glyphs);
      if (glyphs.empty()) continue;
      use(text->texture());
      for (const GlyphQuad& g : glyphs) {
        const Vec2 p[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
        const Vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
        // The corners run around the quad, and the two triangles share the diagonal from 0 to 2.
        for (int i : {0, 1, 2, 0, 2, 3}) vertex(p[i], uv[i], g.color);
      }
      continue;
    }
    use(texture(item.texture));
    for (std::uint32_t i : item.indices)
      if (i < item.vertices.size()) vertex(item.vertices[i].position, item.vertices[i].uv, item.vertices[i].color);
  }
  // No texture change follows the last batch, so it is sent here.
  flush();
  glDisable(GL_BLEND);
  // The depth mask also governs glClear: left off, a later depth clear would have no effect.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glBindVertexArray(0);
}

}  // namespace engine::internal
