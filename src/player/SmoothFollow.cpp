/*
 * Places a camera behind its target after the frame's movement. The switch methods only choose
 * target, distance and height; onAfterFrame does the work: it eases heading and height, asks
 * clearReach how much of the line from the target is free of walls, and moves the camera. The
 * final position then feeds frameTarget, which sets the field of view, and fadeOccluders, which
 * fades props on the line of sight. reach_ and easedHeight_ carry a wall pull-in from one frame to
 * the next.
 */
#include "player/SmoothFollow.h"

#include <algorithm>

#include "platform/core/asset.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"
#include "state/Tags.h"

namespace game {

// Nothing moves here: the next onAfterFrame reads the new values. Heading and height then ease
// over, but distance is applied in full at once. A null `setcam` leaves the camera where it
// stands.
void SmoothFollow::CameraSwitch(platform::SceneObject* setcam, float setdistance, float setheight) {
  target = setcam;
  distance = setdistance;
  height = setheight;
}

void SmoothFollow::player_cams() {
  // With distance and height 0 the wanted spot is the target itself. Once the height has eased in,
  // the line is shorter than minDistance and the wall test is skipped.
  CameraSwitch(playercam.get(), 0.0f, 0.0f);
}

void SmoothFollow::player_cams1() {
  CameraSwitch(playercam1.get(), 9.0f, 3.0f);
}

void SmoothFollow::Truck_Cam_rotation() {
  CameraSwitch(truck_camrotation.get(), 4.52f, 1.79f);
}

void SmoothFollow::onAfterFrame() {
  platform::SceneObject* t = target.get();
  if (!t) return;
  const platform::Transform& tt = t->transform();
  platform::Transform& self = transform();
  const float dt = engine().time().deltaTime;

  const float wantedHeading = tt.eulerAngles().y + X;
  const float wantedHeight = tt.position().y + height;
  // A camera pulled in along the line to its target keeps that line's heading; its height
  // eases on from where the unpulled camera would stand.
  float currentHeading = self.eulerAngles().y;
  // While pulled in, the camera's own height lies partway along the line. With the target at 0, an
  // eased height of 3 and a reach of 5 on a line of 9.49, it stands at 1.58; easing on from that
  // would lose the 3.
  float currentHeight = reach_ >= 0.0f ? easedHeight_ : self.position().y;

  currentHeading = platform::lerpAngle(currentHeading, wantedHeading, rotationDamping * dt);
  // The clamp keeps a long frame from overshooting the wanted height.
  currentHeight += (wantedHeight - currentHeight) * platform::clamp01(heightDamping * dt);

  // Only the heading goes in, so `distance` is measured level; the pitch comes from lookAt below.
  const platform::Quat rotation = platform::quatFromEuler({0.0f, currentHeading, 0.0f});
  platform::Vec3 pos = tt.position() - (rotation * platform::kForward) * distance;
  pos.y = currentHeight;

  // Walls between the target and the camera pull it in.
  const platform::Vec3 look = tt.position();
  const platform::Vec3 line = pos - look;
  const float length = glm::length(line);
  if (length > minDistance) {
    const platform::Vec3 dir = line / length;
    const float clear = clearReach(look, dir, length);
    if (clear < length || reach_ >= 0.0f) {
      // With a wall at 5 on a line of 9.49, the camera is wanted at 4.4. The first frame eases
      // from 9.49 and is then cut to 5, the wall's face; later frames ease from 5 to 4.4.
      const float wanted = clear < length ? std::max(clear - wallMargin, minDistance) : length;
      // The line may have become shorter since the last frame, so the old reach is held to its
      // length.
      float reach = reach_ >= 0.0f ? std::min(reach_, length) : length;
      // In quickly, out gently; never behind the wall's face.
      const float rate = wanted < reach ? 12.0f : 3.0f;
      reach += (wanted - reach) * platform::clamp01(rate * dt);
      reach = std::min(reach, std::max(clear, minDistance));
      // Easing only approaches the full length, so the last thousandth counts as arrived and ends
      // the pull-in; `pos` is then the unpulled spot.
      if (reach >= length - 1e-3f) {
        reach_ = -1.0f;
      } else {
        reach_ = reach;
        easedHeight_ = currentHeight;
        pos = look + dir * reach;
      }
    }
  } else {
    // On a line this short no wall is looked for, and an old pull-in must not carry over to a
    // later, longer line.
    reach_ = -1.0f;
  }
  self.setPosition(pos);
  self.lookAt(look);
  // Both calls need the position after the pull-in, since it sets the real viewing distance and
  // line of sight.
  frameTarget(glm::length(pos - look), dt);
  fadeOccluders(pos, look, dt);
}

namespace {

// Whether the segment from `a` to `b` passes through the box `lo`..`hi` (slabs).
bool segmentMeetsBox(const platform::Vec3& a, const platform::Vec3& b, const platform::Vec3& lo,
                     const platform::Vec3& hi) {
  // t0..t1 is the part of the segment inside all slabs so far, as fractions of its length. From x
  // = 0 to x = 10, a box spanning 4..6 leaves 0.4..0.6.
  float t0 = 0.0f, t1 = 1.0f;
  const platform::Vec3 d = b - a;
  for (int k = 0; k < 3; ++k) {
    // A segment parallel to this slab would divide by nearly zero; it either lies within the slab,
    // which sets no limit, or misses the box.
    if (std::abs(d[k]) < 1e-6f) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    float near = (lo[k] - a[k]) / d[k], far = (hi[k] - a[k]) / d[k];
    // Running in the negative direction, the segment meets `hi` first.
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void SmoothFollow::gatherProps() {
  engine().findObjectsOfType(found_);
  props_.clear();
  for (platform::ModelRenderer* r : found_) {
    // What has a collider is the cast's to keep out of; bodies are looked through.
    const platform::SceneObject& o = r->sceneObject();
    const bool canHide = !o.getComponentInParent<platform::Collider>() &&
                         !o.getComponentInParent<platform::Rigidbody>();
    // A renderer that cannot hide is kept only while it is still faded, so that fadeOccluders can
    // bring it back.
    if (!canHide && r->occlusionFade == 1.0f) continue;
    Prop p;
    p.renderer = r;
    p.canHide = canHide;
    props_.push_back(p);
  }
  // The list holds plain pointers to renderers, so fadeOccluders compares this version before it
  // follows them.
  propsVersion_ = engine().structureVersion();
  propsMade_ = true;
}

bool SmoothFollow::refreshBox(Prop& p) {
  platform::ModelRenderer& r = *p.renderer;
  const platform::Model* m = r.loadedModel();
  const std::uint32_t version = r.sceneObject().transform().worldVersion();
  if (p.boxed && version == p.worldVersion && m == p.model && r.center == p.center &&
      r.rotation == p.rotation && r.scale == p.scale)
    return m != nullptr;
  // The inputs are recorded before the null check, so a missing model is remembered too and a
  // later load shows up as a change.
  p.boxed = true;
  p.worldVersion = version;
  p.model = m;
  p.center = r.center;
  p.rotation = r.rotation;
  p.scale = r.scale;
  if (!m) return false;
  const auto [lo, hi] = m->restBounds();
  const glm::mat4 world = r.modelMatrix();
  // The box starts inside out, so the first corner sets both ends.
  p.lo = platform::Vec3(1e30f);
  p.hi = platform::Vec3(-1e30f);
  // The bits of `c` pick the corner: 5 takes hi.x, lo.y, hi.z. All eight are needed, because under
  // a rotation any of them can become an extreme.
  for (int c = 0; c < 8; ++c) {
    const platform::Vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y,
                                (c & 4) ? hi.z : lo.z);
    const platform::Vec3 w = platform::Vec3(world * glm::vec4(corner, 1.0f));
    p.lo = glm::min(p.lo, w);
    p.hi = glm::max(p.hi, w);
  }
  return true;
}

void SmoothFollow::fadeOccluders(const platform::Vec3& eye, const platform::Vec3& look, float dt) {
  // Only where models are read (the window): elsewhere there is no look to fade.
  if (!engine().hasAssetFactory(platform::AssetKind::Model)) return;
  if (!propsMade_ || propsVersion_ != engine().structureVersion()) gatherProps();
  const float k = platform::clamp01(occluderFadeRate * dt);
  const platform::Vec3 r(occluderRadius);
  for (Prop& p : props_) {
    // refreshBox must come before the segment test, which reads the box it updates; props that
    // cannot hide skip both.
    const bool inTheWay = p.canHide && occluderAlpha < 1.0f && refreshBox(p) &&
                          segmentMeetsBox(eye, look, p.lo - r, p.hi + r);
    platform::ModelRenderer& prop = *p.renderer;
    const float wanted = inTheWay ? occluderAlpha : 1.0f;
    if (prop.occlusionFade == wanted) continue;
    prop.occlusionFade += (wanted - prop.occlusionFade) * k;
    // Snapping the last hundredth lets the equality test above succeed, so a settled prop is
    // skipped.
    if (std::abs(prop.occlusionFade - wanted) < 0.01f) prop.occlusionFade = wanted;
  }
}

void SmoothFollow::frameTarget(float distanceToTarget, float dt) {
  if (frameHeight <= 0.0f) return;
  auto* camera = getComponent<platform::Camera>();
  if (!camera) return;
  // Read once, before the first write below; reading it later would take an already narrowed view
  // for the widest.
  if (widestFov_ < 0.0f) widestFov_ = camera->fieldOfView;
  // The angle that spans frameHeight at this distance: 16 units at 27.5 give about 32 degrees.
  // Close up the angle grows until widestFov_ caps it; the 0.01 floor avoids a zero distance.
  const float wanted = std::min(
      widestFov_,
      glm::degrees(2.0f * std::atan2(frameHeight * 0.5f, std::max(distanceToTarget, 0.01f))));
  camera->fieldOfView += (wanted - camera->fieldOfView) * platform::clamp01(heightDamping * dt);
}

float SmoothFollow::clearReach(const platform::Vec3& from, const platform::Vec3& dir,
                               float length) {
  auto* physics = engine().service<platform::Physics>();
  if (!physics) return length;
  platform::Vec3 origin = from;
  float travelled = 0.0f;
  // Bodies in the way (the player's own, cars driving past) are looked through.
  for (int pass = 0; pass < 4; ++pass) {
    // Each ray covers only what is left of the line. If all four passes meet moving bodies, the
    // line counts as clear.
    const auto hit = physics->raycast(origin, dir, length - travelled);
    if (!hit) return length;
    const platform::SceneObject* what = hit->object.get();
    const bool moving = hit->rigidbody.get() != nullptr || (what && what->tag == tags::Player);
    if (!moving) return travelled + hit->distance;
    // The next ray starts 0.05 past the hit so it does not meet the same surface again. A car at 2
    // and a wall 3 beyond the new start give 5.05.
    const float step = hit->distance + 0.05f;
    travelled += step;
    origin += dir * step;
    if (travelled >= length) return length;
  }
  return length;
}

void SmoothFollow::describe(platform::TypeInfo<SmoothFollow>& t) {
  // The easing state and the prop cache are not registered; they are built up while running.
  t.field("target", &SmoothFollow::target)
      .field("distance", &SmoothFollow::distance)
      .field("height", &SmoothFollow::height)
      .field("heightDamping", &SmoothFollow::heightDamping)
      .field("rotationDamping", &SmoothFollow::rotationDamping)
      .field("X", &SmoothFollow::X)
      .field("truck_camrotation", &SmoothFollow::truck_camrotation)
      .field("playercam", &SmoothFollow::playercam)
      .field("playercam1", &SmoothFollow::playercam1)
      .field("wallMargin", &SmoothFollow::wallMargin)
      .field("minDistance", &SmoothFollow::minDistance)
      .field("frameHeight", &SmoothFollow::frameHeight)
      .field("occluderAlpha", &SmoothFollow::occluderAlpha)
      .field("occluderFadeRate", &SmoothFollow::occluderFadeRate)
      .field("occluderRadius", &SmoothFollow::occluderRadius)
      .op("player_cams", &SmoothFollow::player_cams)
      .op("player_cams1", &SmoothFollow::player_cams1)
      .op("Truck_Cam_rotation", &SmoothFollow::Truck_Cam_rotation);
}

}  // namespace game
