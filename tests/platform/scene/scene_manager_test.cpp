/*
 * Tests loading scenes through the engine's scene manager, with scenes built by lambdas in a test
 * source. Names and indexes are checked against the build list when a load is requested; the build
 * itself can still fail later. An accepted load is carried out at the end of a frame: the old
 * scene's objects are torn down, persistent ones stay, then the new objects are created. The tests
 * cover immediate, end-of-frame and asynchronous loads, failed requests, and what happens to
 * sequences, delayed destroys and further requests across a load.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

// Build list: Alpha (0), Beta (1), Broken (2, fails to build). Each scene that
// builds holds one root named after it with a Recorder, and a template.
class Scenes : public EngineTest {
 protected:
  Scenes() {
    for (const char* name : {"Alpha", "Beta"})
      source.scenes[name] = [this, name](Engine& e, BuiltScene& out) {
        auto root = detached(e, name);
        root->addComponent<Recorder>(&journal, name);
        out.roots.push_back(std::move(root));
        out.templates.push_back(detached(e, std::string(name) + "Template"));
      };
    engine.scenes().setSource(&source);
    engine.scenes().setBuildList({"Alpha", "Beta", "Broken"});
  }

  /// Loads Alpha before the first frame and adds a persistent object.
  void startInAlpha() {
    // Makes the first successful load, so loadCount() is 1 and the source has built once when a
    // test takes over.
    ASSERT_TRUE(engine.scenes().loadSceneNow("Alpha"));
    keep = &engine.createObject("Keep");
    keep->addComponent<Recorder>(&journal, "keep");
    engine.setPersistent(*keep);
    // Gets the first runs out of the way, so the journals compared later do not contain them for
    // Alpha and keep.
    run(1);
    journal.clear();
    engine.log().clear();
  }

  FnSceneSource source;
  SceneObject* keep = nullptr;
};

TEST_F(Scenes, BuildListMapsNamesAndIndexes) {
  auto& s = engine.scenes();
  EXPECT_EQ(s.buildIndexOf("Beta"), 1);
  EXPECT_EQ(s.buildIndexOf("Gamma"), -1);
  EXPECT_EQ(s.nameAt(0), "Alpha");
  // Three scenes take indexes 0 to 2, so 3 is the first one past the end. Both bad ends give an
  // empty name instead of failing.
  EXPECT_EQ(s.nameAt(3), "");
  EXPECT_EQ(s.nameAt(-1), "");
  EXPECT_EQ(s.activeName(), "");
  EXPECT_EQ(s.activeBuildIndex(), -1);
}

TEST_F(Scenes, SyncLoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  startInAlpha();
  EXPECT_EQ(engine.scenes().activeName(), "Alpha");
  EXPECT_EQ(engine.scenes().activeBuildIndex(), 0);
  EXPECT_EQ(engine.templates().size(), 1u);
  Ref<SceneObject> alpha(engine.find("Alpha"));

  // The first pass goes from Alpha to Beta by name, the second from Beta back to Alpha by index,
  // so both kinds of request do a real change of scene.
  for (const bool byIndex : {false, true}) {
    SCOPED_TRACE(byIndex ? "by index" : "by name");
    journal.clear();
    const int loadsBefore = engine.scenes().loadCount();
    const std::string from = engine.scenes().activeName();
    const std::string to = from == "Alpha" ? "Beta" : "Alpha";
    // The request comes from the persistent object because its recorder is still there in the
    // second pass, after Alpha's has gone.
    keep->getComponent<Recorder>()->nextFrameAction = [&](Recorder&) {
      EXPECT_TRUE(byIndex ? engine.scenes().loadScene(engine.scenes().buildIndexOf(to))
                          : engine.scenes().loadScene(to));
      EXPECT_EQ(engine.scenes().activeName(), from);  // nothing yet
    };
    frame(1);
    EXPECT_EQ(engine.scenes().activeName(), to);
    EXPECT_EQ(engine.scenes().activeBuildIndex(), engine.scenes().buildIndexOf(to));
    EXPECT_EQ(engine.scenes().loadCount(), loadsBefore + 1);
    EXPECT_EQ(engine.find(from), nullptr);
    ASSERT_NE(engine.find(to), nullptr);
    EXPECT_EQ(engine.find("Keep"), keep);
    // Keep and the root of the new scene; a third root would be a leftover of the old one.
    EXPECT_EQ(engine.roots().size(), 2u);
    ASSERT_EQ(engine.templates().size(), 1u);  // the old scene's went with it
    EXPECT_EQ(engine.templates()[0]->name, to + "Template");
    // The frame list runs in the order the components joined it.
    const Journal hooks = from == "Alpha"
                              ? Journal{"Alpha:frame", "keep:frame", "Alpha:after", "keep:after"}
                              : Journal{"Beta:first", "keep:frame", "Beta:frame", "keep:after",
                                        "Beta:after"};  // Beta arrived last frame
    Journal expected = {"--"};
    expected.insert(expected.end(), hooks.begin(), hooks.end());
    // The old scene's teardown comes completely before the new scene's created hook. keep appears
    // in neither part, since a load does not disturb it.
    for (const char* hook : {":disabled", ":destroyed"})
      expected.push_back(from + hook);
    for (const char* hook : {":created", ":enabled"})
      expected.push_back(to + hook);
    EXPECT_EQ(journal, expected);
  }
  // A scene named Alpha is active again by now, but with a new object. The reference follows the
  // original object, not the name, so it stays empty.
  EXPECT_FALSE(alpha);
}

TEST_F(Scenes, BadRequestsLogAnErrorAndTheSceneStays) {
  startInAlpha();
  struct Row {
    const char* name;
    // Asynchronous requests signal refusal with a null handle, which the rows turn into false so
    // that one check serves both forms.
    std::function<bool(SceneManager&)> request;
    const char* error;
    bool accepted;  // accepted at once, failing only when built
  };
  const Row rows[] = {
      {"unknown name", [](SceneManager& s) { return s.loadScene("Gamma"); },
       "Scene 'Gamma' couldn't be loaded because it is not in the build list", false},
      {"index past the end", [](SceneManager& s) { return s.loadScene(3); },
       "Scene with build index 3 couldn't be loaded because it is not in the build list", false},
      {"negative index", [](SceneManager& s) { return s.loadScene(-1); },
       "Scene with build index -1 couldn't be loaded because it is not in the build list", false},
      {"async unknown name", [](SceneManager& s) { return s.loadSceneAsync("Gamma") != nullptr; },
       "Scene 'Gamma' couldn't be loaded because it is not in the build list", false},
      {"async bad index", [](SceneManager& s) { return s.loadSceneAsync(9) != nullptr; },
       "Scene with build index 9 couldn't be loaded", false},
      {"fails to build", [](SceneManager& s) { return s.loadScene("Broken"); },
       "Scene 'Broken' couldn't be loaded: no such test scene", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine.log().clear();
    // A name or index outside the list is refused here. Broken is in the list, so its request is
    // accepted, and its error appears only after the frame below has tried to build it.
    EXPECT_EQ(row.request(engine.scenes()), row.accepted);
    run(1);
    EXPECT_TRUE(engine.log().contains(row.error));
    EXPECT_EQ(engine.scenes().activeName(), "Alpha");
    EXPECT_EQ(engine.scenes().activeBuildIndex(), 0);
    EXPECT_NE(engine.find("Alpha"), nullptr);
  }
  // Still the one load of startInAlpha: failed loads are not counted.
  EXPECT_EQ(engine.scenes().loadCount(), 1);
  EXPECT_FALSE(engine.scenes().loadSceneNow("Gamma"));
  EXPECT_FALSE(engine.scenes().loadSceneNow("Broken"));
  EXPECT_EQ(engine.scenes().activeName(), "Alpha");
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  startInAlpha();
  std::shared_ptr<SceneLoad> load = engine.scenes().loadSceneAsync(1);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->sceneName(), "Beta");
  // Has to be set before the frame below runs, so that the load stops once it is prepared and does
  // not go on to replace Alpha.
  load->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  run(1);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  // Preparing the scene builds it. The count stays at 2 through the five held frames, so the built
  // scene is kept and not built again while it waits.
  EXPECT_EQ(source.builds, 2);  // Alpha, then Beta prepared once
  run(5);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(engine.scenes().activeName(), "Alpha");
  EXPECT_EQ(source.builds, 2);
  load->allowSceneActivation = true;
  // With permission given, one frame is enough: the prepared scene replaces Alpha and progress
  // goes from 0.9 to 1.
  run(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(engine.scenes().activeName(), "Beta");
  EXPECT_EQ(engine.scenes().activeBuildIndex(), 1);
  EXPECT_EQ(engine.find("Alpha"), nullptr);
  EXPECT_EQ(engine.find("Keep"), keep);
}

TEST_F(Scenes, AsyncLoadOfASceneThatFailsIsDoneAndFailed) {
  startInAlpha();
  auto load = engine.scenes().loadSceneAsync("Broken");
  // Non-null because Broken is in the build list. Later the failure also sets isDone, so code that
  // polls for the end must check failed() as well.
  ASSERT_NE(load, nullptr);
  run(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  EXPECT_EQ(engine.scenes().activeName(), "Alpha");
  EXPECT_TRUE(engine.log().contains("Scene 'Broken' couldn't be loaded"));
}

// Takes the handle by value, so the coroutine frame shares ownership of the load for as long as it
// waits.
Sequence awaitLoad(Engine& e, std::shared_ptr<SceneLoad> load, Journal* j) {
  j->push_back("waiting");
  co_await waitFor(load);
  j->push_back("loaded " + e.scenes().activeName() + " " +
               std::to_string(static_cast<int>(load->progress() * 100)));
}

TEST_F(Scenes, ASequenceAwaitsTheLoad) {
  startInAlpha();
  auto load = engine.scenes().loadSceneAsync("Beta");
  load->allowSceneActivation = false;
  Journal j;
  // Runs the sequence up to its wait at once, so "waiting" is written before any frame has run.
  keep->getComponent<Recorder>()->startSequence(awaitLoad(engine, load, &j));
  run(3);
  EXPECT_EQ(j, (Journal{"waiting"}));
  load->allowSceneActivation = true;
  run(1);  // activated at the end of this frame
  EXPECT_EQ(j, (Journal{"waiting"}));
  // Sequences are stepped earlier in a frame than loads are carried out, so the one awaiting the
  // load sees it done a frame later, with Beta already active and progress at 100 percent.
  run(1);
  EXPECT_EQ(j, (Journal{"waiting", "loaded Beta 100"}));
}

TEST_F(Scenes, ObjectsOfTheOldSceneAreAbsentAndSequencesOfPersistentOnesRunOn) {
  startInAlpha();
  SceneObject* alpha = engine.find("Alpha");
  Ref<Recorder> alphaRecorder(alpha->getComponent<Recorder>());
  struct Steps {
    static Sequence count(int* n) {
      for (;;) {
        co_await nextFrame();
        ++*n;
      }
    }
  };
  int persistentTicks = 0;
  int sceneTicks = 0;
  keep->getComponent<Recorder>()->startSequence(Steps::count(&persistentTicks));
  alphaRecorder->startSequence(Steps::count(&sceneTicks));
  engine.scenes().loadScene("Beta");
  run(3);
  EXPECT_FALSE(alphaRecorder);
  // The load is done at the end of the first frame, after its sequence step, so the scene's
  // sequence ticks once before it ends with its component. The persistent one ticks in all three
  // frames and is the one still counted.
  EXPECT_EQ(sceneTicks, 1);
  EXPECT_EQ(persistentTicks, 3);
  EXPECT_EQ(engine.sequenceCount(), 1u);
}

TEST_F(Scenes, ADelayedDestroyOfAPersistentObjectKeepsItsTime) {
  startInAlpha();
  Ref<SceneObject> kept(keep);
  // 0.5 s is five frames of 0.1 s. The object survives the frame with the load and three more,
  // then goes in the fifth; a delay started afresh by the load would last until the sixth.
  engine.destroy(*keep, 0.5f);
  engine.scenes().loadScene("Beta");
  run(1);
  EXPECT_EQ(engine.scenes().activeName(), "Beta");
  EXPECT_TRUE(kept);
  run(3);
  EXPECT_TRUE(kept);
  run(1);
  EXPECT_FALSE(kept);
}

TEST_F(Scenes, ALoadAskedForWhileTheOldSceneUnloadsHappensNextFrame) {
  startInAlpha();
  // Alpha's component asks for Alpha again as it dies.
  struct Reloader : Component {
    // Runs while the load of Beta is under way. The new request must neither replace Beta nor be
    // lost when that load finishes.
    void onDestroyed() override { engine().scenes().loadScene("Alpha"); }
  };
  engine.find("Alpha")->addComponent<Reloader>();
  engine.scenes().loadScene("Beta");
  run(1);
  EXPECT_EQ(engine.scenes().activeName(), "Beta");
  EXPECT_EQ(engine.scenes().activeBuildIndex(), 1);
  ASSERT_NE(engine.find("Beta"), nullptr);
  // Carries out the request kept from the last frame. The rebuilt Alpha has no Reloader, so this
  // does not go on for ever.
  run(1);
  EXPECT_EQ(engine.scenes().activeName(), "Alpha");
  EXPECT_NE(engine.find("Alpha"), nullptr);
  EXPECT_EQ(engine.find("Beta"), nullptr);
}

TEST_F(Scenes, OnlyRootsCanBePersistent) {
  SceneObject& root = engine.createObject("Root");
  SceneObject& child = engine.createObject("Child", &root);
  engine.setPersistent(child);
  // The refusal is logged and the child's flag stays unset; only its parent can be kept.
  EXPECT_FALSE(child.persistent());
  EXPECT_TRUE(engine.log().contains("'Child' cannot be kept across scene loads"));
  engine.setPersistent(root);
  EXPECT_TRUE(root.persistent());
  // Moving a persistent object under another ends its persistence.
  SceneObject& other = engine.createObject("Other");
  root.setParent(&other);
  EXPECT_FALSE(root.persistent());
}

}  // namespace
