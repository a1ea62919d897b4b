#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/bitmap.h"
#include "platform/core/math.h"
#include "platform/render/ui_draw_list.h"

namespace platform {

class Engine;

/// What one drawn frame cost.
struct RenderStats {
  /// OpenGL draw calls issued.
  int drawCalls = 0;
  /// Index ranges the merged settled geometry's calls drew (one call draws several).
  int mergedRanges = 0;
  /// Mesh and model renderers drawn (summed over cameras).
  int meshes = 0;
  /// Copies of meshes drawn (a model's primitives each count, merged ones too), summed over
  /// cameras.
  int instances = 0;
  /// Triangles drawn, summed over cameras.
  long long triangles = 0;
  /// UI and overlay commands drawn.
  int uiCommands = 0;
  /// Of drawCalls, those of the UI and the overlays.
  int uiDrawCalls = 0;
  /// Shadow maps drawn: the static map (when out of date) and the moving casters' map.
  int shadowMaps = 0;
  /// Of drawCalls, those into the shadow maps.
  int shadowDrawCalls = 0;
  /// Whether the static shadow map was drawn again this frame.
  bool staticShadowsDrawn = false;
};

/// Draws an engine's scene and UI with OpenGL 3.3 core into the current
/// context's default framebuffer. Created after the context is made current;
/// every call must come from the thread that owns the context.
class GlRenderer {
 public:
  /// Compiles the shaders and makes the shared meshes. Throws PlatformError when the
  /// context cannot (a driver below OpenGL 3.3, a shader that does not compile).
  /// `fontFile` is the TrueType font for text; when it cannot be opened an error is
  /// logged once and labels are not drawn.
  GlRenderer(Engine& engine, std::filesystem::path fontFile);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws the cameras' views, then the UI and the overlays (`extra` is drawn last, over
  /// everything) at a drawable of `width` by `height` pixels. `pointer` is the mouse position
  /// in screen pixels (origin bottom-left) for button highlights.
  void drawFrame(int width, int height, std::optional<Vec2> pointer = std::nullopt,
                 const std::vector<UiDrawCommand>& extra = {});
  /// What the last drawFrame cost.
  const RenderStats& stats() const { return stats_; }
  /// The pixels of the framebuffer as the last frame left them, rows top to bottom.
  Bitmap readPixels(int width, int height) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace platform
