#include <gtest/gtest.h>

#include <vector>

#include "state/GlobalScripts.h"
#include "state/ProcessFlags.h"

namespace game {
namespace {

// Stand-ins for later holder classes, with a visible reset order.
std::vector<int> resetOrder;
int holderFlag = 5;

void resetFirstHolder() {
  holderFlag = 5;
  resetOrder.push_back(1);
}

void resetSecondHolder() {
  resetOrder.push_back(2);
}

TEST(ProcessFlags, ResetRestoresTheMissionIndexAndRegisteredHolders) {
  registerStateFlags();
  registerFlagReset(&resetFirstHolder);
  registerFlagReset(&resetSecondHolder);
  registerFlagReset(&resetFirstHolder);  // again: still one run, in its first place
  registerStateFlags();

  GlobalScripts::CurrLevelIndex = 12;
  holderFlag = -1;
  resetOrder.clear();
  resetProcessFlags();

  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_EQ(holderFlag, 5);
  EXPECT_EQ(resetOrder, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace game
