#pragma once

#include <optional>

#include "menus/MenuSupport.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace game {

// Adapts a 2D element laid out for a reference resolution to the screen's aspect ratio (its x
// scale, its x position), or stretches a background sprite over the view. It acts once, when
// it first runs; whatever cannot be computed leaves the object as placed, with a log line. The
// background is a UI image stretched over the screen, and it stretches again whenever the
// screen's size changes (a resized window).
class MultiResSceneObject : public platform::Component {
 public:
  // The camera's object; the object tagged "MainCamera" when left empty.
  menus::ObjectRef camera;
  int DefaultScreenWidth = 0;
  int DefaultScreenHeight = 0;
  bool MultiresScale = false;
  bool MultiresPosition = false;
  bool isBackground = false;

  void onFirstRun() override;
  void onFrame() override;

  // ((v × defaultHeight) / defaultWidth) × width / height, in single precision in that order;
  // nullopt when any size is 0 or the result is not finite.
  static std::optional<float> adapt(float v, int defaultWidth, int defaultHeight, int width,
                                    int height);
  // The scale that makes a sprite of spriteW × spriteH world units cover the view of an
  // orthographic camera of `orthographicSize` on a width × height screen; nullopt when a size
  // is 0 or the result is not finite.
  static std::optional<platform::Vec3> backgroundScale(float spriteW, float spriteH,
                                                       float orthographicSize, int width,
                                                       int height);

  static void describe(platform::TypeInfo<MultiResSceneObject>& t);

 private:
  void ResizeSpriteToScreen(platform::SceneObject* cam);
  // The screen size the background was last stretched for (0: not stretched).
  platform::Vec2 stretchedFor_{0.0f};
};

}  // namespace game
