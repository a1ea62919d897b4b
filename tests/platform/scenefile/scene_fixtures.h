/*
 * Supplies what a test needs to run the engine on scene files: component types that describe their
 * fields and operations, two asset types with factories, and temporary folders for the files. A
 * test registers the types in a registry, creates the engine from it and adds the factories, all
 * before it loads a scene. The names given at registration and in the describe functions are the
 * ones scene files use, so renaming one breaks the scenes in the tests.
 */
#pragma once

// Small component and asset types that exercise every field kind of scene files, shared by
// the scene-file and scenario-runner tests.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/scene/engine.h"

namespace fixtures {

using namespace platform;

struct Beep : Asset {
  // The constant gives the kind where only the type is known, and the virtual function gives the
  // same kind for an object at hand.
  static constexpr AssetKind kAssetKind = AssetKind::Sound;
  using Asset::Asset;
  AssetKind assetKind() const override { return kAssetKind; }
};

struct Picture : Asset {
  static constexpr AssetKind kAssetKind = AssetKind::Sprite;
  using Asset::Asset;
  AssetKind assetKind() const override { return kAssetKind; }
};

// The order counts. AllKinds lists the value names in the same order, and scene files may give a
// number, so 0 means Walk and 1 means Drive.
enum class Mode { Walk, Drive, Fly };

// Records every operation called on it, with its argument.
struct Target : Component {
  // Tests compare these texts exactly, so their form is part of what the tests expect: takeInt(3)
  // adds "int 3".
  std::vector<std::string> calls;
  int hits = 0;
  void ping() { calls.push_back("ping"); }
  void takeInt(int v) { calls.push_back("int " + std::to_string(v)); }
  void takeFloat(float v) { calls.push_back("float " + std::to_string(v)); }
  void takeBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
  void takeString(std::string v) { calls.push_back("string " + v); }
  // A null object is allowed and recorded as "object null", which is how tests see that a
  // reference has become absent.
  void takeObject(SceneObject* o) { calls.push_back("object " + (o ? o->path() : "null")); }
  static void describe(TypeInfo<Target>& t) {
    t.field("hits", &Target::hits)
        .op("ping", &Target::ping)
        .op("takeInt", &Target::takeInt)
        .op("takeFloat", &Target::takeFloat)
        .op("takeBool", &Target::takeBool)
        .op("takeString", &Target::takeString)
        .op("takeObject", &Target::takeObject);
  }
};

// A label-like type with a primary field.
struct Label : Component {
  std::string text;
  static void describe(TypeInfo<Label>& t) { t.field("text", &Label::text).primary("text"); }
};

// Holds one field of each kind and then lists of most of them. The defaults differ from the values
// in the test scene, so a field that wasn't loaded is noticed.
struct AllKinds : Component {
  bool b = false;
  int i = 0;
  float f = 0.0f;
  std::string s;
  Vec3 v{0.0f};
  Mode mode = Mode::Walk;
  Ref<SceneObject> obj;
  Ref<Target> target;
  Ref<Component> anyComponent;
  TemplateRef tmpl;
  Ref<Beep> sound;
  Ref<Picture> sprite;
  std::vector<OpBinding> onClick;
  std::vector<bool> bs;
  std::vector<int> is;
  std::vector<float> fs;
  std::vector<std::string> ss;
  std::vector<Vec3> vs;
  std::vector<Mode> modes;
  std::vector<Ref<SceneObject>> objs;
  std::vector<Ref<Target>> targets;
  std::vector<TemplateRef> tmpls;
  std::vector<Ref<Beep>> sounds;
  std::vector<Ref<Picture>> sprites;
  Ref<Label> label;

  // Belongs to the type and not to an object, so all instances share it. It is described with
  // staticField, apart from the instance fields.
  static int shared;

  static void describe(TypeInfo<AllKinds>& t) {
    // Used for both the single field and the list. The position of a name must equal the value of
    // its enumerator.
    const std::vector<std::string> modeNames{"Walk", "Drive", "Fly"};
    t.field("b", &AllKinds::b)
        .field("i", &AllKinds::i)
        .field("f", &AllKinds::f)
        .field("s", &AllKinds::s)
        .field("v", &AllKinds::v)
        .field("mode", &AllKinds::mode, modeNames)
        .field("obj", &AllKinds::obj)
        .field("target", &AllKinds::target)
        .field("anyComponent", &AllKinds::anyComponent)
        .field("tmpl", &AllKinds::tmpl)
        .field("sound", &AllKinds::sound)
        .field("sprite", &AllKinds::sprite)
        .field("onClick", &AllKinds::onClick)
        .field("bs", &AllKinds::bs)
        .field("is", &AllKinds::is)
        .field("fs", &AllKinds::fs)
        .field("ss", &AllKinds::ss)
        .field("vs", &AllKinds::vs)
        .field("modes", &AllKinds::modes, modeNames)
        .field("objs", &AllKinds::objs)
        .field("targets", &AllKinds::targets)
        .field("tmpls", &AllKinds::tmpls)
        .field("sounds", &AllKinds::sounds)
        .field("sprites", &AllKinds::sprites)
        .field("label", &AllKinds::label)
        .staticField("shared", &AllKinds::shared)
        .op("bump", &AllKinds::bump)
        .op("setI", &AllKinds::setI);
  }
  void bump() { ++i; }
  void setI(int n) { i = n; }
};

// The inline keyword lets several source files include this header without defining the variable
// twice.
inline int AllKinds::shared = 0;

inline void registerFixtureTypes(TypeRegistry& types) {
  types.add<Target>("Target");
  types.add<Label>("Label");
  types.add<AllKinds>("AllKinds");
}

// Sounds and sprites from {"ok": true}; anything else is refused with a reason.
inline void addFixtureFactories(Engine& e) {
  auto factory = [](AssetKind kind) {
    // The kind is captured by value because this inner function is stored in the engine and
    // outlives the call that made it.
    return [kind](Engine&, const std::string& name, const nlohmann::json& desc,
                  std::string& error) -> std::unique_ptr<Asset> {
      // The type is checked first, because value() throws on JSON that isn't an object. A missing
      // "ok" counts as false.
      if (!desc.is_object() || !desc.value("ok", false)) {
        error = "the description must say ok";
        return nullptr;
      }
      if (kind == AssetKind::Sound) return std::make_unique<Beep>(name);
      return std::make_unique<Picture>(name);
    };
  };
  e.setAssetFactory(AssetKind::Sound, factory(AssetKind::Sound));
  e.setAssetFactory(AssetKind::Sprite, factory(AssetKind::Sprite));
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    // The process id keeps test programs that run side by side apart, and the counter does so for
    // folders within one process.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("robocity-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run that was cut short may have this
    // name. Its files must not leak into the test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code, remove_all reports a failure to delete through it and doesn't throw a
    // filesystem error out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, possibly while the other object still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Binary mode keeps line breaks as given. The stream is a temporary that closes at the end of
  // the statement, so the file is complete when the function returns.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fixtures
