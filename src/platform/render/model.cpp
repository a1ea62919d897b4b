/*
 * Answers questions about a loaded model: lookups by name, triangle count, node matrices and the
 * box at rest. nodeMatrices does the central work, joining each node's local pose to its parent's
 * finished matrix in a single pass, and restBounds runs it on the rest pose.
 */
#include "platform/render/model.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

glm::mat4 NodePose::matrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

void Model::takeContent(Model&& other) {
  primitives = std::move(other.primitives);
  materials = std::move(other.materials);
  images = std::move(other.images);
  nodes = std::move(other.nodes);
  clips = std::move(other.clips);
  // The cached box belongs to the old meshes; without this restBounds would keep returning it.
  restBounds_.reset();
}

const AnimationClip* Model::clip(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

int Model::nodeIndex(std::string_view name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

std::size_t Model::triangleCount() const {
  std::size_t n = 0;
  // Counted per node, so a primitive of 100 triangles placed at two nodes adds 200.
  for (const ModelNode& node : nodes)
    for (int p : node.primitives)
      n += primitives[static_cast<std::size_t>(p)].mesh.indices.size() / 3;
  return n;
}

std::vector<NodePose> Model::restPose() const {
  std::vector<NodePose> pose;
  pose.reserve(nodes.size());
  for (const ModelNode& n : nodes)
    pose.push_back(n.rest);
  return pose;
}

void Model::nodeMatrices(std::span<const NodePose> pose, std::vector<glm::mat4>& out) const {
  out.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // A pose shorter than the node list is accepted: the nodes past its end stay at rest.
    const NodePose& p = i < pose.size() ? pose[i] : nodes[i].rest;
    const glm::mat4 local = p.matrix();
    // Parents come first, so theirs is already worked out.
    const int parent = nodes[i].parent;
    out[i] = parent >= 0 ? out[static_cast<std::size_t>(parent)] * local : local;
  }
}

std::pair<Vec3, Vec3> Model::restBounds() const {
  if (restBounds_) return *restBounds_;
  std::vector<glm::mat4> at;
  nodeMatrices(restPose(), at);
  Vec3 lo(0.0f), hi(0.0f);
  bool any = false;
  for (std::size_t n = 0; n < nodes.size(); ++n)
    for (int p : nodes[n].primitives)
      for (const MeshVertex& v : primitives[static_cast<std::size_t>(p)].mesh.vertices) {
        const Vec3 w = Vec3(at[n] * glm::vec4(v.position, 1.0f));
        // The first vertex replaces the zeros, so the origin is not pulled into a box that lies
        // away from it. A model without vertices gets a box of zero size at the origin.
        lo = any ? glm::min(lo, w) : w;
        hi = any ? glm::max(hi, w) : w;
        any = true;
      }
  restBounds_ = std::pair{lo, hi};
  return *restBounds_;
}

}  // namespace platform
