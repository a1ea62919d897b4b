// What the menus show of the player's progress (won marks, chapter progress) and how their
// panels come in.

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "menus/PanelEntrance.h"
#include "menus/ProgressMarks.h"
#include "platform/scene/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using platform::SceneObject;
using platform::Vec3;

// The counter is clamped to 1..total and names the highest open mission, so the missions before it
// are the won ones: 4 gives three marks and "4/6". Even a stored 25 counts as 6 and marks five, so
// the sixth mark never shows.
TEST(ProgressMarks, MarksTheMissionsBelowTheCounterAndShowsTheShareOpen) {
  struct Case {
    int stored;  // 0: absent
    int marked;
    const char* text;
    float fill;
  } cases[] = {{0, 0, "1/6", 1 / 6.0f}, {1, 0, "1/6", 1 / 6.0f}, {4, 3, "4/6", 4 / 6.0f},
               {6, 5, "6/6", 1.0f},     {25, 5, "6/6", 1.0f},    {-3, 0, "1/6", 1 / 6.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MenuFixture f("Mission2");
    // The key is left unwritten for 0, which must read the same as a stored 1.
    if (c.stored != 0) f.prefs->setInt("Tank2", c.stored);
    SceneObject& screen = f.engine->createObject("Screen");
    screen.setActive(false);
    auto& p = screen.addComponent<game::ProgressMarks>();
    p.key = "Tank2";
    p.total = 6;
    std::vector<SceneObject*> marks;
    for (int i = 0; i < 6; ++i) {
      marks.push_back(&f.engine->createObject("Won" + std::to_string(i)));
      p.marks.emplace_back(marks.back());
    }
    auto& text = f.engine->createObject("Text").addComponent<platform::Text>();
    auto& bar = f.engine->createObject("Bar").addComponent<platform::Image>();
    p.text = platform::Ref<platform::Text>(&text);
    p.bar = platform::Ref<platform::Image>(&bar);
    screen.setActive(true);
    f.frames(1);
    int shown = 0;
    for (int i = 0; i < 6; ++i) {
      shown += marks[i]->activeSelf();
      // The marks are created active, so an unmarked one also proves that the component hid it.
      EXPECT_EQ(marks[i]->activeSelf(), i < c.marked) << i;
    }
    EXPECT_EQ(shown, c.marked);
    EXPECT_EQ(text.text, c.text);
    EXPECT_NEAR(bar.fillAmount(), c.fill, 1e-5f);
    // It only reads the counter.
    EXPECT_EQ(f.prefs->getInt("Tank2", 0), c.stored);
  }
}

TEST(PanelEntrance, SlidesIntoItsPlaceEachTimeItOpensAndClosesInPlace) {
  MenuFixture f("MainMenu3");
  SceneObject& panel = f.engine->createObject("Panel");
  panel.transform().setLocalPosition(Vec3(100, 50, 0));
  panel.setActive(false);
  auto& slide = panel.addComponent<game::PanelEntrance>();
  slide.offset = Vec3(0, -60, 0);
  slide.seconds = 0.25f;
  // The second opening would start or end elsewhere if the resting place were taken from a
  // displaced panel.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    panel.setActive(true);
    EXPECT_NEAR(panel.transform().localPosition().y, -10.0f, 1e-3f) << "starts below its place";
    f.frames(6);  // 0.1 s: on its way, not there
    const float y = panel.transform().localPosition().y;
    EXPECT_GT(y, -10.0f);
    EXPECT_LT(y, 50.0f);
    // Eighteen frames in all, 0.3 s, which is past the end of the slide.
    f.frames(12);
    EXPECT_NEAR(panel.transform().localPosition().y, 50.0f, 1e-3f);
    EXPECT_NEAR(panel.transform().localPosition().x, 100.0f, 1e-3f);
    // Closed mid-way through the next opening's slide: back in its place at once.
    panel.setActive(false);
    EXPECT_NEAR(panel.transform().localPosition().y, 50.0f, 1e-3f);
  }
  panel.setActive(true);
  // Three frames are 0.05 s, so this close interrupts the slide. The 30 frames after it outlast
  // the whole slide, giving a leftover tween time to move the panel.
  f.frames(3);
  panel.setActive(false);
  EXPECT_NEAR(panel.transform().localPosition().y, 50.0f, 1e-3f);
  f.frames(30);
  EXPECT_NEAR(panel.transform().localPosition().y, 50.0f, 1e-3f) << "no tween left running";
}
