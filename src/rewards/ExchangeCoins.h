#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/ui/text.h"

namespace game {

class FortuneWheelManager;

// The currency-exchange panel: every diamond becomes 50 coins and every gem 20, once a
// rewarded video has unlocked the exchange button; the exchange locks it again.
class ExchangeCoins : public platform::Component {
 public:
  platform::Ref<platform::Text> Diamonds;
  platform::Ref<platform::Text> Crystals;
  int exchanged_diamonds = 0;
  int exchanged_gems = 0;
  int total_coins = 0;
  platform::Ref<platform::Text> showed_text;
  platform::Ref<game::FortuneWheelManager> FortuneWheelManager;
  // The exchange panel is open.
  static bool IsExchangeCoins;

  void onEnabled() override;
  void onDisabled() override;

  void onExchange();

  static void resetFlags();
  static void describe(platform::TypeInfo<ExchangeCoins>& t);
};

}  // namespace game
