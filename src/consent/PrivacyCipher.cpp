/*
 * Turns text into Base64 cipher text and back. Sealing derives a key from the pass phrase and
 * salt, pads the text, enciphers it with Rijndael256 and encodes salt, IV and cipher text
 * together. Opening goes the other way inside one string buffer, with size checks before
 * deciphering and padding and UTF-8 checks after it, and yields no text if a check fails. No state
 * is kept between calls; the derived key lives in a local that is wiped when it goes out of scope.
 */
#include "consent/PrivacyCipher.h"

#include <array>
#include <cstring>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "consent/Rijndael256.h"

namespace game {

namespace {

// Wipes a buffer of secrets when it goes.
template <std::size_t N>
struct SecretBytes {
  std::array<std::uint8_t, N> bytes{};
  // OPENSSL_cleanse rather than memset, which an optimiser may drop for a buffer about to die.
  ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Character classes for Base64 text.
enum : std::uint8_t { kAlphabet = 0, kSpace = 1, kPad = 2, kOther = 4 };

constexpr std::array<std::uint8_t, 256> makeClasses() {
  std::array<std::uint8_t, 256> t{};
  // Bytes not named below stay kOther, so '-', '_' and values from 128 up are rejected.
  for (auto& c : t)
    c = kOther;
  for (int c = 'A'; c <= 'Z'; ++c)
    t[c] = kAlphabet;
  for (int c = 'a'; c <= 'z'; ++c)
    t[c] = kAlphabet;
  for (int c = '0'; c <= '9'; ++c)
    t[c] = kAlphabet;
  t['+'] = t['/'] = kAlphabet;
  t[' '] = t['\n'] = t['\r'] = t['\t'] = kSpace;
  t['='] = kPad;
  return t;
}
constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

// Decodes Base64 `text` into `out`. EVP_DecodeBlock neither skips white space nor
// reports padding, so both are handled here. Text that is one run of the alphabet,
// followed by its padding and white space (a file written on one line), is decoded
// where it lies; anything else has its white space squeezed out first.
bool decodeBase64Into(std::string_view text, std::string& out, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t run = 0;
  while (run < n && kClasses[p[run]] == kAlphabet)
    ++run;
  std::size_t tail = run;
  std::size_t pad = 0;
  while (tail < n && kClasses[p[tail]] == kPad)
    ++tail, ++pad;
  while (tail < n && kClasses[p[tail]] == kSpace)
    ++tail;
  std::string packed;
  const char* src = text.data();
  // Characters to decode, padding included. For "TWE=" and a newline, run is 3, pad is 1 and tail
  // is 5, which is the whole text, and w is 4.
  std::size_t w = run + pad;
  // The scan stopped early, so w and pad are counted again from the start while white space is
  // dropped.
  if (tail != n) {
    packed.resize(n);
    w = 0;
    pad = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t k = kClasses[p[i]];
      if (k == kSpace) continue;
      if (k == kOther) {
        error = "not Base64: character " + std::to_string(p[i]) + " at offset " +
                std::to_string(i) + " is not in its alphabet";
        return false;
      }
      if (k == kAlphabet && pad > 0) {
        error = "not Base64: '=' padding inside the text";
        return false;
      }
      pad += k == kPad;
      packed[w++] = static_cast<char>(p[i]);
    }
    src = packed.data();
  }
  if (pad > 2 || w % 4 != 0) {
    error = pad > 2
                ? "not Base64: '=' padding inside the text"
                : "not Base64: " + std::to_string(w) + " characters are not whole groups of four";
    return false;
  }
  out.assign(w / 4 * 3, '\0');
  // A multiple of four, so each chunk decodes to whole bytes and padding can fall only in the last
  // one.
  const std::size_t chunk = 4 * (std::size_t{1} << 20);  // EVP_DecodeBlock takes an int length
  std::size_t written = 0;
  for (std::size_t off = 0; off < w; off += chunk) {
    const std::size_t n = std::min(chunk, w - off);
    const int got =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                        reinterpret_cast<const unsigned char*>(src + off), static_cast<int>(n));
    if (got < 0) {
      error = "not Base64";
      return false;
    }
    written += static_cast<std::size_t>(got);
  }
  // The decoder turns each '=' into a zero byte and counts it: "TWE=" gives 3 bytes, of which 2
  // remain.
  out.resize(written - pad);
  return true;
}

}  // namespace

std::string PrivacyCipher::base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  // A multiple of three keeps '=' out of the middle. Each call also writes a NUL, which the next
  // chunk overwrites or which lands on the string's own terminator.
  const std::size_t chunk = 3 * (std::size_t{1} << 20);  // EVP_EncodeBlock takes an int length
  std::size_t written = 0;
  for (std::size_t off = 0; off < bytes.size(); off += chunk) {
    const std::size_t n = std::min(chunk, bytes.size() - off);
    written += static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written), bytes.data() + off,
                        static_cast<int>(n)));
  }
  out.resize(written);
  return out;
}

std::optional<std::vector<std::uint8_t>> PrivacyCipher::base64Decode(std::string_view text,
                                                                     std::string& error) {
  std::string bytes;
  if (!decodeBase64Into(text, bytes, error)) return std::nullopt;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void PrivacyCipher::pbkdf2Sha1(std::string_view passphrase, std::span<const std::uint8_t> salt,
                               int iterations, std::span<std::uint8_t> out) {
  PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                         static_cast<int>(salt.size()), iterations, static_cast<int>(out.size()),
                         out.data());
}

std::string PrivacyCipher::seal(std::string_view plain, std::string_view passphrase,
                                std::span<const std::uint8_t, kSaltBytes> salt,
                                std::span<const std::uint8_t, kIvBytes> iv) {
  SecretBytes<kKeyBytes> key;
  pbkdf2Sha1(passphrase, salt, kIterations, key.bytes);
  // Ranges from 1 to 32, never 0, so there is a last pad byte for `open` to read: 5 bytes of text
  // get 27, and 32 bytes get a further full block.
  const std::size_t padByte = kBlockBytes - plain.size() % kBlockBytes;
  std::vector<std::uint8_t> data(kSaltBytes + kIvBytes + plain.size() + padByte);
  std::memcpy(data.data(), salt.data(), kSaltBytes);
  std::memcpy(data.data() + kSaltBytes, iv.data(), kIvBytes);
  std::memcpy(data.data() + kSaltBytes + kIvBytes, plain.data(), plain.size());
  std::memset(data.data() + kSaltBytes + kIvBytes + plain.size(), static_cast<int>(padByte),
              padByte);
  const Rijndael256 cipher(key.bytes);
  // The salt and IV stay in the clear ahead of the body, since `open` needs both before it can
  // decipher.
  cipher.encryptCbc(iv, std::span(data).subspan(kSaltBytes + kIvBytes));
  return base64Encode(data);
}

std::optional<std::string> PrivacyCipher::open(std::string_view fileText,
                                               std::string_view passphrase, std::string& error) {
  // Deciphered in place: the decoded bytes become the text once the salt and the
  // IV are moved off their front.
  std::string data;
  if (!decodeBase64Into(fileText, data, error)) return std::nullopt;
  constexpr std::size_t head = kSaltBytes + kIvBytes;
  // Padding adds at least one byte, so even empty text fills a block: 32 + 32 + 32 = 96 bytes is
  // the minimum.
  if (data.size() < head + kBlockBytes) {
    error = "too short: " + std::to_string(data.size()) + " bytes after Base64, at least " +
            std::to_string(head + kBlockBytes) + " needed";
    return std::nullopt;
  }
  const std::size_t cipherBytes = data.size() - head;
  // decryptCbc would leave a partial last block as it is, so such a length is refused first.
  if (cipherBytes % kBlockBytes != 0) {
    error = "the cipher text (" + std::to_string(cipherBytes) +
            " bytes) is not a whole number of 32-byte blocks";
    return std::nullopt;
  }
  auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
  const std::span<std::uint8_t> body(bytes + head, cipherBytes);
  {
    // The inner scope ends the lives of the key and the cipher, wiping both before the result is
    // examined.
    SecretBytes<kKeyBytes> key;
    pbkdf2Sha1(passphrase, std::span(bytes, kSaltBytes), kIterations, key.bytes);
    const Rijndael256 cipher(key.bytes);
    cipher.decryptCbc(std::span<const std::uint8_t, kIvBytes>(bytes + kSaltBytes, kIvBytes), body);
  }
  // Strict PKCS#7: the last byte counts 1..32 pad bytes and every one of them holds it.
  const std::uint8_t n = body.back();
  // The range is tested before the loop, so with a body of at least 32 bytes the index cannot run
  // below its start.
  bool padded = n >= 1 && n <= kBlockBytes;
  for (std::size_t i = 0; padded && i < n; ++i)
    padded = body[body.size() - 1 - i] == n;
  const std::string_view plain(data.data() + head, cipherBytes - (padded ? n : 0));
  // The UTF-8 test backs up the padding test, since a random last byte is 1, a valid pad, once in
  // 256 times.
  if (!padded || !isUtf8(plain)) {
    OPENSSL_cleanse(data.data(), data.size());
    error = padded ? "the deciphered text is not UTF-8 (a wrong pass phrase or a damaged file)"
                   : "bad padding (a wrong pass phrase or a damaged file)";
    return std::nullopt;
  }
  const std::size_t length = plain.size();
  // With 96 decoded bytes and 5 of text, this leaves 32 bytes and the resize cuts the 27 of
  // padding.
  data.erase(0, head);
  data.resize(length);
  return data;
}

bool PrivacyCipher::isUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, the common case, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      // A set top bit marks a non-ASCII byte somewhere in the eight; the code below then steps
      // byte by byte up to it.
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t min;
    std::uint32_t cp;
    if ((c & 0xe0) == 0xc0) {
      len = 2, min = 0x80, cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3, min = 0x800, cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4, min = 0x10000, cp = c & 0x07;
    } else {
      // A continuation byte without a lead, or a byte from 0xf8 up.
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    // C0 80 yields 0, below its minimum of 0x80, and is refused as overlong.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

}  // namespace game
