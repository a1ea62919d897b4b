#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/type_info.h"
#include "platform/reflect/value.h"

namespace platform {

// The one conversion of operation arguments, shared by scene-file click bindings (typed JSON
// values), scenario scripts and command lines (text). Object arguments are resolved by the
// caller (a reference in a scene file, an object path in a script) and only checked here.

/// A whole decimal integer ("-12", "+3"), or nullopt.
std::optional<int> parseScriptInt(std::string_view text);
/// A finite decimal number ("0.5", "-3", "1e-3"), or nullopt; infinities and NaN are refused.
std::optional<float> parseScriptFloat(std::string_view text);
/// "true" or "false", or nullopt.
std::optional<bool> parseScriptBool(std::string_view text);

/// What an argument of `kind` must be, for messages: "an integer", "a number", …
const char* argKindText(ArgKind kind);

/// The argument of an operation taking `kind`, from text; for ArgKind::None the text must be
/// empty, for ArgKind::Object the caller resolves the object. False with `why` ("expected an
/// integer, got 'x'") when the text does not fit.
bool opArgFromText(ArgKind kind, std::string_view text, Value& out, std::string& why);

/// The argument of an operation taking `kind`, from a typed value (a scene file's scalar): an
/// integer for Int, any number for Float, a bool for Bool, a string for String, an object (or
/// null for absent) for Object. False when the value has another kind.
bool opArgFromValue(ArgKind kind, const Value& given, Value& out);

}  // namespace platform
