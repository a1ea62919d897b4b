/*
 * Turns one stored counter into marks, a label and a bar, once, at the first run.
 */
#include "menus/ProgressMarks.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "state/GamePrefs.h"

namespace game {

int ProgressMarks::openFor(int stored) const {
  // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
  // With a total of 10, a stored 0 gives 1 and a stored 14 gives 10.
  return std::clamp(stored, 1, std::max(total, 1));
}

void ProgressMarks::onFirstRun() {
  if (key.empty() || total < 1) {
    engine().log().error("ProgressMarks on " + sceneObject().path() +
                         ": needs a key and a total of 1 or more");
    return;
  }
  const int open = openFor(prefs(engine()).getInt(key, 0));
  // The last open mission is the one to play next; those before it are won.
  const int won = open - 1;
  // With 4 of 10 open, marks 0 to 2 are shown, the label reads "4/10" and the bar is filled to
  // 0.4.
  for (std::size_t i = 0; i < marks.size(); ++i)
    menus::setActive(marks[i], static_cast<int>(i) < won);
  if (platform::Text* t = text.get()) t->text = std::to_string(open) + "/" + std::to_string(total);
  if (platform::Image* b = bar.get())
    b->setFillAmount(static_cast<float>(open) / static_cast<float>(total));
}

void ProgressMarks::describe(platform::TypeInfo<ProgressMarks>& t) {
  t.field("key", &ProgressMarks::key)
      .field("total", &ProgressMarks::total)
      .field("marks", &ProgressMarks::marks)
      .field("text", &ProgressMarks::text)
      .field("bar", &ProgressMarks::bar);
}

}  // namespace game
