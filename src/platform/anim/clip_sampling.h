#pragma once

#include <span>

#include "platform/render/model.h"

namespace platform {

/// Writes into `pose` the values `clip` has at `time` seconds: before the first key a
/// channel holds its first value, after the last its last; LINEAR keys blend (rotations along
/// the shorter arc), STEP keys hold until the next. Nodes the clip does not animate keep what
/// `pose` holds; channels of nodes outside `pose` are skipped.
void sampleClip(const AnimationClip& clip, float time, std::span<NodePose> pose);

/// `time` (seconds since the clip started) as a time on the clip: wrapped into 0..duration
/// when it loops, held at the end when it plays once. 0 for a clip of no length.
float clipTime(const AnimationClip& clip, double time, bool loop);

/// Blends `to` into `from` by `weight` (0 keeps `from`, 1 gives `to`), node by node.
void blendPoses(std::span<NodePose> from, std::span<const NodePose> to, float weight);

}  // namespace platform
