// A gamepad (SDL's virtual joystick) in the menus: it is found when plugged in, the D-pad
// moves the focus ring, A presses, B goes back, and unplugging it lets go.

#include <SDL2/SDL.h>

#include "app/desktop/gamepad.h"
#include "app/frontend/focus_ring.h"
#include "app/frontend/scenario_recorder.h"
#include "app/frontend/window_input.h"
#include "platform/render/ui_draw_list.h"
#include "window_fixture.h"

namespace {

class GamepadTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A virtual display has no window manager to give the window focus, and SDL drops
    // gamepad input of unfocused windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    if (!SDL_IsGameController(index)) {
      char guid[64];
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
      const std::string mapping =
          std::string(guid) +
          ",Virtual pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
          "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,"
          "dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5";
      ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    }
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    pump();
  }
  void TearDown() override {
    if (stick) SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    pad.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    WindowTest::TearDown();
  }
  // Hands SDL's pending events to the gamepad, then runs a frame; the number of gamepad
  // button events among them.
  int pump() {
    SDL_JoystickUpdate();
    SDL_Event e;
    int buttons = 0;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) ++buttons;
      if (pad) pad->event(e);
    }
    app.frames(1);
    return buttons;
  }
  // Sets a button and waits (up to a second, on a loaded machine) for SDL to report it.
  void set(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    for (int i = 0; i < 200 && pump() == 0; ++i)
      SDL_Delay(5);
  }
  void tap(SDL_GameControllerButton b) {
    set(b, true);
    set(b, false);
    app.frames(2);
  }
  bool active(const char* path) {
    auto* o = app.engine->findIncludingInactive(path);
    return o && o->activeInHierarchy();
  }

  int index = -1;
  SDL_Joystick* stick = nullptr;
  app::ScenarioRecorder recorder;
  app::WindowInput input{*app.engine, recorder};
  app::FocusRing ring{*app.engine};
  std::unique_ptr<app::Gamepad> pad = std::make_unique<app::Gamepad>(*app.engine, input, ring);
};

TEST_F(GamepadTest, TheDpadMovesTheFocusRingAPressesAndBGoesBack) {
  ASSERT_TRUE(app.engine->scenes().loadSceneNow("MainMenu3"));
  app.frames(3);
  pad->openAll();
  pump();
  ASSERT_EQ(pad->count(), 1u) << "the plugged-in pad is found";

  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the first push focuses the top-left button
  ASSERT_NE(ring.focused(), nullptr);
  EXPECT_EQ(ring.focused()->sceneObject().name, "Play");
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_NE(ring.focused(), nullptr);
  EXPECT_EQ(ring.focused()->sceneObject().name, "Exit");

  std::vector<platform::UiDrawCommand> extra;
  ring.draw(extra);
  ASSERT_EQ(extra.size(), 4u) << "the ring's four sides";
  renderer->drawFrame(kWidth, kHeight, std::nullopt, extra);
  const platform::Bitmap shot = renderer->readPixels(kWidth, kHeight);
  keep(shot, "gamepad-focus-main-menu");
  const platform::UiRect exit = rectOf("Canvas/Exit");
  EXPECT_TRUE(
      near(pixelAt(shot, static_cast<int>(exit.min.x) - 2, static_cast<int>(exit.centre().y)),
           Rgb{255, 209, 38}, 20))
      << "the ring is drawn around the focused button";

  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(active("Canvas/DialogExit")) << "A pressed Exit: its question shows";
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(active("Canvas/DialogExit")) << "B is the back key: the question's No";

  SDL_JoystickClose(stick);
  stick = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  pump();
  EXPECT_EQ(pad->count(), 0u) << "unplugged";
}

}  // namespace

namespace {

TEST_F(GamepadTest, InPlayTheShoulderOpensTheBodyTrayAndStartPauses) {
  ASSERT_TRUE(app.engine->scenes().loadSceneNow("The City 1"));
  app.frames(30);
  pad->openAll();
  pump();
  input.click(app.engine->find("Canvas/StoryPanel/PlayButton")->getComponent<platform::Button>());
  app.frames(30);

  // The left shoulder opens the tray on the body buttons; the D-pad picks, A changes.
  tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  ASSERT_NE(ring.focused(), nullptr);
  const std::string first = ring.focused()->sceneObject().name;
  EXPECT_NE(std::string(" RoboBt CarBt BikeBt HeliBt PlaneBt ").find(" " + first + " "),
            std::string::npos)
      << first;
  while (ring.focused() && ring.focused()->sceneObject().name != "CarBt")
    if (!ring.move(platform::Vec2(1.0f, 0.0f))) break;
  ASSERT_NE(ring.focused(), nullptr);
  ASSERT_EQ(ring.focused()->sceneObject().name, "CarBt");
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(ring.focused(), nullptr) << "the tray closes on the change";
  app.frames(200);
  EXPECT_TRUE(active("Player/car"));

  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(active("DialogCanvas/Paused"));
}

}  // namespace
