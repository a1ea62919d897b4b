#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Kinds of animation-controller parameters.
enum class AnimParamKind { Bool, Float, Int, Trigger };

/// Readable name of a parameter kind ("bool", "float", "int", "trigger").
std::string_view animParamKindName(AnimParamKind kind);

/// An animation controller: named bool, float, int and trigger parameters that
/// game code sets and the animation reads. A parameter comes into being with its
/// first set, which also fixes its kind; a set of another kind under the same
/// name is an error (logged) and changes nothing. Reads of a name never set give
/// the kind's default (false, 0). Triggers stay set until reset, as no state
/// machine here consumes them; `triggerCount` tells how often one was set.
class Animator : public Component {
 public:
  /// A controller without parameters at speed 1.
  Animator() = default;
  /// Copies the settings (speed); parameter values are run-time state and start empty.
  Animator(const Animator& o) : Component(o), speed(o.speed) {}

  /// Playback speed factor of the controller (1 = normal).
  float speed = 1.0f;

  /// Sets a bool parameter.
  void setBool(std::string_view name, bool value);
  /// A bool parameter; false when unknown.
  bool getBool(std::string_view name) const;
  /// Sets a float parameter.
  void setFloat(std::string_view name, float value);
  /// A float parameter; 0 when unknown.
  float getFloat(std::string_view name) const;
  /// Sets an int parameter.
  void setInteger(std::string_view name, int value);
  /// An int parameter; 0 when unknown.
  int getInteger(std::string_view name) const;
  /// Sets a trigger; it stays set until resetTrigger.
  void setTrigger(std::string_view name);
  /// Clears a trigger.
  void resetTrigger(std::string_view name);
  /// True while a trigger is set; false when unknown.
  bool isTriggerSet(std::string_view name) const;
  /// Times setTrigger was called for `name` since creation.
  int triggerCount(std::string_view name) const;

  /// True when a parameter of that name exists (of any kind).
  bool hasParameter(std::string_view name) const { return find(name) != nullptr; }
  /// Kind of an existing parameter; Bool for an unknown name (check hasParameter).
  AnimParamKind parameterKind(std::string_view name) const;
  /// Number of parameters set so far.
  std::size_t parameterCount() const { return params_.size(); }

  /// Registers speed and the operations setTrigger and resetTrigger (string argument).
  static void describe(TypeInfo<Animator>& t);

 private:
  struct Param {
    std::string name;
    AnimParamKind kind = AnimParamKind::Bool;
    bool b = false;
    float f = 0.0f;
    int i = 0;
    int fired = 0;
  };
  const Param* find(std::string_view name) const;
  // Null (and an error logged) when `name` exists with another kind.
  Param* slot(std::string_view name, AnimParamKind kind);
  // Op adapters: registered operations take std::string.
  void setTriggerOp(std::string name) { setTrigger(name); }
  void resetTriggerOp(std::string name) { resetTrigger(name); }

  // Controllers hold a handful of parameters: a linear search beats a map here.
  std::vector<Param> params_;
};

/// Registers the animation component types ("Animator", "ModelAnimator").
void registerAnimTypes(TypeRegistry& registry);

}  // namespace platform
