// The privacy text: Base64, then the key from the pass phrase, then the 256-bit-block cipher
// and its padding, then the UTF-8 check. The first byte picks the way in: the bytes as the
// file's text (seeded with the shipped file, so mutations reach every stage), or the bytes
// as the decoded payload (salt, IV, cipher text), which skips Base64 and goes straight at the
// cipher and its padding. Either way the result is a text or an error, never a crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "consent/AGameUtils.h"
#include "consent/PrivacyCipher.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string phrase = [] {
    platform::Log log;
    log.setSink({});
    return game::PrivacyPassPhrase::load(fuzzhost::sourceDir() / "assets" / "config",
                                         std::nullopt, log);
  }();
  if (size == 0) return 0;
  std::string error;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] & 1) {
    game::PrivacyCipher::open(game::PrivacyCipher::base64Encode(rest), phrase, error);
  } else {
    game::PrivacyCipher::open(
        std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()), phrase, error);
  }
  return 0;
}
