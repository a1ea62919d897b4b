/*
 * Shows a panel and writes its text on enabling; either reference may be unset, and enabling again
 * writes the current text.
 */
#include "mission/PopUp.h"

namespace game {

void PopUp::onEnabled() {
  if (platform::SceneObject* panel = pop_up_panel.get()) panel->setActive(true);
  if (platform::Text* label = pop_up_text.get()) label->text = text_to_show;
}

void PopUp::describe(platform::TypeInfo<PopUp>& t) {
  t.field("pop_up_panel", &PopUp::pop_up_panel)
      .field("text_to_show", &PopUp::text_to_show)
      .field("pop_up_text", &PopUp::pop_up_text);
}

}  // namespace game
