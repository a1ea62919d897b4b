/*
 * Provides a component for scripted runs to drive and observe. Its fields, a static counter and
 * its operations are published by name through describe(), and registerTestTypes() adds the type
 * to a registry. Most operations leave a trace in a field or a log line, so a run can check that a
 * call arrived with the right argument.
 */
#include "test_types.h"

#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

using namespace platform;

class Probe : public Component {
 public:
  enum class Mode { Idle, Busy };

  int count = 0;
  float ratio = 0.0f;
  bool flag = false;
  std::string label;
  Vec3 offset{0.0f};
  Mode mode = Mode::Idle;
  Ref<SceneObject> target;
  Ref<Text> display;
  Ref<Image> bar;
  Ref<Button> button;
  Ref<AudioClip> beep;
  std::vector<int> values;
  /// Frames this probe has run.
  int framesRun = 0;
  /// Process-wide: a fresh process starts at 0.
  static int total;

  void onFirstRun() override { engine().log().info("Probe " + sceneObject().name + " first run"); }
  // Counts this probe's own frames, while the key lines carry the engine's frame count; the two
  // differ when the probe starts later than the engine. Without an Input service the frames are
  // still counted.
  void onFrame() override {
    ++framesRun;
    const Input* input = engine().service<Input>();
    for (Key k : {Key::Escape, Key::Left, Key::Right})
      if (input && input->getKeyDown(k))
        engine().log().info("Probe key " + std::string(keyName(k)) + " down at frame " +
                            std::to_string(engine().time().frameCount));
  }

  // Raises the process-wide total, which outlives the probe and its scene.
  void ping() {
    ++total;
    engine().log().info("Probe " + sceneObject().name + " ping");
  }
  // Logs the amount added, not the new sum.
  void add(int n) {
    count += n;
    engine().log().info("Probe add " + std::to_string(n));
  }
  // Multiplies in place, so a ratio still at its initial 0 stays 0; from 0.5, a factor of 3 gives
  // 1.5.
  void scale(float f) { ratio *= f; }
  void setFlag(bool on) { flag = on; }
  // The label and the log line are set even when no display is assigned.
  void say(std::string text) {
    label = text;
    engine().log().info("Probe says " + text);
    if (Text* t = display.get()) t->text = text;
  }
  // Null is accepted: it clears the target and logs "nothing".
  void follow(SceneObject* o) {
    target = Ref<SceneObject>(o);
    engine().log().info("Probe follows " + std::string(o ? o->path() : "nothing"));
  }
  void setTimeScale(float s) { engine().time().timeScale = s; }
  void fill(float amount) {
    if (Image* i = bar.get()) i->setFillAmount(amount);
  }
  // Does nothing unless both the audio service and a clip are there.
  void playBeep() {
    Audio* audio = engine().service<Audio>();
    if (audio && beep) audio->playClipAtPoint(*beep, transform().position());
  }
  void fail() { engine().log().error("Probe was told to fail"); }
  void loadSecond() { engine().scenes().loadScene("Second"); }
  void pressed() { engine().log().info("Probe pointer down"); }
  void logPlatform() {
    const Application* app = engine().service<Application>();
    engine().log().info("Probe platform " +
                        std::string(app ? platformName(app->platform()) : "unknown"));
  }
  // The number is the probe's frames since it was created, not since the press.
  void released() {
    engine().log().info("Probe pointer up after " + std::to_string(framesRun) + " frames");
  }

  // The strings are the names the registry knows the members by, so renaming one breaks whatever
  // refers to it. The names for mode follow the enum's declaration order: Idle is 0, Busy is 1.
  static void describe(TypeInfo<Probe>& t) {
    t.field("count", &Probe::count)
        .field("ratio", &Probe::ratio)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("mode", &Probe::mode, {"Idle", "Busy"})
        .field("target", &Probe::target)
        .field("display", &Probe::display)
        .field("bar", &Probe::bar)
        .field("button", &Probe::button)
        .field("beep", &Probe::beep)
        .field("values", &Probe::values)
        .field("framesRun", &Probe::framesRun)
        .staticField("total", &Probe::total)
        .op("ping", &Probe::ping)
        .op("add", &Probe::add)
        .op("scale", &Probe::scale)
        .op("setFlag", &Probe::setFlag)
        .op("say", &Probe::say)
        .op("follow", &Probe::follow)
        .op("setTimeScale", &Probe::setTimeScale)
        .op("fill", &Probe::fill)
        .op("playBeep", &Probe::playBeep)
        .op("fail", &Probe::fail)
        .op("loadSecond", &Probe::loadSecond)
        .op("pressed", &Probe::pressed)
        .op("logPlatform", &Probe::logPlatform)
        .op("released", &Probe::released);
  }
};

// Nothing here sets it back, so a second engine in the same process carries on from the last
// count.
int Probe::total = 0;

}  // namespace

// Probe is local to this source file, so other code gets it through the registry under this name.
void registerTestTypes(TypeRegistry& types) {
  types.add<Probe>("Probe");
}

}  // namespace app
