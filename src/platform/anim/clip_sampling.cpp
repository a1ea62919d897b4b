/*
 * Samples animation clips into node poses and blends poses. clipTime turns elapsed seconds into a
 * time on the clip, sampleClip writes the channel values for such a time into a pose, and
 * blendPoses mixes a second pose into the first. Both kinds of rotation blend go through
 * slerpShort.
 */
#include "platform/anim/clip_sampling.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace platform {

namespace {

// Keys hold w last, while the quaternion constructor takes it first.
Quat quatOf(const Vec4& v) {
  return Quat(v.w, v.x, v.y, v.z);
}

// The shorter-arc blend of two unit quaternions.
Quat slerpShort(Quat a, Quat b, float t) {
  // A quaternion and its negative are the same rotation, so flipping one picks the shorter arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

}  // namespace

void sampleClip(const AnimationClip& clip, float time, std::span<NodePose> pose) {
  for (const AnimationChannel& ch : clip.channels) {
    if (ch.node < 0 || static_cast<std::size_t>(ch.node) >= pose.size() || ch.times.empty())
      continue;
    // The key at or before `time`, and how far towards the next one it is.
    const auto next = std::upper_bound(ch.times.begin(), ch.times.end(), time);
    // Key times must ascend for this search. With keys at 0, 1 and 2, time 1.25 gives k = 1 and,
    // when linear, t = 0.25.
    std::size_t k =
        next == ch.times.begin() ? 0 : static_cast<std::size_t>(next - ch.times.begin()) - 1;
    float t = 0.0f;
    std::size_t k1 = k;
    if (next != ch.times.begin() && next != ch.times.end() &&
        ch.interpolation == KeyInterpolation::Linear) {
      k1 = k + 1;
      // The search ensures times[k] <= time < times[k1], so the divisor is above zero even with
      // duplicate key times.
      t = (time - ch.times[k]) / (ch.times[k1] - ch.times[k]);
    }
    NodePose& p = pose[static_cast<std::size_t>(ch.node)];
    const Vec4& a = ch.values[k];
    const Vec4& b = ch.values[k1];
    switch (ch.target) {
      case ChannelTarget::Translation:
        p.translation = glm::mix(Vec3(a), Vec3(b), t);
        break;
      case ChannelTarget::Scale:
        p.scale = glm::mix(Vec3(a), Vec3(b), t);
        break;
      case ChannelTarget::Rotation:
        // A held key is taken as stored, without the normalising that a blend does.
        p.rotation = k1 == k ? quatOf(a) : slerpShort(quatOf(a), quatOf(b), t);
        break;
    }
  }
}

float clipTime(const AnimationClip& clip, double time, bool loop) {
  // The negated comparisons also turn a NaN into 0.
  if (!(clip.duration > 0.0f) || !(time > 0.0)) return 0.0f;
  if (!loop) return static_cast<float>(std::min<double>(time, clip.duration));
  // A clip of 2 seconds gives 1 at 5 seconds and is back at 0 at exactly 4.
  return static_cast<float>(std::fmod(time, static_cast<double>(clip.duration)));
}

void blendPoses(std::span<NodePose> from, std::span<const NodePose> to, float weight) {
  const float w = std::clamp(weight, 0.0f, 1.0f);
  // Nodes beyond the shorter pose stay as they are in `from`.
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) {
    from[i].translation = glm::mix(from[i].translation, to[i].translation, w);
    from[i].scale = glm::mix(from[i].scale, to[i].scale, w);
    from[i].rotation = slerpShort(from[i].rotation, to[i].rotation, w);
  }
}

}  // namespace platform
