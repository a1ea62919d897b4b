/*
 * Numbers panels as they open, so that a higher rank means further in front.
 */
#include "platform/ui/modal_panel.h"

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace platform {

void ModalPanel::onEnabled() {
  Ui* ui = engine().service<Ui>();
  // Without a Ui service every panel gets 1, still above the screen's own 0.
  openedAt_ = ui ? ui->nextOpening() : 1;
}

void ModalPanel::describe(TypeInfo<ModalPanel>&) {}

std::uint64_t modalRankOf(const SceneObject& object) {
  for (const SceneObject* p = &object; p; p = p->parent())
    if (const ModalPanel* m = p->getComponent<ModalPanel>(); m && m->enabled())
      return m->openedAt();
  return 0;
}

}  // namespace platform
