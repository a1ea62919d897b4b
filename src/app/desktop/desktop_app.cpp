// The desktop front end: the game in an SDL2 window drawn with OpenGL, stepped at the same
// fixed frame time as headless runs and paced to real time, with sound, mouse and keyboard.

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/app_setup.h"
#include "app/command_extensions.h"
#include "app/desktop/gamepad.h"
#include "app/desktop/window_state.h"
#include "app/frontend/held_input.h"
#include "app/frontend/scenario_recorder.h"
#include "app/frontend/window_input.h"
#include "app/frontend/window_lifecycle.h"
#include "app/frontend/window_log.h"
#include "app/start_scene.h"
#include "app/window_entry.h"
#include "platform/app/application.h"
#include "platform/assets/png_file.h"
#include "platform/audio/audio.h"
#include "platform/audio/desktop/sdl_audio_backend.h"
#include "platform/render/camera.h"
#include "platform/render/desktop/gl_renderer.h"
#include "platform/render/desktop/sdl_window.h"
#include "platform/render/frame_overlay.h"
#include "platform/render/model_files.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"
#include "platform/script/scenario_runner.h"
#include "platform/ui/ui.h"
#include "state/ProcessFlags.h"

namespace app {

using platform::Vec2;
using platform::Vec4;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kExitFailed = 1;
// At most this much real time is caught up after a stall; the rest is dropped.
constexpr double kMaxCatchUp = 0.25;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Times the physics steps: the first probe is installed before the physics service, the
// second after, so their physics hooks bracket the world's steps.
struct PhysicsClock {
  Clock::time_point started;
  double ms = 0.0;
};
class PhysicsStart : public platform::Service {
 public:
  explicit PhysicsStart(PhysicsClock& c) : c_(c) {}
  void physicsStep(float) override { c_.started = Clock::now(); }

 private:
  PhysicsClock& c_;
};
class PhysicsEnd : public platform::Service {
 public:
  explicit PhysicsEnd(PhysicsClock& c) : c_(c) {}
  void physicsStep(float) override { c_.ms += msSince(c_.started); }

 private:
  PhysicsClock& c_;
};

// Step 8 of the frame: draws the scene, the UI and the overlays into the window.
class WindowRender : public platform::Service {
 public:
  WindowRender(platform::Engine& engine, platform::SdlWindow& window,
               platform::GlRenderer& renderer, platform::SdlAudioBackend* sound)
      : engine_(engine), window_(window), renderer_(renderer), sound_(sound) {}

  /// Draw in the coming frames (catch-up frames skip drawing).
  bool drawing = true;
  /// Show the frame overlay.
  bool overlay = false;
  /// Timings for the overlay, kept by the loop.
  platform::FrameTimings timings;
  /// Where the mouse is.
  std::optional<Vec2> pointer;
  /// Milliseconds the last draw took.
  double lastMs = 0.0;
  /// The gamepad's focus ring, drawn over the UI.
  const FocusRing* ring = nullptr;

  void render() override {
    fitScreen();
    if (sound_) {
      const auto cams = platform::drawingCameras(engine_);
      if (!cams.empty()) sound_->setListener(cams.front()->transform().position());
    }
    if (!drawing) return;
    const auto t0 = Clock::now();
    draw();
    window_.swap();
    lastMs = msSince(t0);
    // Scripts run frames without a loop of their own: keep the window answering.
    SDL_PumpEvents();
  }

  /// Draws the current state into the back buffer.
  void draw() {
    std::vector<platform::UiDrawCommand> extra;
    if (ring) ring->draw(extra);
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    if (overlay)
      platform::drawFrameOverlay(timings, Vec2(static_cast<float>(w), static_cast<float>(h)),
                                 extra);
    renderer_.drawFrame(w, h, pointer, extra);
  }

  /// The UI lays out for the window's drawable size.
  void fitScreen() {
    platform::Ui* ui = engine_.service<platform::Ui>();
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    if (ui && w > 0 && h > 0 && (ui->screenWidth() != w || ui->screenHeight() != h))
      ui->setScreenSize(w, h);
  }

  /// Draws the current state and writes it as a PNG; "" or why not.
  std::string screenshot(const fs::path& file) {
    fitScreen();
    draw();
    const platform::Bitmap image =
        renderer_.readPixels(window_.drawableWidth(), window_.drawableHeight());
    std::string error;
    if (!platform::writePng(file, image, error)) return file.string() + " " + error;
    return {};
  }

 private:
  platform::Engine& engine_;
  platform::SdlWindow& window_;
  platform::GlRenderer& renderer_;
  platform::SdlAudioBackend* sound_;
};

std::optional<platform::Key> keyOf(SDL_Keycode k) {
  using platform::Key;
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    default:
      return std::nullopt;
  }
}

// F12: the first free screenshot-NNNN.png in the data directory.
fs::path nextScreenshot(const fs::path& dir) {
  for (int n = 1; n < 100000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "screenshot-%04d.png", n);
    std::error_code ec;
    if (!fs::exists(dir / name, ec)) return dir / name;
  }
  return dir / "screenshot.png";
}

}  // namespace

bool hasWindow() {
  return true;
}

int runWindow(AppOptions o) {
  if (o.dataDir.empty()) {
    std::string error;
    o.dataDir = defaultDataDir(error);
    if (o.dataDir.empty()) {
      std::cerr << "robocity: " << error << "\n";
      return kExitFailed;
    }
  }
  std::string error;
  platform::WindowSettings ws;
  if (o.width > 0) {
    ws.width = o.width;
    ws.height = o.height;
  }
  auto window = platform::SdlWindow::open(ws, error);
  if (!window) {
    std::cerr << "robocity: " << error << "\n";
    return kExitFailed;
  }

  platform::TypeRegistry types;
  registerTypes(types, o);
  game::resetProcessFlags();
  // Declared before the engine, which writes to it until it goes.
  WindowLog windowLog(o.verbose);
  platform::Engine engine(types, o.seed);
  engine.log().setSink([&windowLog](const platform::LogLine& line) { windowLog.write(line); });

  std::string soundError;
  auto sound = platform::SdlAudioBackend::open(soundError);
  platform::SdlAudioBackend* soundPtr = sound.get();
  if (!sound) engine.log().error("Sound is off: " + soundError);
  platform::installAudio(engine, std::move(sound));
  PhysicsClock physicsClock;
  engine.addService<PhysicsStart>(physicsClock);
  if (!installServices(engine, o, ServiceUse::Play, error)) {
    std::cerr << "robocity: " << error << "\n";
    return kExitFailed;
  }
  engine.addService<PhysicsEnd>(physicsClock);
  // The data directory exists and the store opened in it: the log file goes beside it.
  if (std::string why = windowLog.open(o.dataDir); !why.empty())
    engine.log().error("Log file: " + why);
  platform::installModelFiles(engine, o.assetsDir);  // the window draws models
  platform::installUiOverlays(engine);
  installHeldSticks(engine);
  platform::SceneFileSource scenes(o.assetsDir / "scenes");
  std::vector<platform::SceneError> sceneErrors;
  if (!platform::installSceneFiles(engine, scenes, sceneErrors)) {
    for (const auto& e : sceneErrors)
      std::cerr << e.text() << "\n";
    return kExitFailed;
  }

  std::unique_ptr<platform::GlRenderer> renderer;
  try {
    renderer = std::make_unique<platform::GlRenderer>(engine, uiFontFile());
  } catch (const std::exception& e) {
    std::cerr << "robocity: cannot draw in the window: " << e.what() << "\n";
    return kExitFailed;
  }
  auto& view = engine.addService<WindowRender>(engine, *window, *renderer, soundPtr);
  WindowState windowState(engine, window->handle(), o);
  windowState.start();
  view.fitScreen();
  WindowLifecycle lifecycle(engine, o.focusPause);
  ScenarioRecorder recorder;

  if (!o.script.empty()) {
    // A scenario in the window: frames as fast as they run, each one drawn. Its keys take
    // the window's path, so Escape is the back key as for a player.
    platform::ScenarioRunner runner(engine, o.dt);
    registerCommandExtensions(runner, engine);
    WindowInput scripted(engine, recorder);
    runner.setHandler("key", [&engine, &scripted](platform::CommandContext& ctx) {
      const platform::Key k = *platform::keyFromName(ctx.arg(0));
      if (auto* in = engine.service<platform::Input>()) in->tapKey(k);
      if (k == platform::Key::Escape) scripted.back();
    });
    runner.setScreenshotHandler([&view](const std::string& file) { return view.screenshot(file); });
    // window-size W H: the window is resized as a player drags its edge; the next frames lay
    // every canvas out for it.
    runner.addCommand(
        "window-size",
        {2, 2,
         [&window](platform::CommandContext& ctx) {
           SDL_SetWindowSize(window->handle(), std::stoi(ctx.arg(0)), std::stoi(ctx.arg(1)));
           SDL_PumpEvents();
         },
         [](const platform::ScriptCommand& c) -> std::string {
           for (const std::string& a : c.args)
             if (a.empty() || a.size() > 5 ||
                 a.find_first_not_of("0123456789") != std::string::npos || std::stoi(a) < 64)
               return "window-size takes WIDTH HEIGHT (64 or more), got '" + a + "'";
           return {};
         }});
    std::string message;
    const platform::ScriptStatus status = runner.runFile(o.script, message);
    lifecycle.closing();
    std::fflush(stdout);
    if (!message.empty()) std::cerr << message << "\n";
    return static_cast<int>(status);
  }

  // Play: the person at the window is the input.
  if (auto* application = engine.service<platform::Application>()) application->setHeadless(false);
  if (!loadStartScene(engine, o.startScene, error)) {
    std::cerr << "robocity: " << error << "\n";
    return kExitFailed;
  }
  // The record is opened (and an earlier one replaced) only once the game can start.
  if (!o.record.empty() && !recorder.open(o.record, error)) {
    std::cerr << "robocity: " << error << "\n";
    return kExitFailed;
  }
  if (!recorder.begin(o.startScene, o.seed, o.dt)) {
    std::cerr << "robocity: cannot write the record " << o.record.string() << "\n";
    return kExitFailed;
  }
  WindowInput input(engine, recorder);
  FocusRing ring(engine);
  view.ring = &ring;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine.log().error(std::string("No gamepads: ") + SDL_GetError());
  Gamepad gamepad(engine, input, ring);
  gamepad.openAll();

  auto toScreen = [&](int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window->handle(), &ww, &wh);
    const float sx =
        static_cast<float>(window->drawableWidth()) / static_cast<float>(std::max(ww, 1));
    const float sy =
        static_cast<float>(window->drawableHeight()) / static_cast<float>(std::max(wh, 1));
    return Vec2(static_cast<float>(x) * sx,
                static_cast<float>(window->drawableHeight()) - static_cast<float>(y) * sy);
  };

  auto last = Clock::now();
  auto fpsWindow = last;
  int fpsFrames = 0;
  double backlog = 0.0;
  bool running = true;
  while (running) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          ring.clear();  // the mouse took over from the gamepad
          if (ev.button.button == SDL_BUTTON_LEFT)
            input.mouseDown(toScreen(ev.button.x, ev.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (ev.button.button == SDL_BUTTON_LEFT)
            input.mouseUp(toScreen(ev.button.x, ev.button.y));
          break;
        case SDL_MOUSEMOTION:
          input.mouseMove(toScreen(ev.motion.x, ev.motion.y));
          break;
        case SDL_MOUSEWHEEL: {
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          const float notches = static_cast<float>(ev.wheel.y != 0 ? ev.wheel.y : -ev.wheel.x);
          input.wheel(toScreen(mx, my),
                      ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const bool down = ev.type == SDL_KEYDOWN;
          if (ev.key.repeat) break;
          const bool altEnter =
              (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) &&
              (ev.key.keysym.mod & KMOD_ALT) != 0;
          if (down && (ev.key.keysym.sym == SDLK_F11 || altEnter)) {
            windowState.toggle();
          } else if (altEnter) {
            // the release of Alt+Enter is no Return for the game
          } else if (auto action = actionOfKey(ev.key.keysym.sym)) {
            if (down) input.action(*action);
          } else if (down && ev.key.keysym.sym == SDLK_F3) {
            view.overlay = !view.overlay;
          } else if (down && ev.key.keysym.sym == SDLK_F12) {
            const fs::path file = nextScreenshot(o.dataDir);
            const std::string why = view.screenshot(file);
            if (why.empty())
              engine.log().info("Screenshot " + file.string());
            else
              engine.log().error("Screenshot " + why);
          } else if (auto k = keyOf(ev.key.keysym.sym)) {
            input.key(*k, down);
          }
          break;
        }
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.releaseAll();
            lifecycle.focus(false);
            if (soundPtr && lifecycle.paused()) soundPtr->setPaused(true);
          }
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            lifecycle.focus(true);
            if (soundPtr) soundPtr->setPaused(false);
          }
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            windowState.resized(ev.window.data1, ev.window.data2);
          if (ev.window.event == SDL_WINDOWEVENT_LEAVE) input.pointerLeft();
          break;
        default:
          gamepad.event(ev);
          break;
      }
    }
    const auto* application = engine.service<platform::Application>();
    if (!running || (application && application->quitRequested())) break;

    if (lifecycle.paused()) {
      // Paused while another window has the focus: no frames, and none to catch up after.
      SDL_Delay(20);
      last = Clock::now();
      backlog = 0.0;
      continue;
    }
    const auto now = Clock::now();
    backlog = std::min(backlog + std::chrono::duration<double>(now - last).count(), kMaxCatchUp);
    last = now;
    int steps = static_cast<int>(std::floor(backlog / o.dt + 1e-9));
    if (steps == 0) {
      SDL_Delay(1);
      continue;
    }
    view.pointer = input.pointer();
    for (int i = 0; i < steps; ++i) {
      view.drawing = i == steps - 1;
      physicsClock.ms = 0.0;
      const auto t0 = Clock::now();
      engine.step(o.dt);
      const double total = msSince(t0);
      recorder.frameRun();
      backlog -= o.dt;
      if (view.drawing) {
        view.timings.physicsMs = physicsClock.ms;
        view.timings.renderMs = view.lastMs;
        view.timings.gameMs = std::max(total - physicsClock.ms - view.lastMs, 0.0);
        view.timings.drawCalls = renderer->stats().drawCalls;
        std::size_t objects = 0;
        engine.forEachObject([&](platform::SceneObject&) { return ++objects, true; }, true);
        view.timings.objects = objects;
      }
    }
    ++fpsFrames;
    const double sinceFps = std::chrono::duration<double>(Clock::now() - fpsWindow).count();
    if (sinceFps >= 1.0) {
      view.timings.fps = fpsFrames / sinceFps;
      fpsFrames = 0;
      fpsWindow = Clock::now();
    }
  }
  lifecycle.closing();
  if (!recorder.finish(engine)) {
    std::cerr << "robocity: the record " << o.record.string()
              << " could not be written whole (a write failed)\n";
    return kExitFailed;
  }
  if (!o.record.empty())
    std::cerr << "robocity: recorded the game in " << o.record.string() << "\n";
  return 0;
}

}  // namespace app
