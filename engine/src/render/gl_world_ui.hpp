// Engine-internal: the GL pass that draws world canvases inside each camera's picture.
#pragma once
#include <functional>
#include <string>

#include "frame.hpp"
#include "gl_api.hpp"

namespace engine::internal {

class GlyphPage;

class GlWorldUi {
 public:
  using LinkFn = GLuint (*)(const std::string& vertex, const std::string& fragment, std::string* error);
  bool Init(LinkFn link, std::string* error);
  void Destroy();
  /// Draws the camera's panels over its scene: depth-tested against it, not writing depth, blended.
  /// `texture` gives the GL texture of a picture path (a white one for "").
  void Draw(const CameraFrame& camera, GlyphPage* text, const std::function<GLuint(const std::string&)>& texture,
            int& calls);

 private:
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint viewProj_ = -1, tex_ = -1;
};

}  // namespace engine::internal
