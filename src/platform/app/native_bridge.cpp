/*
 * Keeps native classes by name and runs their members through stored callables. registerClass
 * makes or finds an entry and returns a builder that fills it; static calls then go through the
 * handle from findClass, while callMethod finds the class by the name the object carries. Members
 * are looked up by name and argument count together, and a failed lookup throws NativeBridgeError.
 */
#include "platform/app/native_bridge.h"

#include <exception>

namespace platform {

namespace {

// Gives, for example, "'Foo.show' taking 1 argument"; the count is part of the text because it is
// part of the lookup.
std::string memberText(const std::string& className, std::string_view member, std::size_t args) {
  return "'" + className + "." + std::string(member) + "' taking " + std::to_string(args) +
         (args == 1 ? " argument" : " arguments");
}

// Runs a stand-in's callable; what it throws reaches the caller as a bridge
// error that names the member, as a native exception would.
template <class Fn>
auto guarded(const std::string& className, std::string_view member, Fn&& fn) {
  try {
    return fn();
  } catch (const NativeBridgeError&) {
    // Passed on as it is, so a bridge call nested in a callable keeps its own message and is not
    // wrapped twice.
    throw;
  } catch (const std::exception& e) {
    throw NativeBridgeError("native call '" + className + "." + std::string(member) +
                            "' failed: " + e.what());
  }
}

}  // namespace

NativeClassBuilder& NativeClassBuilder::staticMethod(std::string name, std::size_t argCount,
                                                     NativeStaticMethod fn) {
  // The count in the key lets "show" with one argument and "show" with two stand side by side.
  info_->statics[{std::move(name), argCount}] = std::move(fn);
  return *this;
}

NativeClassBuilder& NativeClassBuilder::method(std::string name, std::size_t argCount,
                                               NativeMethod fn) {
  info_->methods[{std::move(name), argCount}] = std::move(fn);
  return *this;
}

NativeObject NativeClass::callStatic(std::string_view method, const NativeArgs& args) const {
  auto it = info_->statics.find(std::pair<std::string, std::size_t>(method, args.size()));
  // An empty callable counts as missing; calling it would throw std::bad_function_call instead.
  if (it == info_->statics.end() || !it->second)
    throw NativeBridgeError("native class '" + info_->name + "' has no static method " +
                            memberText(info_->name, method, args.size()));
  return guarded(info_->name, method, [&] { return it->second(args); });
}

NativeClassBuilder NativeBridge::registerClass(std::string fullName) {
  // The map copies the name as its key, so the parameter can still be moved into the entry below.
  // A new name starts with a null slot.
  auto& slot = classes_[fullName];
  if (!slot) {
    slot = std::make_shared<NativeClassInfo>();
    slot->name = std::move(fullName);
  }
  // The builder holds a plain pointer to the entry, so it must not be used once the class is gone.
  return NativeClassBuilder(*slot);
}

bool NativeBridge::hasClass(std::string_view fullName) const {
  return classes_.find(fullName) != classes_.end();
}

NativeClass NativeBridge::findClass(std::string_view fullName) const {
  auto it = classes_.find(fullName);
  if (it == classes_.end())
    throw NativeBridgeError("native class '" + std::string(fullName) + "' not found");
  // The handle shares ownership of the entry: it stays valid without the bridge and sees members
  // registered later.
  return NativeClass(it->second);
}

void NativeBridge::callMethod(const NativeObject& object, std::string_view method,
                              const NativeArgs& args) const {
  if (!object)
    throw NativeBridgeError("native method '" + std::string(method) + "' called on a null object");
  // The name given to NativeObject::wrap must therefore be registered in this same bridge.
  auto cls = classes_.find(object.className());
  if (cls == classes_.end())
    throw NativeBridgeError("native class '" + object.className() + "' of the object not found");
  const NativeClassInfo& info = *cls->second;
  auto it = info.methods.find(std::pair<std::string, std::size_t>(method, args.size()));
  if (it == info.methods.end() || !it->second)
    throw NativeBridgeError("native class '" + info.name + "' has no method " +
                            memberText(info.name, method, args.size()));
  guarded(info.name, method, [&] { it->second(object, args); });
}

}  // namespace platform
