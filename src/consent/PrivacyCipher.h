#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The enciphered privacy text's format: Base64 text that decodes to a 32-byte
// salt, a 32-byte initialisation vector and the cipher text. The key is 32 bytes
// of PBKDF2-HMAC-SHA1 over the pass phrase and the salt, 1000 iterations; the
// cipher is 256-bit-block Rijndael in CBC mode with PKCS#7 padding; the plain
// text is UTF-8.
//
// Error texts say what is wrong with the file and never quote the pass phrase,
// the key or any deciphered byte.
class PrivacyCipher {
 public:
  static constexpr std::size_t kSaltBytes = 32;
  static constexpr std::size_t kIvBytes = 32;
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kBlockBytes = 32;
  static constexpr int kIterations = 1000;

  // Base64 of `bytes`, one line, no line breaks.
  static std::string base64Encode(std::span<const std::uint8_t> bytes);
  // The bytes of Base64 `text`; line breaks and other white space are allowed
  // anywhere, "=" padding only at the end. Nullopt with `error` set otherwise.
  static std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text,
                                                               std::string& error);

  // PBKDF2 with HMAC-SHA1 (RFC 2898) into `out`.
  static void pbkdf2Sha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                         int iterations, std::span<std::uint8_t> out);

  // The file's text for `plain` under `passphrase`, with the given salt and IV.
  static std::string seal(std::string_view plain, std::string_view passphrase,
                          std::span<const std::uint8_t, kSaltBytes> salt,
                          std::span<const std::uint8_t, kIvBytes> iv);
  // The plain text of a file's text. Nullopt with `error` set when it is not
  // Base64, too short, not whole blocks, badly padded (a wrong pass phrase, as
  // a rule) or not UTF-8.
  static std::optional<std::string> open(std::string_view fileText, std::string_view passphrase,
                                         std::string& error);

  // True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
  static bool isUtf8(std::string_view bytes);
};

}  // namespace game
