/*
 * Starts one delayed tween per button on each enable, with targets picked by the active scene's
 * name.
 */
#include "menus/Tweening.h"

#include "platform/packages/tween/tween.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_manager.h"

namespace game {

namespace {
constexpr float kRowY = -47.0f;
constexpr float kSeconds = 0.5f;
}  // namespace

void Tweening::onEnabled() {
  using platform::tween::Ease;
  using platform::tween::Tween;
  const std::string& scene = engine().scenes().activeName();
  float x1 = 0.0f, x3 = 0.0f;
  if (scene == "Mission1") {
    x1 = 490.0f;
    x3 = 1070.0f;
  } else if (scene == "Mission2") {
    x1 = 603.0f;
    x3 = 1194.0f;
  } else {
    // In a scene of another name nothing is moved or logged.
    return;
  }
  struct Move {
    bool alongX;
    float target;
    float delay;
  };
  // Entries match Buttons by index: the first, third and fifth slide vertically to the common row,
  // the second and fourth horizontally. The last starts at 2.2 s and ends at 2.7 s.
  const Move moves[] = {
      {false, kRowY, 0.0f}, {true, x1, 0.7f},     {false, kRowY, 1.2f},
      {true, x3, 1.7f},     {false, kRowY, 2.2f},
  };
  // A scene with fewer buttons animates those it has.
  for (std::size_t i = 0; i < std::size(moves) && i < Buttons.size(); ++i) {
    platform::SceneObject* button = Buttons[i].get();
    // An empty slot is skipped without shifting the targets or delays of the later buttons.
    if (!button) continue;
    const Move& m = moves[i];
    Tween t = m.alongX ? Tween::moveLocalX(*button, m.target, kSeconds)
                       : Tween::moveLocalY(*button, m.target, kSeconds);
    t.setEase(Ease::EaseOutElastic).setDelay(m.delay);
  }
  engine().log().info("enable");
}

void Tweening::describe(platform::TypeInfo<Tweening>& t) {
  t.field("Buttons", &Tweening::Buttons);
}

}  // namespace game
