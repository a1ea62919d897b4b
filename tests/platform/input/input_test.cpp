#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {
// One frame's reading of a key as a letter: 'D' down, 'H' held (no edge), 'U' up, '.' idle.
char reading(const Input& in, Key k) {
  if (in.getKeyDown(k)) return in.getKey(k) ? 'D' : '?';
  if (in.getKeyUp(k)) return in.getKey(k) ? '?' : 'U';
  return in.getKey(k) ? 'H' : '.';
}
}  // namespace

TEST(Input, RawStateGivesDownHeldUpAcrossFrames) {
  struct Case {
    const char* name;
    // Per frame: the raw calls before its snapshot ('+' press, '-' release, ' ' none).
    std::string feed;
    std::string expected;
  };
  const Case cases[] = {
      {"press, hold, release", "+  - ", "DHHU."},
      {"re-press right after release", "+-+ ", "DUDH"},
      {"release of a key never pressed", "- ", ".."},
  };
  for (const Case& c : cases) {
    Input in;
    std::string got;
    for (char f : c.feed) {
      if (f == '+') in.setKeyState(Key::Space, true);
      if (f == '-') in.setKeyState(Key::Space, false);
      in.beginFrame();
      got += reading(in, Key::Space);
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }

  // A press and release that both fall between two snapshots is not lost.
  Input in;
  in.setKeyState(Key::Escape, true);
  in.setKeyState(Key::Escape, false);
  std::string got;
  for (int i = 0; i < 3; ++i) {
    in.beginFrame();
    got += reading(in, Key::Escape);
  }
  EXPECT_EQ(got, "DU.");
}

TEST(Input, TapsAreOneFrameEachAndQueue) {
  Input in;
  in.tapKey(Key::Escape);
  in.tapKey(Key::Escape);
  std::string got;
  for (int i = 0; i < 5; ++i) {
    in.beginFrame();
    got += reading(in, Key::Escape);
  }
  EXPECT_EQ(got, "DUDU.");

  // Other keys are untouched, and a tap on a held key adds no edge.
  EXPECT_FALSE(in.getKey(Key::Left));
  in.setKeyState(Key::Left, true);
  in.beginFrame();
  in.tapKey(Key::Left);
  got.clear();
  for (int i = 0; i < 3; ++i) {
    in.beginFrame();
    got += reading(in, Key::Left);
  }
  EXPECT_EQ(got, "HHH");
  in.releaseAll();
  in.beginFrame();
  EXPECT_TRUE(in.getKeyUp(Key::Left));
}

TEST(Input, EngineTakesTheSnapshotAtTheStartOfEachFrame) {
  struct Reader : Component {
    std::string seen;
    void onFrame() override {
      const Input* in = engine().service<Input>();
      seen += reading(*in, Key::Escape);
      // A tap from game code lands in the next frame, never in the middle of this one.
      if (seen.size() == 3) engine().service<Input>()->tapKey(Key::Escape);
      seen += in->getKeyDown(Key::Escape) ? "!" : "";
    }
  };
  TypeRegistry types;
  Engine e(types);
  e.log().setSink({});
  Input& in = installInput(e);
  EXPECT_EQ(&installInput(e), &in);
  auto& r = e.createObject("reader").addComponent<Reader>();
  in.tapKey(Key::Escape);
  for (int i = 0; i < 6; ++i)
    e.step(1.0 / 60);
  EXPECT_EQ(r.seen, "D!UD!U..");
}

TEST(Input, KeyNames) {
  EXPECT_EQ(keyFromName("escape"), Key::Escape);
  EXPECT_EQ(keyFromName("Escape"), Key::Escape);
  EXPECT_EQ(keyFromName("back"), Key::Escape);
  EXPECT_EQ(keyFromName("RIGHT"), Key::Right);
  EXPECT_EQ(keyFromName("enter"), Key::Return);
  EXPECT_EQ(keyFromName("esc ape"), std::nullopt);
  EXPECT_EQ(keyFromName(""), std::nullopt);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
}
