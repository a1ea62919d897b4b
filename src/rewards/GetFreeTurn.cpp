/*
 * Tracks whether the free-turn panel is open in a static flag, and offers a scene change by build
 * index.
 */
#include "rewards/GetFreeTurn.h"

#include <string>

#include "platform/scene/engine.h"

namespace game {

bool GetFreeTurn::IsGetFreeTurn = false;

void GetFreeTurn::resetFlags() {
  IsGetFreeTurn = false;
}

void GetFreeTurn::onEnabled() {
  IsGetFreeTurn = true;
  engine().log().info(std::string("IsGetFreeTurn Enabled  ") + (IsGetFreeTurn ? "True" : "False"));
}

void GetFreeTurn::onDisabled() {
  // The static flag outlives the component, so it must be cleared here or it would still read as
  // open after the panel closes.
  IsGetFreeTurn = false;
  engine().log().info(std::string("IsGetFreeTurn   ") + (IsGetFreeTurn ? "True" : "False"));
}

void GetFreeTurn::LoadScene(int index) {
  engine().scenes().loadScene(index);
}

void GetFreeTurn::describe(platform::TypeInfo<GetFreeTurn>& t) {
  t.staticField("IsGetFreeTurn", &GetFreeTurn::IsGetFreeTurn)
      .op("LoadScene", &GetFreeTurn::LoadScene);
}

}  // namespace game
