// Scenario scripts: arbitrary text through the parser and, when it parses, the runner, on
// the shipped scenes. A script is rejected or run; it never crashes the runner.
//
// A well-formed script may ask for an hour of frames; so that each input runs quickly, lines
// that would run more than a few seconds of frames are left out of the run (they were parsed).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "platform/reflect/op_args.h"
#include "platform/scenefile/scene_file.h"
#include "platform/script/scenario_runner.h"

namespace {

bool quick(const platform::ScriptCommand& c) {
  if (c.name == "frames") return platform::parseScriptInt(c.args[0]).value_or(0) <= 300;
  const std::size_t at = c.name == "stick" ? 3 : c.name == "hold" ? 1 : 0;
  if (c.name == "wait" || c.name == "stick" || c.name == "hold")
    return platform::parseScriptFloat(c.args[at]).value_or(0.0f) <= 5.0f;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::SceneFileSource source(fuzzhost::sourceDir() / "assets" / "scenes");
  auto& h = fuzzhost::host();
  h.reset();
  std::vector<platform::SceneError> errors;
  platform::installSceneFiles(*h.engine, source, errors);
  platform::ScenarioRunner runner(*h.engine, 1.0 / 30.0);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::ScriptCommand> commands;
  std::string error;
  if (!runner.parse(text, "fuzz.rcs", commands, error)) return 0;
  std::string kept;
  std::size_t pos = 0;
  int line = 0;
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::string one = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    ++line;
    bool keep = true;
    for (const auto& c : commands)
      if (c.line == line) keep = quick(c);
    if (keep) kept += one + "\n";
  }
  std::string message;
  runner.run(kept, "fuzz.rcs", message);
  return 0;
}
