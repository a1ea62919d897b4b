#include "platform/scene/sequence.h"

#include "platform/scene/engine.h"

namespace platform {

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Sequence::~Sequence() {
  if (h_) h_.destroy();
}

// The frame a sequence suspended in. Between frames (before the first one, or
// in step 12 after the count has moved on) it belongs to the frame just
// completed, so the next frame may resume it; before the first frame that
// wraps to a value no frame has.
static std::uint64_t suspendFrame(const Engine& e) {
  const std::uint64_t n = e.time().frameCount;
  return e.inFrame() ? n : n - 1;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  const FrameTime& t = p.engine->time();
  p.wait = kind;
  p.frame = suspendFrame(*p.engine);
  p.op = nullptr;
  if (kind == Sequence::WaitKind::Time)
    p.until = t.time + seconds;
  else if (kind == Sequence::WaitKind::Realtime)
    p.until = t.realtimeSinceStartup + seconds;
}

void AsyncAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Sequence::WaitKind::Async;
  p.frame = suspendFrame(*p.engine);
  p.op = op.get();
}

void Engine::startSequence(Component& owner, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return;
  if (!owner.owner_ || !owner.owner_->activeInHierarchy_ || owner.destroyQueued_) {
    log_.error("Sequence not started: '" + (owner.owner_ ? owner.owner_->path() : std::string()) +
               "' is not active");
    h.destroy();
    return;
  }
  auto& p = h.promise();
  p.owner = &owner;
  p.engine = this;
  ++owner.sequenceCount_;
  sequences_.push_back(h);
  resume(sequences_.size() - 1);
}

bool Engine::resume(std::size_t index) {
  Sequence::Handle h = sequences_[index];
  auto& p = h.promise();
  p.running = true;
  p.wait = Sequence::WaitKind::None;
  h.resume();
  p.running = false;
  if (h.done() || p.cancelled) {
    if (p.owner) --p.owner->sequenceCount_;
    // The vector may have grown during the resume: look the slot up again.
    sequences_[index] = nullptr;
    sequencesDirty_ = true;
    h.destroy();
    return false;
  }
  return true;
}

void Engine::stopSequences(Component& owner) {
  for (auto& h : sequences_) {
    if (!h) continue;
    auto& p = h.promise();
    if (p.owner != &owner || p.cancelled) continue;
    if (p.running) {
      // Stopped from inside itself: it ends when it next suspends.
      p.cancelled = true;
      continue;
    }
    --owner.sequenceCount_;
    h.destroy();
    h = nullptr;
    sequencesDirty_ = true;
  }
}

void Engine::resumeSequences(bool endOfFrame) {
  const std::size_t n = sequences_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Sequence::Handle h = sequences_[i];
    if (!h) continue;
    auto& p = h.promise();
    bool due = false;
    using K = Sequence::WaitKind;
    if (endOfFrame) {
      due = p.wait == K::EndOfFrame;
    } else if (p.frame != time_.frameCount) {
      switch (p.wait) {
        case K::Time:
          due = time_.time + kTimeSlack >= p.until;
          break;
        case K::Realtime:
          due = time_.realtimeSinceStartup + kTimeSlack >= p.until;
          break;
        case K::NextFrame:
          due = true;
          break;
        case K::Async:
          due = !p.op || p.op->isDone();
          break;
        case K::EndOfFrame:
        case K::None:
          break;
      }
    }
    if (due) resume(i);
  }
  if (sequencesDirty_) {
    std::erase(sequences_, Sequence::Handle{});
    sequencesDirty_ = false;
  }
}

std::size_t Engine::sequenceCount() const {
  std::size_t n = 0;
  for (const auto& h : sequences_)
    if (h) ++n;
  return n;
}

}  // namespace platform
