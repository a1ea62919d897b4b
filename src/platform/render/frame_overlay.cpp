/*
 * Formats the frame's timings and counts into four lines and paints them over a translucent dark
 * panel.
 */
#include "platform/render/frame_overlay.h"

#include <cstdio>

namespace platform {

void drawFrameOverlay(const FrameTimings& t, Vec2 screen, std::vector<UiDrawCommand>& out) {
  OverlayPainter p(out, screen);
  char lines[4][96];
  std::snprintf(lines[0], sizeof lines[0], "%.0f fps", t.fps);
  std::snprintf(lines[1], sizeof lines[1], "game %.2f ms  physics %.2f ms", t.gameMs, t.physicsMs);
  std::snprintf(lines[2], sizeof lines[2], "render %.2f ms", t.renderMs);
  std::snprintf(lines[3], sizeof lines[3], "%zu objects  %d draws", t.objects, t.drawCalls);
  const float lineH = 22.0f, width = 360.0f;
  // Y grows upwards. On a screen 720 high the panel spans 612 to 712, and the lines fill 618 to
  // 706, leaving 6 above and below.
  const UiRect panel{{8.0f, screen.y - 8.0f - lineH * 4 - 12.0f}, {8.0f + width, screen.y - 8.0f}};
  p.rect(panel, Vec4(0.0f, 0.0f, 0.0f, 0.7f));
  for (int i = 0; i < 4; ++i) {
    const float top = panel.max.y - 6.0f - lineH * static_cast<float>(i);
    p.text({{panel.min.x, top - lineH}, {panel.max.x, top}}, lines[i], 17.0f,
           Vec4(0.6f, 1.0f, 0.6f, 1.0f));
  }
}

}  // namespace platform
