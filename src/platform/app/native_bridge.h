#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/errors.h"

namespace platform {

/// A class or member the native side does not have, or a failure inside a
/// native call; the message names the class and the member.
class NativeBridgeError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

/// The string arguments of a native call, in order.
using NativeArgs = std::vector<std::string>;

/// A reference to an object on the native side; on desktop, the C++ object of a
/// stand-in class. Copies refer to the same object.
class NativeObject {
 public:
  /// A null reference.
  NativeObject() = default;
  /// A reference to `state`, an object of the native class `className`.
  template <class T>
  static NativeObject wrap(std::string className, std::shared_ptr<T> state) {
    NativeObject o;
    o.className_ = std::move(className);
    o.type_ = typeid(T);
    o.state_ = std::move(state);
    return o;
  }

  /// Full name of the object's class ("" for a null reference).
  const std::string& className() const { return className_; }
  /// True unless null.
  explicit operator bool() const { return state_ != nullptr; }
  /// The stand-in object as T, or null when it is null or of another type.
  template <class T>
  T* as() const {
    return type_ == std::type_index(typeid(T)) ? static_cast<T*>(state_.get()) : nullptr;
  }

 private:
  std::string className_;
  std::shared_ptr<void> state_;
  std::type_index type_ = typeid(void);
};

/// A static method of a stand-in class: string arguments in, an object (or a
/// null reference) out.
using NativeStaticMethod = std::function<NativeObject(const NativeArgs&)>;
/// An instance method of a stand-in class, called on one of its objects.
using NativeMethod = std::function<void(const NativeObject& self, const NativeArgs&)>;

/// The members of one native class. Members are told apart by name and number
/// of arguments, as native method signatures are.
struct NativeClassInfo {
  /// Full class name ("com.example.Foo").
  std::string name;
  /// Static methods by (name, argument count).
  std::map<std::pair<std::string, std::size_t>, NativeStaticMethod, std::less<>> statics;
  /// Instance methods by (name, argument count).
  std::map<std::pair<std::string, std::size_t>, NativeMethod, std::less<>> methods;
};

/// Registers the members of one stand-in class.
class NativeClassBuilder {
 public:
  /// Adds members to `info`.
  explicit NativeClassBuilder(NativeClassInfo& info) : info_(&info) {}
  /// Adds (or replaces) static method `name` taking `argCount` strings.
  NativeClassBuilder& staticMethod(std::string name, std::size_t argCount, NativeStaticMethod fn);
  /// Adds (or replaces) instance method `name` taking `argCount` strings.
  NativeClassBuilder& method(std::string name, std::size_t argCount, NativeMethod fn);

 private:
  NativeClassInfo* info_;
};

/// A native class found by the bridge, by which its static methods are called.
class NativeClass {
 public:
  /// Full name of the class.
  const std::string& name() const { return info_->name; }
  /// Calls static method `method` with `args`; throws NativeBridgeError when the
  /// class has no such method for that many arguments or the call fails.
  NativeObject callStatic(std::string_view method, const NativeArgs& args = {}) const;

 private:
  friend class NativeBridge;
  explicit NativeClass(std::shared_ptr<const NativeClassInfo> info) : info_(std::move(info)) {}
  std::shared_ptr<const NativeClassInfo> info_;
};

/// The bridge to the phone's native classes: find a class by its full name, call
/// its static methods, call instance methods with string arguments. Calls are
/// synchronous, on the caller's thread. On desktop the classes are stand-ins
/// registered here as C++ callables (the packages register theirs at start-up).
class NativeBridge {
 public:
  /// Registers stand-in class `fullName` ("com.example.Foo"), or extends it
  /// when already registered.
  NativeClassBuilder registerClass(std::string fullName);
  /// True when class `fullName` is known.
  bool hasClass(std::string_view fullName) const;
  /// The class `fullName`; throws NativeBridgeError when there is none.
  NativeClass findClass(std::string_view fullName) const;
  /// Calls instance method `method` of `object`'s class on it; throws
  /// NativeBridgeError for a null object, an unknown class or method, or a
  /// failure inside the call.
  void callMethod(const NativeObject& object, std::string_view method,
                  const NativeArgs& args = {}) const;

 private:
  std::map<std::string, std::shared_ptr<NativeClassInfo>, std::less<>> classes_;
};

}  // namespace platform
