#pragma once

#include <string>
#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

// Shows how far a chapter has come, from its unlock counter ("Tank1", "Tank2", "Tank3"): the
// counter is the number of its buttons open, so the missions before the last open one are
// won. When it first runs it reads the counter (limited to 1..total; it never writes it) and
// shows the open count on `text` as "open/total", the share open on `bar`'s fill, and activates
// `marks[i]` (a won mark on the i-th mission card) for every won mission, deactivating the rest.
class ProgressMarks : public platform::Component {
 public:
  // The unlock counter's key.
  std::string key;
  // Buttons of the chapter.
  int total = 10;
  // The marks on the mission cards, in counter order.
  std::vector<menus::ObjectRef> marks;
  // Optional: the "open/total" label and the bar filled by the share open.
  platform::Ref<platform::Text> text;
  platform::Ref<platform::Image> bar;

  void onFirstRun() override;

  // Missions open for a stored counter: at least 1, at most `total`.
  int openFor(int stored) const;

  static void describe(platform::TypeInfo<ProgressMarks>& t);
};

}  // namespace game
