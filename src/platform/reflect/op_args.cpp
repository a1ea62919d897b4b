/*
 * Turns an operation's argument, written as text or held in a Value, into a Value of the kind the
 * operation expects. The text route goes through strict parsers that give nothing unless the whole
 * text fits; the Value route checks the type already held. Both report a mismatch by returning
 * false with the output untouched, and only the text route also gives a reason.
 */
#include "platform/reflect/op_args.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

// from_chars does not take a leading '+'; scripts may write one.
template <class T>
bool fromChars(std::string_view text, T& v) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;
  auto [p, ec] = std::from_chars(begin, end, v);
  // Trailing characters refuse the text, so "12x" and "12 " both fail; an int out of range fails
  // through ec.
  return ec == std::errc() && p == end;
}

}  // namespace

std::optional<int> parseScriptInt(std::string_view text) {
  int v = 0;
  if (!fromChars(text, v)) return std::nullopt;
  return v;
}

std::optional<float> parseScriptFloat(std::string_view text) {
  // Parsed as double, then narrowed: "1e39" is finite here but infinite as a float, so it is
  // refused, as are "inf" and "nan".
  double v = 0;
  if (!fromChars(text, v) || !std::isfinite(v) || !std::isfinite(static_cast<float>(v)))
    return std::nullopt;
  return static_cast<float>(v);
}

std::optional<bool> parseScriptBool(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

const char* argKindText(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an integer";
    case ArgKind::Float:
      return "a number";
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "an object";
  }
  return "?";
}

bool opArgFromText(ArgKind kind, std::string_view text, Value& out, std::string& why) {
  auto bad = [&] {
    why = std::string("expected ") + argKindText(kind) + ", got '" + std::string(text) + "'";
    return false;
  };
  switch (kind) {
    case ArgKind::None:
      if (!text.empty()) return bad();
      out = Value();
      return true;
    case ArgKind::Int:
      // The comma operator stores the value first, then returns true.
      if (auto i = parseScriptInt(text)) return out = Value(*i), true;
      return bad();
    case ArgKind::Float:
      if (auto f = parseScriptFloat(text)) return out = Value(*f), true;
      return bad();
    case ArgKind::Bool:
      if (auto b = parseScriptBool(text)) return out = Value(*b), true;
      return bad();
    case ArgKind::String:
      out = Value(std::string(text));
      return true;
    case ArgKind::Object:
      why = "an object argument is resolved by its caller";
      return false;
  }
  // Reached only by a kind outside the enumerators.
  return bad();
}

bool opArgFromValue(ArgKind kind, const Value& given, Value& out) {
  switch (kind) {
    case ArgKind::None:
      if (!given.empty()) return false;
      out = Value();
      return true;
    case ArgKind::Int:
      if (!given.is<int>()) return false;
      break;
    case ArgKind::Float: {
      float f = 0;
      if (!given.toFloat(f)) return false;
      // The result holds a float whatever type toFloat accepted.
      out = Value(f);
      return true;
    }
    case ArgKind::Bool:
      if (!given.is<bool>()) return false;
      break;
    case ArgKind::String:
      if (!given.is<std::string>()) return false;
      break;
    case ArgKind::Object:
      if (!given.is<Object*>()) return false;
      break;
  }
  // Only kinds whose exact type matched get here, so the value is copied unconverted.
  out = given;
  return true;
}

}  // namespace platform
