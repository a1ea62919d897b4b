// Model files named by scenes: a load reads each once and goes on past a missing or broken
// one (an asset error, logged with file, object path and key); validation counts the same
// errors; a run without the model service reads nothing.

#include <gtest/gtest.h>

#include "../render/glb_maker.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_files.h"
#include "platform/render/model_renderer.h"
#include "platform/scenefile/scene_file.h"
#include "platform/scenefile/scene_fixtures.h"

using namespace platform;
using nlohmann::json;

namespace {

// In nlohmann's brace lists, a list made up of pairs that start with a string becomes an object
// and other lists become arrays. The extra braces around the component therefore make an array of
// one, which is why errors name components[0].
json modelObject(const std::string& name, const std::string& file) {
  return {{"name", name},
          {"components", {{{"type", "ModelRenderer"}, {"fields", {{"model", file}}}}}}};
}

struct ModelScenes {
  // Members are destroyed in reverse order, so the registry and the asset folder outlive the
  // engine that was built on them.
  TypeRegistry types;
  fixtures::TempDir assets;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<SceneFileSource> source;

  explicit ModelScenes(const json& objects, const json& templates = json::array()) {
    registerRenderTypes(types);
    fixtures::registerFixtureTypes(types);
    std::filesystem::create_directories(assets.path() / "scenes");
    std::filesystem::create_directories(assets.path() / "models");
    const auto good = redBox().build();
    assets.write("models/box.glb", std::string(good.begin(), good.end()));
    // The same model cut off after 60 bytes: the file exists and starts correctly, so it fails
    // while being read, not while being looked up.
    assets.write("models/broken.glb", std::string(good.begin(), good.begin() + 60));
    assets.write("scenes/build.json", R"({"scenes": ["Looks"]})");
    assets.write("scenes/Looks.json", json{{"objects", objects}, {"templates", templates}}.dump());
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    // Captured lines are what errorLines() reads back later.
    engine->log().setCapture(true);
    source = std::make_unique<SceneFileSource>(assets.path() / "scenes");
    std::vector<SceneError> errors;
    // A constructor cannot use the ASSERT macros, since they return from the function, so a
    // failure here is recorded and the test goes on.
    EXPECT_TRUE(installSceneFiles(*engine, *source, errors));
  }
  std::vector<std::string> errorLines() const {
    std::vector<std::string> out;
    for (const auto& l : engine->log().lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }
  // The path must name an existing object with a ModelRenderer, as both pointers are dereferenced
  // unchecked.
  ModelRenderer& renderer(const std::string& path) {
    return *engine->findIncludingInactive(path)->getComponent<ModelRenderer>();
  }
  const Asset* box() const { return engine->findAsset("models/box.glb", AssetKind::Model); }
};

// Two objects share a good file, and three fail in different ways: no such file, a truncated one,
// and a path that climbs out of the asset folder. The tests rely on this order when they index the
// errors.
const json kObjects = json::array(
    {modelObject("A", "models/box.glb"), modelObject("B", "models/box.glb"),
     modelObject("Missing", "models/nothing.glb"), modelObject("Broken", "models/broken.glb"),
     modelObject("Outside", "../../etc/passwd.glb")});

TEST(ModelFiles, ALoadReadsEachFileOnceAndGoesOnPastBrokenOnesWithOneLineEach) {
  ModelScenes s(kObjects, json::array({modelObject("EnemyLook", "models/nothing.glb")}));
  installModelFiles(*s.engine, s.assets.path());
  ASSERT_TRUE(s.engine->scenes().loadSceneNow("Looks"));
  const std::string file = (s.assets.path() / "scenes" / "Looks.json").string();
  const std::vector<std::string> lines = s.errorLines();
  // Three scene objects and one template fail. Missing and EnemyLook name the same absent file,
  // yet each gets its own line, because the line says where the name was used.
  ASSERT_EQ(lines.size(), 4u);
  // Finding the text at position 0 makes this a starts-with check; the log line may go on after
  // it.
  EXPECT_EQ(lines[0].rfind(file + ": Missing: components[0].fields.model: model file "
                                  "'models/nothing.glb': no file",
                           0),
            0u)
      << lines[0];
  EXPECT_NE(lines[1].find(": Broken: components[0].fields.model: "), std::string::npos);
  EXPECT_NE(lines[2].find(": Outside: components[0].fields.model: "), std::string::npos);
  EXPECT_NE(lines[3].find(": template EnemyLook: components[0].fields.model: "), std::string::npos);
  EXPECT_NE(s.box(), nullptr);
  EXPECT_EQ(s.renderer("A").loadedModel(), s.box()) << "two renderers share one model";
  EXPECT_EQ(s.renderer("B").loadedModel(), s.box());
  ASSERT_NE(s.renderer("A").loadedModel(), nullptr);
  EXPECT_EQ(s.renderer("A").pose.size(), 1u);
  EXPECT_EQ(s.renderer("Broken").loadedModel(), nullptr);
  EXPECT_EQ(s.renderer("Broken").state(), ModelRenderer::State::Failed);
  EXPECT_EQ(s.errorLines().size(), 4u) << "a renderer's first look at a reported file adds no line";
}

TEST(ModelFiles, ValidationCountsTheSameErrors) {
  ModelScenes s(kObjects);
  installModelFiles(*s.engine, s.assets.path());
  const std::vector<SceneError> errors = validateScenes(*s.engine, *s.source);
  // No template is passed here, so only the three failing objects count.
  ASSERT_EQ(errors.size(), 3u);
  for (const SceneError& e : errors)
    EXPECT_EQ(e.key, "components[0].fields.model");
  EXPECT_EQ(errors[0].objectPath, "Missing");
}

TEST(ModelFiles, AStructuralErrorStillKeepsTheSceneOut) {
  json objects = kObjects;
  // An unknown component type refuses the whole scene, so even the valid A is not created, unlike
  // a bad model, which costs only its own renderer.
  objects.push_back({{"name", "Typo"}, {"components", {{{"type", "NoSuchType"}}}}});
  ModelScenes s(objects);
  installModelFiles(*s.engine, s.assets.path());
  EXPECT_FALSE(s.engine->scenes().loadSceneNow("Looks"));
  EXPECT_EQ(s.engine->find("A"), nullptr);
}

TEST(ModelFiles, WithoutTheModelServiceNothingIsRead) {
  ModelScenes s(kObjects);
  ASSERT_TRUE(s.engine->scenes().loadSceneNow("Looks"));
  EXPECT_TRUE(s.errorLines().empty());
  EXPECT_TRUE(validateScenes(*s.engine, *s.source).empty());
  EXPECT_EQ(s.renderer("A").loadedModel(), nullptr);
  // NotLoaded, not Failed: the files were never tried, so the broken ones raise no error either
  // and validation stays empty.
  EXPECT_EQ(s.renderer("A").state(), ModelRenderer::State::NotLoaded);
  EXPECT_EQ(s.box(), nullptr);
}

}  // namespace
