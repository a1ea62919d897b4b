#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/packages/prizewheel/event.h"
#include "platform/packages/prizewheel/mini_game.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"

namespace platform::prizewheel {

class TreasureChest;

/// A treasure hunt: a grid of closed chests, `prizeCount` of which hold a
/// prize in each deal. Picking a closed chest asks for a round; when it is
/// allowed the chest is opened with its content (TreasureChest::Open), and the
/// round ends when the chest's delayed opening is over. When no closed chest is
/// left the grid is dealt again.
class TreasureHunt : public MiniGame {
 public:
  /// The chests of the grid; when empty, every chest below this object.
  std::vector<Ref<TreasureChest>> chests;
  /// Chests that hold a prize in each deal.
  int prizeCount = 1;
  /// Prize of the first, second, ... full chest of a deal, repeating;
  /// "Prize" when empty.
  std::vector<std::string> prizes;
  /// Fired after every deal.
  Event onDealt;

  static void describe(TypeInfo<TreasureHunt>& t);

  void onFirstRun() override;

  /// Closes every chest and shares out new contents at random. A round under
  /// way ends.
  void deal();
  /// Asks for a round that opens `chest`. False when a round is playing, or the
  /// chest is not a closed chest of this hunt.
  bool pick(TreasureChest& chest);
  /// Same for the chest at `index` of `chests` (operation "Pick"); an index out
  /// of range logs an error.
  bool pickIndex(int index);
  /// Number of chests in the grid.
  int chestCount() const;
  /// Number of chests neither open nor opening.
  int closedCount() const;

 protected:
  void beginRound() override;
  void roundCancelled() override;

 private:
  friend class TreasureChest;
  void collectChests();
  void chestOpened(TreasureChest& chest);

  Ref<TreasureChest> picked_;      // waits for the controller's answer
  Ref<TreasureChest> roundChest_;  // being opened by the playing round
};

/// One chest of a treasure hunt, with a closed look and two open looks (full
/// and empty), each a scene object shown or hidden.
class TreasureChest : public Component {
 public:
  /// Shown while closed.
  Ref<SceneObject> closedState;
  /// Shown once opened with a prize inside.
  Ref<SceneObject> fullState;
  /// Shown once opened empty.
  Ref<SceneObject> emptyState;
  /// Seconds of scaled game time the delayed opening takes.
  float openTime = 1.0f;
  /// Fired by the default Open when the chest holds a prize.
  Event onFullChest;
  /// Fired by the default Open when the chest is empty.
  Event onEmptyChest;

  static void describe(TypeInfo<TreasureChest>& t);

  /// Replaceable: called by the hunt when an allowed round opens this chest,
  /// with the controller that allowed it (null without one) and the chest's
  /// content ("" for an empty chest). Must end with startDelayedOpen, which
  /// ends the round.
  virtual void Open(MiniGameController* controller, const std::string& reward);

  /// After `openTime`, marks the chest open and ends the round: through the
  /// hunt when the chest belongs to one, else by telling `controller`.
  void startDelayedOpen(MiniGameController* controller);
  /// Hides the closed look and shows the full or the empty open look.
  void showOpen(bool full);
  /// Shows the closed look only.
  void showClosed();
  /// Asks the chest's hunt to open it (the chest button's operation "Pick").
  void Pick();

  /// What the current deal put in the chest ("" when empty).
  const std::string& content() const { return content_; }
  /// The reward the chest was last opened with ("" when empty or closed).
  const std::string& reward() const { return reward_; }
  /// True once the delayed opening is over.
  bool isOpen() const { return open_; }
  /// True from Open to the end of the delayed opening.
  bool isOpening() const { return opening_; }
  /// The hunt the chest belongs to, or null before a hunt has dealt it.
  TreasureHunt* hunt() const { return hunt_.get(); }

 protected:
  /// Records the reward an Open was called with (what reward() reports); a replacement of
  /// Open calls it as the default does.
  void setReward(const std::string& reward) { reward_ = reward; }

 private:
  friend class TreasureHunt;
  Sequence delayedOpen(Ref<MiniGameController> controller);
  void finishOpening(MiniGameController* controller);

  Ref<TreasureHunt> hunt_;
  std::string content_;
  std::string reward_;
  bool open_ = false;
  bool opening_ = false;
};

}  // namespace platform::prizewheel
