/*
 * Each test writes scenes as JSON text, lets the engine or the loader read them, then checks the
 * live objects or the reported errors. SceneEnv takes the full path: it puts the texts and a build
 * list into a temporary folder, installs the folder as the engine's scene source, and lets a test
 * load scenes by name. buildErrors takes the short path, from parsed text straight to the loader
 * without files. snapshot turns an engine's objects into text, so that a scene can be compared
 * with its written and reloaded copy. Each test sets up its own engine or folder, so the order of
 * the tests doesn't matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/scenefile/scene_file.h"
#include "platform/scenefile/scene_fixtures.h"
#include "platform/scenefile/scene_writer.h"

using namespace platform;
using namespace fixtures;
using nlohmann::json;

namespace {

using Scenes = std::vector<std::pair<std::string, std::string>>;

// An engine that loads the scenes of one temporary folder.
struct SceneEnv {
  // The order of these members matters. They are destroyed from the last to the first, so the
  // source and the engine go before the folder is deleted and before the registry, which was
  // handed to the engine, ends.
  TypeRegistry types;
  TempDir dir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<SceneFileSource> source;

  // An empty text puts the name into the build list but writes no file. That is how a test gets a
  // scene that is listed and can't be found: {"Missing", ""} adds "Missing" to build.json and
  // leaves Missing.json absent.
  explicit SceneEnv(const Scenes& scenes) {
    registerFixtureTypes(types);
    json list = json::array();
    for (const auto& [name, text] : scenes) {
      list.push_back(name);
      if (!text.empty()) dir.write(name + ".json", text);
    }
    dir.write("build.json", json{{"scenes", list}}.dump());
    engine = std::make_unique<Engine>(types);
    // An empty sink replaces the log's output, while capture keeps the lines, because tests search
    // them with contains() and print the last one when a load fails.
    engine->log().setSink({});
    engine->log().setCapture(true);
    addFixtureFactories(*engine);
    source = std::make_unique<SceneFileSource>(dir.path());
    std::vector<SceneError> errors;
    // EXPECT is used because the ASSERT macros return from the function, which a constructor
    // doesn't allow. A failed install is therefore recorded and the test goes on.
    EXPECT_TRUE(installSceneFiles(*engine, *source, errors));
  }
  Engine& e() { return *engine; }
  // Finds a component by its object's path, including objects that are inactive. The path must
  // name an object that holds a T. The path is added to a failed check so that the log tells which
  // lookup went wrong.
  template <class T>
  T& on(const std::string& path) {
    SceneObject* o = e().findIncludingInactive(path);
    EXPECT_NE(o, nullptr) << path;
    T* t = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
};

// Builds a scene from text and returns the errors. The text must be valid JSON, since json::parse
// throws here instead of adding a SceneError. "t.json" is no real file, only the name that the
// error texts begin with.
std::vector<SceneError> buildErrors(const std::string& text) {
  TypeRegistry types;
  registerFixtureTypes(types);
  Engine engine(types);
  engine.log().setSink({});
  addFixtureFactories(engine);
  BuiltScene out;
  std::vector<SceneError> errors;
  const bool ok = SceneFileLoader(engine).build(json::parse(text), "t.json", out, errors);
  // The result and the error list have to agree: success with errors, or failure without one,
  // fails the test.
  EXPECT_EQ(ok, errors.empty());
  // A failed build must hand back no roots and no templates, even when part of the document was
  // correct. Every caller gets this check along with the errors.
  if (!ok) {
    EXPECT_TRUE(out.roots.empty());
    EXPECT_TRUE(out.templates.empty());
  }
  return errors;
}

// Every object of the scene with every field value, references written as paths, so two
// scenes compare equal exactly when they hold the same state.
std::string snapshot(const Engine& e) {
  std::ostringstream s;
  // Turns a value into text that doesn't depend on addresses, which would differ between two
  // engines. Object references are tested first, with null written as "absent". Lists call this
  // function again for each element, so [1, 2] becomes the two element texts, each followed by a
  // comma, in brackets.
  std::function<std::string(const Value&)> show = [&](const Value& v) -> std::string {
    if (auto o = v.as<Object*>()) {
      if (!*o) return "absent";
      if (auto so = dynamic_cast<SceneObject*>(*o)) return "obj:" + so->path();
      // The type name tells components of one object apart: a Label on Other becomes
      // "comp:Other#Label". Two components of the same type on one object would read the same.
      if (auto c = dynamic_cast<Component*>(*o))
        return "comp:" + c->sceneObject().path() + "#" + std::string(c->typeName());
      if (auto a = dynamic_cast<Asset*>(*o)) return "asset:" + a->name;
      return "?";
    }
    if (auto l = v.as<ValueList>()) {
      std::string out = "[";
      for (const auto& x : *l)
        out += show(x) + ",";
      return out + "]";
    }
    return v.describe();
  };
  // Writes an object, then its components, then its children, in the order the engine holds them.
  // A changed order of children or components therefore counts as a difference too.
  std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
    const Transform& t = o.transform();
    s << o.path() << " tag=" << o.tag << " active=" << o.activeSelf()
      << " persistent=" << o.persistent() << " pos=" << show(t.localPosition())
      << " rot=" << show(t.localEulerAngles()) << " scale=" << show(t.localScale()) << "\n";
    for (const auto& c : o.components()) {
      s << "  " << c->typeName() << " enabled=" << c->enabled() << "\n";
      // The fields come from the type's description, so a field added to describe() enters the
      // comparison without a change here.
      for (const auto& f : c->typeDesc()->fields)
        s << "    " << f.name << "=" << show(f.get(instanceOf(*c->typeDesc(), *c))) << "\n";
    }
    for (const auto& ch : o.children())
      visit(*ch);
  };
  for (const auto& r : e.roots())
    visit(*r);
  // Separates the two groups, so that a template can't pass for a scene root with the same name
  // and content.
  s << "templates:\n";
  for (const auto& t : e.templates())
    visit(*t);
  return s.str();
}

// Sets the instance fields of AllKinds and mixes the accepted spellings. Root refers to Other and
// Enemy before either is declared, so references can't be resolved in reading order. "modes" has
// one value by name and one by number, "objs" has a null element, and "tmpls" has a reference to a
// child inside a template.
const char* kAllKindsScene = R"({
  "assets": {"sounds": {"beep": {"ok": true}, "boom": {"ok": true}},
             "sprites": {"icon": {"ok": true}}},
  "objects": [
    {"name": "Root", "tag": "Player", "persistent": true,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "AllKinds", "enabled": false, "fields": {
       "b": true, "i": -7, "f": 0.25, "s": "hello \"world\"", "v": [1, 2.5, -3],
       "mode": "Fly", "obj": {"ref": "Root/Child"}, "target": {"ref": "Other"},
       "anyComponent": {"ref": "Other", "component": "Label"},
       "tmpl": {"template": "Enemy"}, "sound": "beep", "sprite": "icon",
       "onClick": [
         {"target": "Other", "component": "Target", "op": "ping"},
         {"target": "Other", "component": "Target", "op": "takeInt", "arg": 3},
         {"target": "Other", "component": "Target", "op": "takeObject", "arg": {"ref": "Root/Child"}}
       ],
       "bs": [true, false, true], "is": [1, 2, 3], "fs": [0.5, -1], "ss": ["a", "b c"],
       "vs": [[1, 0, 0], [0, 1, 0]], "modes": ["Drive", 0],
       "objs": [{"ref": "Other"}, null], "targets": [{"ref": "Other"}],
       "tmpls": [{"template": "Enemy"}, {"ref": "Enemy/Body"}],
       "sounds": ["beep", "boom"], "sprites": ["icon"], "label": {"ref": "Other"}}}],
     "children": [{"name": "Child", "active": false}]},
    {"name": "Other", "components": [{"type": "Target"},
                                      {"type": "Label", "fields": {"text": "Score"}}]}
  ],
  "templates": [
    {"name": "Enemy", "components": [{"type": "AllKinds", "fields": {"obj": {"ref": "Enemy/Body"}}}],
     "children": [{"name": "Body"}]}
  ]
})";

}  // namespace

TEST(SceneFile, EveryFieldKindLoadsAndRoundTripsThroughTheWriter) {
  SceneEnv env(Scenes{{"Main", kAllKindsScene}});
  // When the load fails, the last captured log line is printed as the reason.
  ASSERT_TRUE(env.e().scenes().loadSceneNow("Main")) << env.e().log().lines().back().text;

  SceneObject* root = env.e().find("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag, "Player");
  EXPECT_TRUE(root->persistent());
  EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 3));
  // The angle is compared with a tolerance of 0.001 degrees, so a small rounding difference
  // doesn't fail the test. Position and scale must match exactly.
  EXPECT_NEAR(root->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 2));
  // Child has "active": false in the scene, so the lookup has to be the one that includes inactive
  // objects.
  SceneObject* child = env.e().findIncludingInactive("Root/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->activeSelf());

  auto& a = env.on<AllKinds>("Root");
  auto& other = env.on<Target>("Other");
  auto& label = env.on<Label>("Other");
  ASSERT_EQ(env.e().templates().size(), 1u);
  SceneObject* enemy = env.e().templates()[0].get();
  EXPECT_FALSE(a.enabled());
  EXPECT_TRUE(a.b);
  EXPECT_EQ(a.i, -7);
  EXPECT_FLOAT_EQ(a.f, 0.25f);
  EXPECT_EQ(a.s, "hello \"world\"");
  EXPECT_EQ(a.v, Vec3(1, 2.5f, -3));
  EXPECT_EQ(a.mode, Mode::Fly);
  EXPECT_EQ(a.obj.get(), child);
  // The reference names only the object Other, which has both a Target and a Label. The type of
  // the field picks the component here. A field that takes any Component fits both, so the scene
  // names "Label" for anyComponent.
  EXPECT_EQ(a.target.get(), &other);
  EXPECT_EQ(a.anyComponent.get(), &label);
  EXPECT_EQ(a.tmpl.get(), enemy);
  ASSERT_TRUE(a.sound && a.sprite);
  EXPECT_EQ(a.sound->name, "beep");
  EXPECT_EQ(a.sprite->name, "icon");
  ASSERT_EQ(a.onClick.size(), 3u);
  EXPECT_EQ(a.onClick[1].target.get(), env.e().find("Other"));
  EXPECT_EQ(a.onClick[1].op, "takeInt");
  EXPECT_EQ(a.bs, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(a.is, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.fs, (std::vector<float>{0.5f, -1.0f}));
  EXPECT_EQ(a.ss, (std::vector<std::string>{"a", "b c"}));
  EXPECT_EQ(a.vs, (std::vector<Vec3>{{1, 0, 0}, {0, 1, 0}}));
  // The second element was written as the number 0, which is Walk, the first enumerator.
  EXPECT_EQ(a.modes, (std::vector<Mode>{Mode::Drive, Mode::Walk}));
  // A null in a list keeps its place: [Other, null] loads as two elements, the second of them
  // empty, and isn't shortened to one.
  ASSERT_EQ(a.objs.size(), 2u);
  EXPECT_EQ(a.objs[0].get(), env.e().find("Other"));
  EXPECT_EQ(a.objs[1].get(), nullptr);
  ASSERT_EQ(a.targets.size(), 1u);
  EXPECT_EQ(a.targets[0].get(), &other);
  ASSERT_EQ(a.tmpls.size(), 2u);
  EXPECT_EQ(a.tmpls[0].get(), enemy);
  // A template field can also point at an object below a template's root, through a path instead
  // of a template name.
  EXPECT_EQ(a.tmpls[1].get(), enemy->findChild("Body"));
  ASSERT_EQ(a.sounds.size(), 2u);
  EXPECT_EQ(a.sounds[1]->name, "boom");
  EXPECT_EQ(a.label.get(), &label);
  // A reference inside a template points into the template.
  EXPECT_EQ(enemy->getComponent<AllKinds>()->obj.get(), enemy->findChild("Body"));

  // Written out and loaded again, the scene holds the same state.
  const std::string before = snapshot(env.e());
  std::vector<const SceneObject*> roots, temps;
  for (const auto& r : env.e().roots())
    roots.push_back(r.get());
  for (const auto& t : env.e().templates())
    temps.push_back(t.get());
  // The scene's assets section is passed in from the original text, because the writer otherwise
  // gets only the live roots and templates.
  const WrittenScene written = writeScene(roots, temps, json::parse(kAllKindsScene)["assets"]);
  EXPECT_TRUE(written.problems.empty());

  // The copy is loaded in an engine with its own registry and folder, so nothing left over from
  // the first engine can satisfy a reference. The scene is called "Copy" instead of "Main", which
  // doesn't disturb the comparison, as a snapshot holds no scene name.
  SceneEnv fresh(Scenes{{"Copy", written.doc.dump()}});
  ASSERT_TRUE(fresh.e().scenes().loadSceneNow("Copy")) << snapshot(fresh.e());
  EXPECT_EQ(snapshot(fresh.e()), before);
}

// Runs one faulty document per case and compares the whole error text, so a change of wording or
// of the order file, object path, key, message shows up here.
TEST(SceneFile, EachKindOfErrorNamesFileObjectPathAndKey) {
  struct Case {
    const char* doc;
    const char* error;
  };
  // Places outside an object have no object path, as in assets.sounds.bad, and an object without a
  // name is given by its index, as in objects[1]. Objects in templates get the prefix "template".
  // Two cases probe number limits: 1e39 is a valid double but beyond the largest float, about
  // 3.4e38, and 4294967296 is 2 to the power of 32, too large for a 32-bit int.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "t.json: A: components[0].type: unknown type 'Nope'"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
          [{"type": "Target", "fields": {"nope": 1}}]}]}]})",
       "t.json: A/B: components[0].fields.nope: unknown field 'nope' on type 'Target'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"i": "x"}}]}]})",
       "t.json: A: components[0].fields.i: expected an integer, got string \"x\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"is": [1, "x"]}}]}]})",
       "t.json: A: components[0].fields.is[1]: expected an integer, got string \"x\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"v": [1, 2]}}]}]})",
       "t.json: A: components[0].fields.v: expected three numbers [x, y, z], got array [1,2]"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds",
          "fields": {"obj": {"ref": "Missing/Thing"}}}]}]})",
       "t.json: A: components[0].fields.obj.ref: unknown object 'Missing/Thing'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "AllKinds",
          "fields": {"onClick": [{"target": "A", "component": "Target", "op": "nope"}]}}]}]})",
       "t.json: A: components[1].fields.onClick[0].op: unknown operation 'nope' on type "
       "'Target'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "AllKinds",
          "fields": {"onClick": [{"target": "A", "component": "Target", "op": "takeInt",
                                  "arg": "three"}]}}]}]})",
       "t.json: A: components[1].fields.onClick[0].arg: expected an integer, got string "
       "\"three\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "AllKinds",
          "fields": {"onClick": [{"target": "A", "component": "Target", "op": "takeBool"}]}}]}]})",
       "t.json: A: components[1].fields.onClick[0].arg: operation 'takeBool' needs an argument"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds",
          "fields": {"onClick": [{"target": "A", "component": "Target", "op": "ping"}]}}]}]})",
       "t.json: A: components[0].fields.onClick[0].component: 'A' has no component 'Target'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds",
          "fields": {"tmpl": {"template": "Ghost"}}}]}]})",
       "t.json: A: components[0].fields.tmpl.template: unknown template 'Ghost'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"sound": "nope"}}]}]})",
       "t.json: A: components[0].fields.sound: unknown sound 'nope' (declare it under "
       "assets.sounds)"},
      {R"({"assets": {"sounds": {"bad": {"ok": false}}}})",
       "t.json: assets.sounds.bad: the description must say ok"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"mode": "Swim"}}]}]})",
       "t.json: A: components[0].fields.mode: unknown value 'Swim' of the enumeration (expected "
       "one of Walk, Drive, Fly)"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "persistent": true}]}]})",
       "t.json: A/B: persistent: only root objects of the scene can be persistent"},
      {R"({"objects": [{"name": "A", "colour": "red"}]})",
       "t.json: A: colour: unknown key (expected name, tag, active, persistent, transform, "
       "components or children)"},
      {R"({"objects": [{"name": "A"}, {"tag": "x"}]})",
       "t.json: objects[1].name: every object needs a non-empty name"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds",
          "fields": {"target": {"ref": "A"}}}]}]})",
       "t.json: A: components[0].fields.target.ref: 'A' has no component that fits the field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds",
          "fields": {"target": {"ref": "B", "component": "Label"}}}]},
          {"name": "B", "components": [{"type": "Label"}]}]})",
       "t.json: A: components[0].fields.target: the referenced object or component does not "
       "fit this component field"},
      {R"({"templates": [{"name": "Enemy", "children": [{"name": "Body", "components":
          [{"type": "Nope"}]}]}]})",
       "t.json: template Enemy/Body: components[0].type: unknown type 'Nope'"},
      {R"({"objcts": []})", "t.json: objcts: unknown key (expected objects, templates or assets)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "fields": {"f": 1e39}}]}]})",
       "t.json: A: components[0].fields.f: number out of range, got number 1e+39"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "AllKinds",
          "fields": {"onClick": [{"target": "A", "component": "Target", "op": "takeInt",
                                  "arg": 4294967296}]}}]}]})",
       "t.json: A: components[1].fields.onClick[0].arg: expected an integer, got number "
       "4294967296"},
  };
  for (const Case& c : cases) {
    const auto errors = buildErrors(c.doc);
    // One mistake must give exactly one error, with no follow-up errors caused by it. ASSERT also
    // protects the access to errors[0] below.
    ASSERT_EQ(errors.size(), 1u) << c.doc;
    EXPECT_EQ(errors[0].text(), c.error);
  }
}

// A error in one component doesn't stop the loader from reading the next component or the next
// object.
TEST(SceneFile, EveryErrorOfAFileIsReportedAndNothingIsBuilt) {
  const auto errors = buildErrors(R"({"objects": [
      {"name": "A", "components": [{"type": "Nope"},
        {"type": "AllKinds", "fields": {"i": 1.5, "obj": {"ref": "Nowhere"}}}]},
      {"name": "B", "active": "yes"}]})");
  // The order shows two passes. The unknown type, the 1.5 for an integer and B's "active" are
  // found while the objects are read. The bad reference comes last, although it stands before B in
  // the text, since references can be resolved only once all objects are known.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].key, "components[0].type");
  EXPECT_EQ(errors[1].key, "components[1].fields.i");
  EXPECT_EQ(errors[2].objectPath, "B");
  EXPECT_EQ(errors[3].key, "components[1].fields.obj.ref");
}

TEST(SceneFile, ASceneWithErrorsIsNotLoadedAndTheCurrentOneStays) {
  SceneEnv env(
      {{"Good", R"({"objects": [{"name": "Keeper", "components": [{"type": "Target"}]}]})"},
       {"Broken", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"},
       {"NotJson", "{\"objects\": [\n  {\"name\": }\n]}"},
       {"Overflow", R"({"objects": [{"name": "A", "transform": {"position": [1e999, 0, 0]}}]})"},
       {"Missing", ""}});
  ASSERT_TRUE(env.e().scenes().loadSceneNow("Good"));
  const std::string file = (env.dir.path() / "Broken.json").string();
  env.e().scenes().loadScene("Broken");
  // This load is asked for with loadScene, so the checks wait for a step, in which a load put off
  // until then would take place. The later cases use loadSceneNow and check its result directly.
  env.e().step(0.1);
  EXPECT_EQ(env.e().scenes().activeName(), "Good");
  EXPECT_NE(env.e().find("Keeper"), nullptr);
  EXPECT_TRUE(env.e().log().contains(file + ": A: components[0].type: unknown type 'Nope'"));
  // The log has the single errors and also a summary line with their number and the file.
  EXPECT_TRUE(env.e().log().contains("Scene 'Broken' couldn't be loaded: 1 error in " + file));

  EXPECT_FALSE(env.e().scenes().loadSceneNow("NotJson"));
  EXPECT_TRUE(env.e().log().contains("NotJson.json: not valid JSON: parse error at line 2"));
  // A number too large for a double is a scene error like any other, not an escape.
  EXPECT_FALSE(env.e().scenes().loadSceneNow("Overflow"));
  EXPECT_TRUE(env.e().log().contains("Overflow.json: not valid JSON: number overflow"));
  EXPECT_FALSE(env.e().scenes().loadSceneNow("Missing"));
  EXPECT_TRUE(env.e().log().contains("Missing.json: file not found"));
  // Checked again after all the failures, because any one of them could have unloaded Good before
  // it noticed its error.
  EXPECT_EQ(env.e().scenes().activeName(), "Good");
  EXPECT_NE(env.e().find("Keeper"), nullptr);
}

TEST(SceneFile, AReferenceToAnObjectDestroyedLaterReadsAsAbsent) {
  // Victim is referenced in each way that has to notice its end: an object field, a component
  // field, a list element, a binding's argument and a binding's target. Keeper has its own Target,
  // so that the first binding can still be invoked.
  SceneEnv env(Scenes{{"Main", R"({"objects": [
      {"name": "Victim", "components": [{"type": "Target"}]},
      {"name": "Keeper", "components": [{"type": "Target"}, {"type": "AllKinds", "fields": {
        "obj": {"ref": "Victim"}, "target": {"ref": "Victim"}, "objs": [{"ref": "Victim"}],
        "onClick": [{"target": "Keeper", "component": "Target", "op": "takeObject",
                     "arg": {"ref": "Victim"}},
                    {"target": "Victim", "component": "Target", "op": "ping"}]}}]}]})"}});
  ASSERT_TRUE(env.e().scenes().loadSceneNow("Main"));
  auto& a = env.on<AllKinds>("Keeper");
  auto& keeper = env.on<Target>("Keeper");
  // The references must be set at first, otherwise the checks for absence below would pass without
  // proving anything.
  ASSERT_TRUE(a.obj && a.target && a.objs[0]);
  env.e().destroy(*env.e().find("Victim"));
  // The references are checked after a step, so the test doesn't demand that they are empty right
  // after destroy().
  env.e().step(0.1);
  EXPECT_EQ(env.e().find("Victim"), nullptr);
  EXPECT_FALSE(a.obj);
  EXPECT_FALSE(a.target);
  EXPECT_FALSE(a.objs[0]);
  // The binding's object argument is absent now, and so is the other binding's target.
  EXPECT_TRUE(env.e().invoke(a.onClick[0]));
  // The operation still runs and receives a null pointer, which Target records as "object null". A
  // missing argument doesn't cancel the call.
  EXPECT_EQ(keeper.calls, (std::vector<std::string>{"object null"}));
  // Without a target there is nothing to call, and invoke reports that by returning false.
  EXPECT_FALSE(env.e().invoke(a.onClick[1]));
}

TEST(SceneFile, ButtonBindingsCallOperationsWithEachArgumentKind) {
  // takeFloat appears twice because JSON separates 2.5 from the integer 2, and a float argument
  // must accept both. takeObject also appears twice, with a reference and with an explicit null,
  // which counts as a given argument.
  SceneEnv env(Scenes{{"Main", R"({"objects": [
      {"name": "Panel", "children": [{"name": "Receiver", "components": [{"type": "Target"}]}]},
      {"name": "Button", "components": [{"type": "AllKinds", "fields": {"onClick": [
        {"target": "Panel/Receiver", "component": "Target", "op": "ping"},
        {"target": "Panel/Receiver", "component": "Target", "op": "takeInt", "arg": -4},
        {"target": "Panel/Receiver", "component": "Target", "op": "takeFloat", "arg": 2.5},
        {"target": "Panel/Receiver", "component": "Target", "op": "takeFloat", "arg": 2},
        {"target": "Panel/Receiver", "component": "Target", "op": "takeBool", "arg": true},
        {"target": "Panel/Receiver", "component": "Target", "op": "takeString", "arg": "Go on"},
        {"target": "Panel/Receiver", "component": "Target", "op": "takeObject",
         "arg": {"ref": "Panel"}},
        {"target": "Panel/Receiver", "component": "Target", "op": "takeObject", "arg": null}
      ]}}]}]})"}});
  ASSERT_TRUE(env.e().scenes().loadSceneNow("Main"));
  auto& a = env.on<AllKinds>("Button");
  for (const OpBinding& b : a.onClick)
    EXPECT_TRUE(env.e().invoke(b));
  // Target adds one text per call, so this comparison checks the order and the number of the calls
  // as well as the arguments. std::to_string writes six decimals, which turns 2.5 into "2.500000".
  EXPECT_EQ(env.on<Target>("Panel/Receiver").calls,
            (std::vector<std::string>{"ping", "int -4", "float 2.500000", "float 2.000000",
                                      "bool true", "string Go on", "object Panel", "object null"}));
}

TEST(SceneFile, TemplateCopiesReferToThemselvesAndPersistentObjectsSurviveLoads) {
  // The second scene doesn't mention Keep, so if Keep is found after that load it must have
  // survived and can't have been created again from the file.
  SceneEnv env(Scenes{{"First", R"({"objects": [
      {"name": "Keep", "persistent": true, "components": [{"type": "Target"}]},
      {"name": "Spawner", "components": [{"type": "AllKinds", "fields": {"tmpl": {"template": "Enemy"}}}]},
      {"name": "Gone"}],
    "templates": [{"name": "Enemy", "components": [{"type": "AllKinds",
                   "fields": {"obj": {"ref": "Enemy/Body"}}}], "children": [{"name": "Body"}]}]})"},
                      {"Second", R"({"objects": [{"name": "Fresh"}]})"}});
  ASSERT_TRUE(env.e().scenes().loadSceneNow("First"));
  auto& spawner = env.on<AllKinds>("Spawner");
  ASSERT_TRUE(spawner.tmpl);
  SceneObject* copy = env.e().instantiate(*spawner.tmpl.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->inScene());
  // Inside the template, obj points at the template's own Body. In the copy it must point at the
  // copy's Body, and the next check makes sure that it isn't still the template's.
  EXPECT_EQ(copy->getComponent<AllKinds>()->obj.get(), copy->findChild("Body"));
  EXPECT_NE(copy->getComponent<AllKinds>()->obj.get(), spawner.tmpl.get()->findChild("Body"));

  // The reference is taken before the load. Comparing it afterwards proves that the same object
  // lives on, not merely one with the same name.
  Ref<SceneObject> keep(env.e().find("Keep"));
  // Spawner goes away with this load, so the spawner reference from above must not be used after
  // it.
  ASSERT_TRUE(env.e().scenes().loadSceneNow("Second"));
  EXPECT_EQ(keep.get(), env.e().find("Keep"));
  EXPECT_NE(env.e().find("Fresh"), nullptr);
  EXPECT_EQ(env.e().find("Gone"), nullptr);
  EXPECT_EQ(env.e().find("Spawner"), nullptr);
}

TEST(SceneFile, BuildListProblemsAreReported) {
  struct Case {
    const char* text;
    const char* error;
  };
  // A duplicate is reported at its later position, so "A", "B", "A" gives scenes[2]. A name such
  // as "../x" would lead out of the scene folder and is refused. The last case isn't JSON at all,
  // so its message has no index.
  const Case cases[] = {
      {R"({"scenes": ["A", "B", "A"]})", "scenes[2]: scene 'A' is listed twice"},
      {R"({"scenes": ["../x"]})", "scenes[0]: '../x' cannot name a scene file"},
      {R"({"scenes": [3]})", "scenes[0]: expected a scene name, got number 3"},
      {R"({"list": []})", "scenes: expected {\"scenes\": [\"Name\", ...]}"},
      {"[", "not valid JSON"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("build.json", c.text);
    std::vector<std::string> names;
    std::vector<SceneError> errors;
    EXPECT_FALSE(readBuildList(dir.path() / "build.json", names, errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    // Only a part of the text is compared, because the full text also holds the path of the
    // temporary folder, which differs from run to run.
    EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
    EXPECT_EQ(errors[0].file, (dir.path() / "build.json").string());
  }
  // The folder exists but has no build.json, which must give an ordinary error and not an
  // exception.
  TempDir empty;
  std::vector<std::string> names;
  std::vector<SceneError> errors;
  EXPECT_FALSE(readBuildList(empty.path() / "build.json", names, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "file not found");
}

TEST(SceneFile, ValidationReportsTheErrorsOfEveryScene) {
  // Good adds no error, Broken adds two and Missing adds one, which makes three. The second error
  // in Broken is a boolean for the integer field hits, and it must be reported despite the unknown
  // type before it.
  SceneEnv env(Scenes{{"Good", R"({"objects": [{"name": "A"}]})"},
                      {"Broken", R"({"objects": [{"name": "A", "components": [{"type": "Nope"},
                               {"type": "Target", "fields": {"hits": true}}]}]})"},
                      {"Missing", ""}});
  // Errors come in the order of the build list, and the broken scene doesn't keep the later one
  // from being checked.
  const auto errors = validateScenes(env.e(), *env.source);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].text(), (env.dir.path() / "Broken.json").string() +
                                  ": A: components[0].type: unknown type 'Nope'");
  EXPECT_EQ(errors[1].key, "components[1].fields.hits");
  EXPECT_EQ(errors[2].text(), (env.dir.path() / "Missing.json").string() + ": file not found");
  // Nothing was placed.
  EXPECT_TRUE(env.e().roots().empty());
}
