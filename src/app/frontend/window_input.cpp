#include "app/frontend/window_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "app/frontend/held_input.h"
#include "mission/GameDialogs_QN.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/packages/bike/bike.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/packages/vehicle/car_controls.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

using platform::Button;
using platform::Key;
using platform::Ref;

// The on-screen fire buttons Space holds, the first one that takes the press.
constexpr std::array<std::string_view, 2> kFireButtons = {"FireBt", "FireBtCar"};

// Stick positions go to the game in hundredths, exactly as the record writes them, so a
// replay feeds the same numbers.
float quantize(float v) {
  return std::round(std::clamp(v, -1.0f, 1.0f) * 100.0f) / 100.0f;
}

Vec2 toStick(Vec2 offset, Vec2 half) {
  Vec2 v(offset.x / std::max(half.x, 1.0f), offset.y / std::max(half.y, 1.0f));
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  Vec2 q(quantize(v.x), quantize(v.y));
  // Rounding to hundredths can step just past the rim (0.71, 0.71): round towards the
  // centre instead, so a drag past the rim holds the stick on the unit circle.
  if (glm::length(q) > 1.0f)
    q = Vec2(std::trunc(v.x * 100.0f) / 100.0f, std::trunc(v.y * 100.0f) / 100.0f);
  return q;
}

bool reachable(platform::Ui& ui, Button& b) {
  // A check without delivery: the press path refuses what a click would not reach.
  return b.isActiveAndEnabled() && b.interactable &&
         ui.topmostAt(ui.rectOf(b.sceneObject()).centre()) != nullptr &&
         ui.topmostAt(ui.rectOf(b.sceneObject()).centre())->getComponentInParent<Button>() == &b;
}

// Buttons that close what is open on top, then the screen's own way back.
const std::vector<std::string> kBackButtons = {"PrivacyCross", "Close", "Cancel",     "Cross",
                                               "No",           "Back",  "BackButton", "Exit"};

}  // namespace

const std::vector<std::string>& actionButtons(Action a) {
  static const std::vector<std::string> table[] = {
      {"RoboBt"},      {"CarBt"},    {"BikeBt"},
      {"HeliBt"},      {"PlaneBt"},  {"TakeOffBt", "LandBt"},
      {"HoverBt"},     {"WeaponBt"}, {"RocketBt"},
      {"PauseButton"}, kBackButtons,
  };
  return table[static_cast<std::size_t>(a)];
}

bool WindowInput::click(Button* b) {
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui || !b || !reachable(*ui, *b)) return false;
  const std::string path = b->sceneObject().path();
  if (!ui->click(*b).reached()) return false;
  recorder_.press(path);
  return true;
}

bool WindowInput::action(Action a) {
  if (a == Action::Back) return back();
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui) return false;
  for (const std::string& name : actionButtons(a)) {
    // Every object of that name: a body's button and a dialog's may share one.
    bool done = false;
    engine_.forEachObject([&](platform::SceneObject& o) {
      if (o.name != name) return true;
      Button* b = o.getComponent<Button>();
      done = b && reachable(*ui, *b) && click(b);
      return !done;
    });
    if (done) return true;
  }
  return false;
}

bool WindowInput::back() {
  // A mission reads the back key itself: it pauses.
  if (auto* dialogs = engine_.findObjectOfType<game::GameDialogs_QN>();
      dialogs && dialogs->isActiveAndEnabled())
    return true;
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui) return false;
  // The topmost of the candidates wins: a dialog's closing button lies over the screen's.
  for (const std::string& name : kBackButtons) {
    Button* found = nullptr;
    engine_.forEachObject([&](platform::SceneObject& o) {
      if (o.name != name) return true;
      if (Button* b = o.getComponent<Button>(); b && reachable(*ui, *b)) found = b;
      return !found;
    });
    if (found) return click(found);
  }
  return false;
}

void WindowInput::holdButton(Ref<Button>& slot, Button* b) {
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui || !b || slot.get() == b) return;
  releaseButton(slot, false);
  if (ui->pointerDown(*b).reached()) {
    slot = Ref<Button>(b);
    recorder_.pointerDown(b->sceneObject().path());
  }
}

void WindowInput::releaseButton(Ref<Button>& slot, bool click) {
  Button* b = slot.get();
  slot = Ref<Button>();
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui || !b) return;
  const std::string path = b->attached() ? b->sceneObject().path() : std::string();
  if (ui->pointerUp(*b).reached()) recorder_.pointerUp(path);
  if (click && ui->click(*b).reached()) recorder_.press(path);
}

void WindowInput::mouseDown(Vec2 p) {
  pointer_ = p;
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui || mouseButton_.get() || !dragStick_.empty()) return;
  // A banner advert takes the clicks that land on it (as the overlay draws it, a point per
  // pixel at 720 pixels of height); the game under it gets nothing.
  if (auto* sdk = engine_.service<platform::ads::AdsSdk>()) {
    const Vec2 screen(static_cast<float>(ui->screenWidth()),
                      static_cast<float>(ui->screenHeight()));
    if (sdk->clickBannerAt(p, screen, screen.y / 720.0f)) return;
  }
  platform::SceneObject* top = ui->topmostAt(p);
  if (!top) return;
  // A press in a scrolling list may turn into a drag of it (see mouseMove).
  dragList_ = platform::Ref<platform::ScrollRect>(ui->scrollAt(p));
  dragFrom_ = p;
  listDragging_ = false;
  if (platform::Slider* slider = ui->sliderAt(p)) {
    dragSlider_ = platform::Ref<platform::Slider>(slider);
    dragSlider(p);
    return;
  }
  if (auto* stick = top->getComponentInParent<platform::joystick::Joystick>();
      stick && stick->isActiveAndEnabled()) {
    const platform::UiRect r = ui->rectOf(stick->sceneObject());
    dragStick_ = std::string(stick->name());
    dragCentre_ = r.centre();
    dragHalf_ = r.size() * 0.5f;
    dragAt_ = toStick(p - dragCentre_, dragHalf_);
    installHeldSticks(engine_).hold(dragStick_, dragAt_.x, dragAt_.y);
    recorder_.stickHold(dragStick_, dragAt_.x, dragAt_.y);
    return;
  }
  if (Button* b = top->getComponentInParent<Button>()) holdButton(mouseButton_, b);
}

void WindowInput::dragSlider(Vec2 p) {
  platform::Ui* ui = engine_.service<platform::Ui>();
  platform::Slider* s = dragSlider_.get();
  if (!ui || !s) return;
  const float before = s->value();
  if (ui->dragSlider(*s, p) && s->value() != before)
    recorder_.sliderDrag(s->sceneObject().path(), s->normalizedValue());
}

void WindowInput::moveList(platform::ScrollRect& list, Vec2 referenceDelta) {
  const Vec2 moved = list.scrollBy(referenceDelta);
  if (moved != Vec2(0.0f)) recorder_.scroll(list.sceneObject().path(), moved.x, moved.y);
}

void WindowInput::wheel(Vec2 p, float notches) {
  platform::Ui* ui = engine_.service<platform::Ui>();
  platform::ScrollRect* list = ui ? ui->scrollAt(p) : nullptr;
  if (!list) return;
  const Vec2 moved = list->wheel(notches);
  if (moved != Vec2(0.0f)) recorder_.scroll(list->sceneObject().path(), moved.x, moved.y);
}

void WindowInput::mouseMove(Vec2 p) {
  const Vec2 was = pointer_.value_or(p);
  pointer_ = p;
  if (dragSlider_.get()) {
    dragSlider(p);
    return;
  }
  if (platform::ScrollRect* list = dragList_.get(); list && dragStick_.empty()) {
    platform::Ui* ui = engine_.service<platform::Ui>();
    // Past a few pixels the press is a drag of the list: the card under it lets go unclicked.
    const float threshold = ui ? std::max(8.0f, ui->screenHeight() / 90.0f) : 8.0f;
    if (!listDragging_ && glm::length(p - dragFrom_) > threshold) {
      listDragging_ = true;
      releaseButton(mouseButton_, false);
      if (ui) moveList(*list, (p - dragFrom_) / ui->metrics().scaleFactor());
      return;
    }
    if (listDragging_ && ui) moveList(*list, (p - was) / ui->metrics().scaleFactor());
    if (listDragging_) return;
  }
  if (dragStick_.empty()) return;
  const Vec2 at = toStick(p - dragCentre_, dragHalf_);
  if (at == dragAt_) return;
  dragAt_ = at;
  installHeldSticks(engine_).hold(dragStick_, at.x, at.y);
  recorder_.stickHold(dragStick_, at.x, at.y);
}

void WindowInput::mouseUp(Vec2 p) {
  pointer_ = p;
  // A drag of a list has let go of the card it started on already.
  dragList_ = platform::Ref<platform::ScrollRect>();
  listDragging_ = false;
  if (dragSlider_.get()) {
    dragSlider(p);
    dragSlider_ = platform::Ref<platform::Slider>();
    return;
  }
  if (!dragStick_.empty()) {
    if (installHeldSticks(engine_).release(dragStick_)) recorder_.stickRelease(dragStick_);
    dragStick_.clear();
    return;
  }
  Button* b = mouseButton_.get();
  if (!b) return;
  platform::Ui* ui = engine_.service<platform::Ui>();
  // A click needs the release over the button that was pressed.
  platform::SceneObject* top = ui ? ui->topmostAt(p) : nullptr;
  const bool over = top && top->getComponentInParent<Button>() == b;
  releaseButton(mouseButton_, over);
}

Button* WindowInput::fireButton() const {
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui) return nullptr;
  for (std::string_view name : kFireButtons)
    if (platform::SceneObject* o = engine_.find(name))
      if (Button* b = o->getComponent<Button>(); b && reachable(*ui, *b)) return b;
  return nullptr;
}

void WindowInput::key(Key k, bool down) {
  const auto i = static_cast<std::size_t>(k);
  if (keys_[i] == down) return;
  keys_[i] = down;
  if (platform::Input* in = engine_.service<platform::Input>()) {
    in->setKeyState(k, down);
    if (down)
      recorder_.keyDown(platform::keyName(k));
    else
      recorder_.keyUp(platform::keyName(k));
  }
  if (k == Key::Escape && down) back();
  if (k == Key::Space) {
    if (down)
      holdButton(fire_, fireButton());
    else
      releaseButton(fire_, true);
    return;
  }
  steer();
}

void WindowInput::steer() {
  auto held = [&](Key a, Key b) {
    return keys_[static_cast<std::size_t>(a)] || keys_[static_cast<std::size_t>(b)];
  };
  // A stick past half way counts as its direction's key.
  const bool left = held(Key::Left, Key::A) || pad_.x < -0.5f;
  const bool right = held(Key::Right, Key::D) || pad_.x > 0.5f;
  const bool up = held(Key::Up, Key::W) || pad_.y > 0.5f;
  const bool down = held(Key::Down, Key::S) || pad_.y < -0.5f;

  // Driving the car or riding the bike: the keys hold its on-screen buttons.
  platform::Ui* ui = engine_.service<platform::Ui>();
  auto holdDriving = [&](std::array<Ref<Button>*, 4> buttons) {
    const bool want[4] = {up, down, left, right};
    for (int n = 0; n < 4; ++n) {
      Button* b = buttons[n]->get();
      if (want[n] && b && reachable(*ui, *b))
        holdButton(drive_[n], b);
      else if (!want[n])
        releaseButton(drive_[n], false);
    }
  };
  auto* car = engine_.findObjectOfType<platform::vehicle::CarControls>();
  if (car && car->isActiveAndEnabled() && ui)
    holdDriving({&car->accelerate, &car->brake, &car->left, &car->right});
  auto* bike = engine_.findObjectOfType<platform::bike::BikeController>();
  if (bike && bike->isActiveAndEnabled()) {
    if (ui)
      holdDriving(
          {&bike->accelerateButton, &bike->brakeButton, &bike->leftButton, &bike->rightButton});
    return;
  }

  // On foot or in the air: the keys steer the player's joystick.
  const bool keyHeld = held(Key::Left, Key::A) || held(Key::Right, Key::D) ||
                       held(Key::Up, Key::W) || held(Key::Down, Key::S);
  const Vec2 at = keyHeld ? Vec2(quantize(static_cast<float>(right) - static_cast<float>(left)),
                                 quantize(static_cast<float>(up) - static_cast<float>(down)))
                          : Vec2(quantize(pad_.x), quantize(pad_.y));
  HeldSticks& sticks = installHeldSticks(engine_);
  if (at == Vec2(0.0f)) {
    if (!keyStick_.empty() && sticks.release(keyStick_)) recorder_.stickRelease(keyStick_);
    keyStick_.clear();
    keyStickAt_ = Vec2(0.0f);
    return;
  }
  if (keyStick_.empty()) {
    auto* stick = engine_.findObjectOfType<platform::joystick::Joystick>();
    if (!stick || !stick->isActiveAndEnabled() || std::string(stick->name()) == dragStick_) return;
    keyStick_ = std::string(stick->name());
  }
  if (at == keyStickAt_ && sticks.held(keyStick_)) return;
  keyStickAt_ = at;
  sticks.hold(keyStick_, at.x, at.y);
  recorder_.stickHold(keyStick_, at.x, at.y);
}

void WindowInput::padStick(Vec2 at) {
  // A small dead zone: a stick at rest never reads exactly 0.
  auto dead = [](float v) {
    return std::abs(v) < 0.2f ? 0.0f : std::round(std::clamp(v, -1.0f, 1.0f) * 10.0f) / 10.0f;
  };
  const Vec2 next(dead(at.x), dead(at.y));
  if (next == pad_) return;
  pad_ = next;
  steer();
}

void WindowInput::padFire(bool down) {
  if (down == padFire_) return;
  padFire_ = down;
  if (down)
    holdButton(fire_, fireButton());
  else
    releaseButton(fire_, true);
}

void WindowInput::releaseAll() {
  padStick(Vec2(0.0f));
  padFire(false);
  for (std::size_t i = 0; i < platform::kKeyCount; ++i)
    if (keys_[i]) key(static_cast<Key>(i), false);
  dragSlider_ = platform::Ref<platform::Slider>();  // it stays where it was dragged to
  mouseUp(pointer_.value_or(Vec2(-1.0f)));
}

}  // namespace app
