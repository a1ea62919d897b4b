#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/op_args.h"
#include "platform/reflect/type_info.h"

namespace platform {

class Engine;
class SceneObject;

/// `s` in double quotes, with " and \\ escaped: how messages show a text.
std::string quoteScriptText(std::string_view s);
/// The longest wait a script line may ask for (wait, hold, stick): an hour, in seconds.
inline constexpr float kMaxScriptSeconds = 3600.0f;
/// The most frames one `frames` line may run.
inline constexpr int kMaxScriptFrames = 10'000'000;
/// A count of seconds a script line may wait: finite, 0 to kMaxScriptSeconds; else nullopt.
std::optional<float> parseScriptSeconds(std::string_view text);

/// Characters of a message a script error shows at the most.
inline constexpr std::size_t kMaxScriptMessage = 200;
/// `message` cut to kMaxScriptMessage characters, saying how long it was: an error quoting a
/// 10 MB line shows its start.
std::string clipScriptMessage(std::string_view message);

/// "1 scene", "2 scenes": a count and its noun.
std::string pluralOf(long n, const char* word);

/// Tolerance of float comparisons in scenario scripts.
inline constexpr float kScriptFloatTolerance = 1e-4f;

/// How an expected value compared with the actual one.
enum class ValueMatch { Equal, Differ, BadExpectation };

/// Compares one value of field `f` (one element for arrays) with the expected text of a
/// script, by the script's rules: integers in decimal, floats within kScriptFloatTolerance,
/// true/false, strings exactly, a vector as three numbers, an enumeration by name or number,
/// an object as active/inactive/absent, a component as enabled/disabled/absent (or, for a type
/// with a primary field such as a label's text, by that field's value), a sound or sprite by
/// name. `got` receives the actual value as a script would write it; `why` says what is wrong
/// with an expectation that cannot apply to the field.
ValueMatch compareScriptValue(const FieldDesc& f, const Value& actual, std::string_view expected,
                              std::string& got, std::string& why);

/// The actual value as compareScriptValue describes it.
std::string describeScriptValue(const FieldDesc& f, const Value& actual);

/// Parses a script value for a field of `f`'s kind (one element for arrays): numbers,
/// true/false, strings as given, three numbers for a vector, an enumeration name or number,
/// an object path (or "absent") for objects, and for components an object path whose first
/// fitting component is taken. False with `why` when the text does not fit.
bool parseScriptValue(const FieldDesc& f, std::string_view text, const Engine& engine, Value& out,
                      std::string& why);

/// The first object in scene order, inactive ones included, named `nameOrPath` or at that
/// path from a root; null when there is none.
SceneObject* findScriptObject(const Engine& engine, std::string_view nameOrPath);

}  // namespace platform
