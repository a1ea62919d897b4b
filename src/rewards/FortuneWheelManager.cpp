/*
 * Animates the currency labels and runs the classic wheel. The wallet hands countTo a previous and
 * a current amount, and a sequence per currency moves the label between them frame by frame.
 * TurnWheel takes the cost through the wallet and sets the final angle, onFrame then eases the
 * disc towards it, and endTurn derives the prize from that angle and pays it through the wallet.
 * _isStarted links these steps: it blocks a second turn until endTurn clears it.
 */
#include "rewards/FortuneWheelManager.h"

#include <cmath>
#include <string>

#include "platform/scene/engine.h"
#include "platform/ui/image.h"
#include "rewards/Coins_manager.h"
#include "rewards/MiniGamesAds.h"
#include "rewards/TryManager.h"

namespace game {

namespace {

// Seconds a count-up of a label takes.
constexpr float kCountTime = 0.5f;
// Seconds a classic-wheel turn takes.
constexpr float kTurnTime = 4.0f;
// Five whole turns before the wheel slows into its stop.
constexpr float kWholeTurns = 1800.0f;
constexpr int kStops = 12;

// Smoother step: eases in and out with no jerk at either end.
float ease(float s) {
  // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, so the disc starts exactly at its start angle and finishes
  // on its final one.
  return s * s * s * (6.0f * s * s - 15.0f * s + 10.0f);
}

void setLabel(platform::Text* label, int value) {
  if (label) label->text = std::to_string(value);
}

}  // namespace

// The pointers lead into this object's own fields, so writing through a Pair changes the display
// state directly. The label may be null, which setLabel tolerates.
FortuneWheelManager::Pair FortuneWheelManager::pair(Currency c) {
  switch (c) {
    case Currency::Diamonds:
      return {&CurrentAmountDiamonds, &PreviousAmountDiamonds, Diamonds.get()};
    case Currency::Gems:
      return {&CurrentAmountGems, &PreviousAmountGems, Gems.get()};
    case Currency::Coins:
      break;
  }
  return {&CurrentCoinsAmount, &PreviousCoinsAmount, CurrentCoinsText.get()};
}

void FortuneWheelManager::onCreated() {
  PreviousCoinsAmount = CurrentCoinsAmount;
  setLabel(CurrentCoinsText.get(), CurrentCoinsAmount);
  // Counts and turns advance by scaled deltaTime, so a time scale left at 0 would freeze them
  // both.
  engine().time().timeScale = 1.0f;
}

// The pair is written before the sequence starts, because countUp takes its amounts from the
// fields and not from arguments.
void FortuneWheelManager::countTo(Currency c, int from, int to) {
  Pair p = pair(c);
  *p.previous = from;
  *p.current = to;
  startCount(c);
}

void FortuneWheelManager::showNow(Currency c, int value) {
  Pair p = pair(c);
  *p.previous = value;
  *p.current = value;
  setLabel(p.label, value);
}

void FortuneWheelManager::startCount(Currency c) {
  switch (c) {
    case Currency::Coins:
      startSequence(UpdateCoinsAmount());
      break;
    case Currency::Diamonds:
      startSequence(UpdateDiamondsAmount());
      break;
    case Currency::Gems:
      startSequence(UpdateGemsAmount());
      break;
  }
}

platform::Sequence FortuneWheelManager::UpdateCoinsAmount() {
  return countUp(Currency::Coins);
}

platform::Sequence FortuneWheelManager::UpdateDiamondsAmount() {
  return countUp(Currency::Diamonds);
}

platform::Sequence FortuneWheelManager::UpdateGemsAmount() {
  return countUp(Currency::Gems);
}

platform::Sequence FortuneWheelManager::countUp(Currency c) {
  // Both amounts are read afresh every frame: a later change redirects a count under way.
  float elapsed = 0.0f;
  int shownBefore = *pair(c).previous;
  while (elapsed < kCountTime) {
    Pair p = pair(c);
    const double from = *p.previous;
    // Counting from 1000 to 700, the label shows 850 after 0.25 seconds. The subtraction is done
    // in double, so amounts at opposite ends of the int range cannot overflow it.
    const double at = from + (static_cast<double>(*p.current) - from) * (elapsed / kCountTime);
    const int shown = static_cast<int>(std::trunc(at));
    setLabel(p.label, shown);
    // Small changes repeat the same whole number over several frames, and those frames stay
    // silent.
    if (shown != shownBefore) tick();
    shownBefore = shown;
    elapsed += engine().time().deltaTime;
    co_await platform::endOfFrame();
  }
  // The loop normally stops short of the exact target, so the final amount is set here. Making
  // both amounts equal also leaves the pair at rest.
  Pair p = pair(c);
  *p.previous = *p.current;
  setLabel(p.label, *p.current);
  if (*p.current != shownBefore) tick();
}

void FortuneWheelManager::tick() {
  // Unscaled time keeps the gap between ticks in real seconds, whatever the time scale is.
  if (!countTicks_.take(engine().time().unscaledTime)) return;
  platform::AudioSource* s = CountSound.get();
  if (s && CountTick.get()) s->playOneShot(CountTick.get());
}

void FortuneWheelManager::playWin() {
  platform::AudioSource* s = CountSound.get();
  if (s && WinSting.get()) s->playOneShot(WinSting.get());
}

// --- Classic wheel -------------------------------------------------------------------------

void FortuneWheelManager::onFrame() {
  if (platform::Button* button = TurnButton.get()) {
    // This test uses the amount on display and only governs the button; TurnWheel asks the wallet
    // again, which checks the stored balance. The button state is rewritten every frame, so a
    // value set elsewhere does not last.
    const bool usable = !_isStarted && CurrentCoinsAmount >= TurnCost;
    button->interactable = usable;
    if (auto* image = button->getComponent<platform::Image>())
      image->color = {1.0f, 1.0f, 1.0f, usable ? 1.0f : 0.5f};
  }
  if (!_isStarted) return;
  platform::SceneObject* circle = Circle.get();
  _currentLerpRotationTime += engine().time().deltaTime;
  const bool atStop = circle && circle->transform().localEulerAngles().z == _finalAngle;
  const bool ends = _currentLerpRotationTime > kTurnTime || atStop;
  // The clamp makes the last step land on the final angle: 4.02 seconds counts as 4, giving s = 1
  // instead of overshooting the curve.
  if (ends) _currentLerpRotationTime = kTurnTime;
  const float s = _currentLerpRotationTime / kTurnTime;
  const float a = _startAngle + (_finalAngle - _startAngle) * ease(s);
  if (circle) circle->transform().setLocalEulerAngles({0.0f, 0.0f, a});
  if (ends) endTurn();
}

void FortuneWheelManager::TurnWheel() {
  if (_isStarted) return;
  TryManager* tries = engine().findObjectOfType<TryManager>();
  // A scene without a TryManager puts no limit on the number of turns.
  if (tries && tries->Tries < 1) {
    if (platform::SceneObject* notice = NotEnoughTries.get()) notice->setActive(true);
    return;
  }
  Coins_manager* wallet = Coins_manager::instance.get();
  if (!wallet) {
    engine().log().error("FortuneWheelManager: no wallet in the scene, the wheel does not turn");
    return;
  }
  // A turn the balance cannot cover is refused before it uses a try.
  if (!wallet->canPay(TurnCost)) return;
  if (tries) tries->OnSpin();
  if (!wallet->change(Currency::Coins, -static_cast<long long>(TurnCost))) return;

  _currentLerpRotationTime = 0.0f;
  _sectorsAngles.clear();
  // The angles must be in place before the draw below, which uses its result as an index into
  // them.
  for (int k = 1; k <= kStops; ++k)
    _sectorsAngles.push_back(30.0f * static_cast<float>(k));
  const float picked = _sectorsAngles[static_cast<std::size_t>(engine().random().range(0, kStops))];
  _isStarted = true;
  // The final angle is absolute, not an offset from the start angle. A pick of 90 gives -1890.
  // Negative values make the angle fall during the turn, and prizeFor expects that sign.
  _finalAngle = -(picked + kWholeTurns);
  showDelta("-" + std::to_string(TurnCost));
}

// The cases cover the twelve stops, with 360 arriving as 0. The cast to int is exact for them
// because they are whole degrees; a new stop angle needs its own case or it pays the default 300.
int FortuneWheelManager::prizeFor(float startAngle) {
  switch (static_cast<int>(startAngle)) {
    case -30:
    case -120:
    case -210:
    case -300:
      return 100;
    case -60:
    case -240:
      return 300;
    case -90:
      return 700;
    case -150:
    case -330:
      return 200;
    case -180:
      return 900;
    case -270:
      return 500;
    case 0:
      return 1000;
    default:
      return 300;
  }
}

void FortuneWheelManager::endTurn() {
  _isStarted = false;
  // Removing whole turns keeps the next start angle small and gives prizeFor its key: -1890
  // becomes -90, which pays 700, and -2160 becomes 0, which pays 1000.
  _startAngle = std::fmod(_finalAngle, 360.0f);
  const int prize = prizeFor(_startAngle);
  if (Coins_manager* wallet = Coins_manager::instance.get()) {
    // The sting depends on the wallet accepting the prize.
    if (wallet->change(Currency::Coins, prize)) playWin();
  } else {
    engine().log().error("FortuneWheelManager: no wallet in the scene, the prize is not paid");
  }
  showDelta("+" + std::to_string(prize));
  // The count is tested before it is raised, so an interstitial is requested at 0, 2, 4 and so on.
  // Other games' results share this count and can shift which classic turn gets one.
  if (SpinCount % 2 == 0) {
    engine().log().info("SpinCount   " + std::to_string(SpinCount));
    if (auto* ads = engine().findObjectOfType<MiniGamesAds>()) ads->ShowInterstitial();
  }
  ++SpinCount;
}

void FortuneWheelManager::showDelta(const std::string& text) {
  platform::Text* label = CoinsDeltaText.get();
  if (!label) return;
  label->text = text;
  label->sceneObject().setActive(true);
  // The label's object is activated first, and this sequence switches it off again after its
  // delay.
  startSequence(HideCoinsDelta());
}

platform::Sequence FortuneWheelManager::HideCoinsDelta() {
  co_await platform::wait(1.0f);
  if (platform::Text* label = CoinsDeltaText.get()) label->sceneObject().setActive(false);
}

void FortuneWheelManager::describe(platform::TypeInfo<FortuneWheelManager>& t) {
  using T = FortuneWheelManager;
  t.field("CurrentCoinsText", &T::CurrentCoinsText)
      .field("Diamonds", &T::Diamonds)
      .field("Gems", &T::Gems)
      .field("CurrentCoinsAmount", &T::CurrentCoinsAmount)
      .field("PreviousCoinsAmount", &T::PreviousCoinsAmount)
      .field("CurrentAmountDiamonds", &T::CurrentAmountDiamonds)
      .field("PreviousAmountDiamonds", &T::PreviousAmountDiamonds)
      .field("CurrentAmountGems", &T::CurrentAmountGems)
      .field("PreviousAmountGems", &T::PreviousAmountGems)
      .field("TurnCost", &T::TurnCost)
      .field("CountSound", &T::CountSound)
      .field("CountTick", &T::CountTick)
      .field("WinSting", &T::WinSting)
      .field("NotEnoughTries", &T::NotEnoughTries)
      .field("_isStarted", &T::_isStarted)
      .field("_sectorsAngles", &T::_sectorsAngles)
      .field("_finalAngle", &T::_finalAngle)
      .field("_startAngle", &T::_startAngle)
      .field("_currentLerpRotationTime", &T::_currentLerpRotationTime)
      .field("TurnButton", &T::TurnButton)
      .field("Circle", &T::Circle)
      .field("CoinsDeltaText", &T::CoinsDeltaText)
      .field("SpinCount", &T::SpinCount)
      .op("TurnWheel", &T::TurnWheel);
}

}  // namespace game
