/*
 * Converts between reflected field values and the text of scenario scripts. Each conversion
 * switches on the kind of the field: one describes a value, one compares it with an expectation,
 * and one builds a value from text. Comparison describes the actual value first, and for objects,
 * templates and assets it compares that description itself, so the words shown in messages are the
 * words a script writes. Bad text is reported through the return value and `why`, which leaves it
 * to the caller how the script ends.
 */
#include "platform/script/script_values.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/scene/engine.h"

namespace platform {

namespace {

// Default stream formatting keeps six significant digits, so 1234567 is shown as 1.23457e+06. Two
// floats can look the same in a message and still differ, which is why comparison works on the
// numbers.
std::string number(float f) {
  std::ostringstream s;
  s << f;
  return s.str();
}

// Runs of spaces produce no empty words, and only the space character separates. The results are
// views into `text`, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ')
      ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// The tolerance is absolute, so it does not grow with the size of the numbers. A NaN matches
// nothing, not even another NaN.
bool near(float a, float b) {
  return std::fabs(a - b) <= kScriptFloatTolerance;
}

// A value that holds no Object pointer and one that holds a null pointer both give null, and
// callers treat both as "absent".
const Object* objectOf(const Value& v) {
  auto o = v.as<Object*>();
  return o ? *o : nullptr;
}

// A component by its primary field, when its type has one.
const FieldDesc* primaryOf(const Component& c) {
  const TypeDesc* d = c.typeDesc();
  if (!d || d->primaryField.empty()) return nullptr;
  const FieldDesc* f = d->findField(d->primaryField);
  // An array is not used as the primary field, since a script that names just the component gives
  // no index to pick an element with.
  return f && !f->isArray ? f : nullptr;
}

}  // namespace

std::string describeScriptValue(const FieldDesc& f, const Value& actual) {
  switch (f.kind) {
    case FieldKind::Bool:
      return actual.as<bool>() && *actual.as<bool>() ? "true" : "false";
    case FieldKind::Int:
      return actual.as<int>() ? std::to_string(*actual.as<int>()) : actual.describe();
    case FieldKind::Float: {
      float x = 0;
      return actual.toFloat(x) ? number(x) : actual.describe();
    }
    case FieldKind::String:
      return actual.as<std::string>() ? quoteScriptText(*actual.as<std::string>())
                                      : actual.describe();
    case FieldKind::Vec3:
      if (auto v = actual.as<Vec3>()) return number(v->x) + " " + number(v->y) + " " + number(v->z);
      return actual.describe();
    case FieldKind::Enum: {
      const int i = actual.as<int>() ? *actual.as<int>() : 0;
      // A number without a name is shown as itself: with the names Idle and Run, 1 gives "Run" and
      // 5 gives "5".
      if (i >= 0 && static_cast<std::size_t>(i) < f.enumNames.size())
        return f.enumNames[static_cast<std::size_t>(i)];
      return std::to_string(i);
    }
    case FieldKind::Object:
    case FieldKind::Template: {
      auto o = dynamic_cast<const SceneObject*>(objectOf(actual));
      if (!o) return "absent";
      if (f.kind == FieldKind::Template) return o->name;
      return o->activeInHierarchy() ? "active" : "inactive";
    }
    case FieldKind::Component: {
      auto c = dynamic_cast<const Component*>(objectOf(actual));
      if (!c) return "absent";
      // A component with a primary field is described by that field's value, through a recursive
      // call with the primary field's kind. Without one, its enabled flag is shown. The const_cast
      // is there because instanceOf takes a mutable component; here it is just read.
      if (const FieldDesc* p = primaryOf(*c)) {
        Value v = p->get(instanceOf(*c->typeDesc(), const_cast<Component&>(*c)));
        return describeScriptValue(*p, v);
      }
      return c->enabled() ? "enabled" : "disabled";
    }
    case FieldKind::Sound:
    case FieldKind::Sprite: {
      auto a = dynamic_cast<const Asset*>(objectOf(actual));
      return a ? a->name : "absent";
    }
    case FieldKind::Binding:
      return "a binding";
  }
  return actual.describe();
}

ValueMatch compareScriptValue(const FieldDesc& f, const Value& actual, std::string_view expected,
                              std::string& got, std::string& why) {
  // Filled in before the expectation is examined, so `got` is set for a bad expectation too.
  // Several cases below also compare against it.
  got = describeScriptValue(f, actual);
  auto bad = [&](std::string w) {
    why = std::move(w);
    return ValueMatch::BadExpectation;
  };
  auto result = [](bool equal) { return equal ? ValueMatch::Equal : ValueMatch::Differ; };
  switch (f.kind) {
    case FieldKind::Bool: {
      auto e = parseScriptBool(expected);
      if (!e) return bad("a bool is true or false");
      return result(actual.as<bool>() && *actual.as<bool>() == *e);
    }
    case FieldKind::Int: {
      auto e = parseScriptInt(expected);
      if (!e) return bad("an int is a decimal integer");
      return result(actual.as<int>() && *actual.as<int>() == *e);
    }
    case FieldKind::Float: {
      auto e = parseScriptFloat(expected);
      float x = 0;
      if (!e) return bad("a float is a number");
      return result(actual.toFloat(x) && near(x, *e));
    }
    case FieldKind::String:
      // Compares the raw string, because `got` holds the quoted and escaped form.
      return result(actual.as<std::string>() && *actual.as<std::string>() == expected);
    case FieldKind::Vec3: {
      const auto w = words(expected);
      std::optional<float> c[3];
      // Numbers are parsed only when there are exactly three words, which keeps the index within
      // `c`. The entries otherwise stay empty, and the test below refuses them.
      if (w.size() == 3)
        for (int i = 0; i < 3; ++i)
          c[i] = parseScriptFloat(w[static_cast<std::size_t>(i)]);
      if (w.size() != 3 || !c[0] || !c[1] || !c[2]) return bad("a vector is three numbers");
      auto v = actual.as<Vec3>();
      return result(v && near(v->x, *c[0]) && near(v->y, *c[1]) && near(v->z, *c[2]));
    }
    case FieldKind::Enum: {
      int want = 0;
      // A number is tried before the names, and is not limited to the named values. Names must
      // match exactly, including case.
      if (auto i = parseScriptInt(expected)) {
        want = *i;
      } else {
        bool found = false;
        for (std::size_t i = 0; i < f.enumNames.size() && !found; ++i)
          if (f.enumNames[i] == expected) {
            want = static_cast<int>(i);
            found = true;
          }
        if (!found) return bad("'" + std::string(expected) + "' is not a value of the enumeration");
      }
      return result(actual.as<int>() && *actual.as<int>() == want);
    }
    case FieldKind::Object:
      if (expected != "active" && expected != "inactive" && expected != "absent")
        return bad("an object field is active, inactive or absent");
      // The description of an object is one of the three accepted words, so comparing text is
      // enough. The test above makes a misspelt word a bad expectation instead of a plain
      // difference.
      return result(got == expected);
    case FieldKind::Template:
    case FieldKind::Sound:
    case FieldKind::Sprite:
      // Names are not looked up here, so a name that belongs to nothing is reported as a
      // difference, not as a bad expectation.
      return result(got == expected);
    case FieldKind::Component: {
      auto c = dynamic_cast<const Component*>(objectOf(actual));
      // "absent" is settled before the primary field is consulted, so it asks about the reference
      // itself and is not read as a value of that field.
      if (expected == "absent") return result(c == nullptr);
      if (c) {
        if (const FieldDesc* p = primaryOf(*c)) {
          Value v = p->get(instanceOf(*c->typeDesc(), const_cast<Component&>(*c)));
          // The recursive call judges the expected text by the primary field's kind, so a
          // component whose primary field is an int is compared with a number. It also fills `got`
          // and `why`.
          return compareScriptValue(*p, v, expected, got, why);
        }
      }
      if (expected != "enabled" && expected != "disabled")
        return bad("a component field is enabled, disabled or absent");
      return result(got == expected);
    }
    case FieldKind::Binding:
      return bad("a binding cannot be compared");
  }
  return bad("unsupported field kind");
}

bool parseScriptValue(const FieldDesc& f, std::string_view text, const Engine& engine, Value& out,
                      std::string& why) {
  switch (f.kind) {
    case FieldKind::Bool:
      // The comma form stores the value and then returns true. `out` is assigned only on success,
      // here and in the other cases.
      if (auto b = parseScriptBool(text)) return out = Value(*b), true;
      why = "a bool is true or false";
      return false;
    case FieldKind::Int:
      if (auto i = parseScriptInt(text)) return out = Value(*i), true;
      why = "an int is a decimal integer";
      return false;
    case FieldKind::Float:
      if (auto x = parseScriptFloat(text)) return out = Value(*x), true;
      why = "a float is a number";
      return false;
    case FieldKind::String:
      out = Value(std::string(text));
      return true;
    case FieldKind::Vec3: {
      const auto w = words(text);
      std::optional<float> c[3];
      if (w.size() == 3)
        for (int i = 0; i < 3; ++i)
          c[i] = parseScriptFloat(w[static_cast<std::size_t>(i)]);
      if (w.size() != 3 || !c[0] || !c[1] || !c[2]) {
        why = "a vector is three numbers";
        return false;
      }
      out = Value(Vec3(*c[0], *c[1], *c[2]));
      return true;
    }
    case FieldKind::Enum: {
      // As in comparison, a number is stored without checking it against the names.
      if (auto i = parseScriptInt(text)) return out = Value(*i), true;
      for (std::size_t i = 0; i < f.enumNames.size(); ++i)
        if (f.enumNames[i] == text) return out = Value(static_cast<int>(i)), true;
      why = "'" + std::string(text) + "' is not a value of the enumeration";
      return false;
    }
    case FieldKind::Object:
    case FieldKind::Template:
    case FieldKind::Component: {
      // The cast makes the value hold an Object pointer, the type objectOf asks for. The pointers
      // stored below are cast for the same reason.
      if (text == "absent") return out = Value(static_cast<Object*>(nullptr)), true;
      SceneObject* o = findScriptObject(engine, text);
      if (!o) {
        why = "unknown path '" + std::string(text) + "'";
        return false;
      }
      if (f.kind != FieldKind::Component) return out = Value(static_cast<Object*>(o)), true;
      // The first component the field accepts wins, in the object's own order. A field without an
      // `accepts` test takes none, so the lookup ends in the message below.
      for (const auto& c : o->components())
        if (f.accepts && f.accepts(*c)) return out = Value(static_cast<Object*>(c.get())), true;
      why = "'" + o->path() + "' has no component that fits the field";
      return false;
    }
    case FieldKind::Sound:
    case FieldKind::Sprite: {
      if (text == "absent") return out = Value(static_cast<Object*>(nullptr)), true;
      // The asset kind goes into the lookup, so a name given for a sound field is searched for as
      // a sound and not as a sprite.
      const AssetKind k = f.kind == FieldKind::Sound ? AssetKind::Sound : AssetKind::Sprite;
      if (Asset* a = engine.findAsset(text, k)) return out = Value(static_cast<Object*>(a)), true;
      why = "unknown " + std::string(fieldKindName(f.kind)) + " '" + std::string(text) + "'";
      return false;
    }
    case FieldKind::Binding:
      why = "a binding cannot be set from a script";
      return false;
  }
  why = "unsupported field kind";
  return false;
}

SceneObject* findScriptObject(const Engine& engine, std::string_view nameOrPath) {
  // Without this test an empty argument would match an object that has an empty name.
  if (nameOrPath.empty()) return nullptr;
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  SceneObject* found = nullptr;
  engine.forEachObject(
      [&](SceneObject& o) {
        // A slash in the argument switches to comparing whole paths; otherwise only the object's
        // own name counts. Returning false once something is found ends the walk, so the first
        // match wins.
        if (isPath ? o.path() == nameOrPath : o.name == nameOrPath) found = &o;
        return found == nullptr;
      },
      true);
  return found;
}

// Escapes exactly the two characters that splitLine unescapes inside quotes, so quoted one-line
// text from a message can be pasted into a script as an argument. The text a"b comes out as
// "a\"b".
std::string quoteScriptText(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// Adds a plain "s" for every count but 1, zero included ("0 scenes"), so it suits only words with
// a regular plural.
std::string pluralOf(long n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string clipScriptMessage(std::string_view message) {
  if (message.size() <= kMaxScriptMessage) return std::string(message);
  // The limit applies to the kept text alone; the note with the full length is added on top, so
  // the result can be longer than kMaxScriptMessage.
  return std::string(message.substr(0, kMaxScriptMessage)) + "... (" +
         std::to_string(message.size()) + " characters)";
}

std::optional<float> parseScriptSeconds(std::string_view text) {
  const auto s = parseScriptFloat(text);
  // Both ends of the range are accepted. Text that is not a number and a number out of range give
  // the same empty result, so a caller's message has to cover both.
  if (!s || *s < 0.0f || *s > kMaxScriptSeconds) return std::nullopt;
  return s;
}

}  // namespace platform
