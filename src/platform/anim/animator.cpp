/*
 * Keeps named, typed parameters in a flat list. The setters go through slot, which finds or
 * creates a parameter and refuses a kind other than the one it was created with. The getters go
 * through find and fall back to a default, without logging, for unknown names and for names of
 * another kind. Triggers reuse the bool value and add a counter that a reset leaves alone.
 */
#include "platform/anim/animator.h"

#include "platform/anim/model_animator.h"
#include "platform/scene/engine.h"

namespace platform {

std::string_view animParamKindName(AnimParamKind kind) {
  switch (kind) {
    case AnimParamKind::Bool:
      return "bool";
    case AnimParamKind::Float:
      return "float";
    case AnimParamKind::Int:
      return "int";
    case AnimParamKind::Trigger:
      return "trigger";
  }
  // Reached when the value matches no enumerator, as after a cast from an integer.
  return "?";
}

const Animator::Param* Animator::find(std::string_view name) const {
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// The returned pointer holds until the next parameter is created, since growing the vector may
// move its elements; the setters use it at once and do not keep it.
Animator::Param* Animator::slot(std::string_view name, AnimParamKind kind) {
  for (Param& p : params_) {
    if (p.name != name) continue;
    if (p.kind == kind) return &p;
    // A mismatch is a bug in the caller; say so where it can be found.
    const std::string where = attached() ? "'" + sceneObject().path() + "'" : "a detached object";
    const std::string text = "Animator on " + where + ": parameter '" + std::string(name) +
                             "' is a " + std::string(animParamKindName(p.kind)) + ", not a " +
                             std::string(animParamKindName(kind));
    // The log is reached through the engine, so a detached animator skips the message but still
    // refuses the set.
    if (attached()) engine().log().error(text);
    return nullptr;
  }
  Param& p = params_.emplace_back();
  p.name = std::string(name);
  p.kind = kind;
  return &p;
}

void Animator::setBool(std::string_view name, bool value) {
  if (Param* p = slot(name, AnimParamKind::Bool)) p->b = value;
}

bool Animator::getBool(std::string_view name) const {
  const Param* p = find(name);
  // The kind is checked too: after setFloat("x", 1) a getBool("x") gives false.
  return p && p->kind == AnimParamKind::Bool && p->b;
}

void Animator::setFloat(std::string_view name, float value) {
  if (Param* p = slot(name, AnimParamKind::Float)) p->f = value;
}

float Animator::getFloat(std::string_view name) const {
  const Param* p = find(name);
  return p && p->kind == AnimParamKind::Float ? p->f : 0.0f;
}

void Animator::setInteger(std::string_view name, int value) {
  if (Param* p = slot(name, AnimParamKind::Int)) p->i = value;
}

int Animator::getInteger(std::string_view name) const {
  const Param* p = find(name);
  return p && p->kind == AnimParamKind::Int ? p->i : 0;
}

void Animator::setTrigger(std::string_view name) {
  if (Param* p = slot(name, AnimParamKind::Trigger)) {
    p->b = true;
    // Counts calls, not changes: two sets without a reset between them leave the trigger set and
    // the count at 2.
    ++p->fired;
  }
}

void Animator::resetTrigger(std::string_view name) {
  // Resetting an unknown name creates the parameter unset, which fixes its kind as a trigger and
  // makes hasParameter true.
  if (Param* p = slot(name, AnimParamKind::Trigger)) p->b = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
  const Param* p = find(name);
  return p && p->kind == AnimParamKind::Trigger && p->b;
}

int Animator::triggerCount(std::string_view name) const {
  const Param* p = find(name);
  return p && p->kind == AnimParamKind::Trigger ? p->fired : 0;
}

AnimParamKind Animator::parameterKind(std::string_view name) const {
  const Param* p = find(name);
  return p ? p->kind : AnimParamKind::Bool;
}

void Animator::describe(TypeInfo<Animator>& t) {
  t.field("speed", &Animator::speed)
      .op("setTrigger", &Animator::setTriggerOp)
      .op("resetTrigger", &Animator::resetTriggerOp);
}

void registerAnimTypes(TypeRegistry& registry) {
  registry.add<Animator>("Animator");
  registry.add<ModelAnimator>("ModelAnimator");
}

}  // namespace platform
