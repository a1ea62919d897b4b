/*
 * Checks the privacy file's cipher from the bottom up: the block cipher, CBC chaining, key
 * derivation and Base64, then whole sealed files and the UTF-8 check. A sealed file is the Base64
 * form of a 32-byte salt, a 32-byte IV and the cipher text in 32-byte blocks. PrivacyFile fixes
 * the pass phrase, salt and IV so that results repeat, and builds files with chosen last blocks to
 * reach single failure reasons. Opening gives either the text or an empty optional with an error
 * message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "consent/PrivacyCipher.h"
#include "consent/Rijndael256.h"

namespace {

using game::PrivacyCipher;
using game::Rijndael256;
using Bytes = std::vector<std::uint8_t>;

// Takes two digits per byte, so "0c60" gives 0x0c and 0x60. A last digit without a partner is
// dropped, and std::stoi throws on a pair that does not start with a hex digit.
Bytes hex(std::string_view h) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}

// Counts upwards and wraps after 0xff: iota(0xe0, 32) ends exactly at 0xff, and iota(0, 256) holds
// every byte value once.
Bytes iota(std::uint8_t from, std::size_t n) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::uint8_t>(from + i);
  return out;
}

// The span only borrows the storage of b, so b must hold at least 32 bytes and outlive the span.
// Neither is checked here.
std::span<const std::uint8_t, 32> first32(const Bytes& b) {
  return std::span<const std::uint8_t, 32>(b.data(), 32);
}

// Known answers of Rijndael with a 256-bit block and a 256-bit key, worked out with
// the byte-by-byte definition in tools/rijndael_reference.py (which reproduces the
// standard's 128-bit-block examples).
TEST(Rijndael256, KnownAnswersBothDirections) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"0000000000000000000000000000000000000000000000000000000000000000",
       "0000000000000000000000000000000000000000000000000000000000000000",
       "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "623d2bd4ca3796dc3d02ecf2f37fb637fd3da58509cebb67ab9265b04db51e7d"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "0000000000000000000000000000000000000000000000000000000000000000",
       "1be9f84767b4c5e66a08e3c9addecda80d6943519ee7370fb30138ff0aaf03e8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string(" / ") + c.plain);
    const Bytes key = hex(c.key), plain = hex(c.plain), cipher = hex(c.cipher);
    const Rijndael256 r(first32(key));
    Bytes out(32);
    r.encryptBlock(plain.data(), out.data());
    EXPECT_EQ(out, cipher);
    // Deciphering starts from the table's cipher text, not from the result above, so matching
    // mistakes in the two directions cannot cancel out.
    r.decryptBlock(cipher.data(), out.data());
    EXPECT_EQ(out, plain);
  }
}

TEST(Rijndael256, CbcChainsBlocksBothDirections) {
  const Bytes key = iota(0x00, 32), iv = iota(0xe0, 32);
  // Two blocks are the least that shows chaining: the first is mixed with the IV, the second with
  // the first block's cipher text.
  Bytes data = iota(0x20, 64);
  const Rijndael256 r(first32(key));
  // Both CBC calls overwrite data in place, so the second call starts from the cipher text just
  // checked.
  r.encryptCbc(first32(iv), data);
  EXPECT_EQ(data, hex("502be1083b4245018c2436f0a68175a997975caf0c1b7cfd5e5524ada5d59113"
                      "2c2b7cae8c8e6cbfcc9de8f2d1c91d9b427184b8b2842f04061b13e064d655a0"));
  r.decryptCbc(first32(iv), data);
  EXPECT_EQ(data, iota(0x20, 64));
}

// RFC 6070 (the one with 16777216 iterations is left out for its running time).
TEST(PrivacyCipher, Pbkdf2MatchesRfc6070) {
  struct Case {
    std::string pass;
    std::string salt;
    int iterations;
    const char* derived;
  };
  // The last case passes explicit lengths because its strings contain a zero byte, at which a
  // plain literal would be cut: 9 bytes of pass phrase and 5 of salt.
  const Case cases[] = {
      {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096,
       "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass + " " + std::to_string(c.iterations));
    const Bytes want = hex(c.derived);
    // The size of the buffer decides how many bytes are derived. SHA-1 gives 20 bytes per round of
    // output, so the 25-byte case needs a second one and the 16-byte case uses part of the first.
    Bytes out(want.size());
    PrivacyCipher::pbkdf2Sha1(c.pass,
                              {reinterpret_cast<const std::uint8_t*>(c.salt.data()), c.salt.size()},
                              c.iterations, out);
    EXPECT_EQ(out, want);
  }
}

TEST(PrivacyCipher, Base64AcceptsLineBreaksAndRefusesTheRest) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  };
  // White space is skipped before grouping, so "TW\r\nFu TQ==" reads as TWFu and TQ==. In TQ==, T
  // is 19 and Q is 16, whose first eight bits are 0x4D, the letter M. Padding may only end the
  // last group, which rules out "TW=u" and "TQ==TQ==".
  const Case cases[] = {
      {"", true, ""},
      {"TWFu", true, "Man"},
      {"TWE=", true, "Ma"},
      {"TQ==\n", true, "M"},
      {"TW\r\nFu TQ==", true, "ManM"},
      {"TWF", false, ""},
      {"TW=u", false, ""},
      {"T===", false, ""},
      {"TWF*", false, ""},
      {"TQ==TQ==", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto out = PrivacyCipher::base64Decode(c.text, error);
    // An assertion rather than an expectation, because the next lines dereference out when the
    // case should succeed.
    ASSERT_EQ(out.has_value(), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(std::string(out->begin(), out->end()), c.bytes);
    } else {
      EXPECT_NE(error.find("not Base64"), std::string::npos) << error;
    }
  }
  // Covers every byte value, and 256 is 85 groups of three plus one byte, so the padded ending is
  // covered too.
  const Bytes all = iota(0, 256);
  std::string error;
  EXPECT_EQ(PrivacyCipher::base64Decode(PrivacyCipher::base64Encode(all), error), all);
}

class PrivacyFile : public ::testing::Test {
 protected:
  const std::string pass = "Qx7Lm2Vt9Rb4Kp8Z";
  // The salt runs from 0x40 to 0x5f and the IV from 0x90 to 0xaf. They share no byte, so swapping
  // them in the file would show in the layout check.
  const Bytes salt = iota(0x40, 32);
  const Bytes iv = iota(0x90, 32);

  std::string seal(std::string_view plain) const {
    return PrivacyCipher::seal(plain, pass, first32(salt), first32(iv));
  }
  // A file whose last block deciphers to `tail` as given: no padding is added, so
  // the padding check sees exactly these bytes.
  std::string withRawTail(const Bytes& body) const {
    // The key must come from the same salt and iteration count that opening uses; otherwise the
    // chosen tail would not reappear when deciphered.
    std::array<std::uint8_t, 32> key{};
    PrivacyCipher::pbkdf2Sha1(pass, salt, PrivacyCipher::kIterations, key);
    Bytes data = salt;
    data.insert(data.end(), iv.begin(), iv.end());
    // Copied because encryptCbc works in place and body is const.
    Bytes enc = body;
    Rijndael256(key).encryptCbc(first32(iv), enc);
    data.insert(data.end(), enc.begin(), enc.end());
    return PrivacyCipher::base64Encode(data);
  }
  std::optional<std::string> open(std::string_view file, std::string& error,
                                  std::string_view phrase = {}) const {
    // An empty phrase stands for the fixture's own, so this helper cannot try an empty pass
    // phrase.
    return PrivacyCipher::open(file, phrase.empty() ? pass : phrase, error);
  }
};

TEST_F(PrivacyFile, RoundTripsEveryPaddingLength) {
  // Lengths around the block size: 0 and 32 get a whole block of padding.
  const std::string text = "Privacy: we keep your progress on this phone. Ünïcödé ✓ ";
  for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 63u, 64u}) {
    std::string plain;
    while (plain.size() < n)
      plain += text.substr(0, n - plain.size());
    // substr counts bytes and may cut a character in two; replacing the last byte repairs a cut
    // right after a lead byte. For length 0 this relies on isUtf8 accepting empty text, since
    // back() needs a character.
    if (!PrivacyCipher::isUtf8(plain)) plain.back() = '.';
    SCOPED_TRACE(n);
    const std::string file = seal(plain);
    std::string error;
    // The salt and IV take 64 bytes and padding adds at least one byte. So 31 bytes fill one block
    // (96 in all), while 32 bytes need two (128 in all).
    EXPECT_EQ(PrivacyCipher::base64Decode(file, error)->size(), 64 + (plain.size() / 32 + 1) * 32);
    EXPECT_EQ(open(file, error), plain) << error;
  }
  // The layout: salt, then IV, then the cipher text.
  std::string error;
  const Bytes raw = *PrivacyCipher::base64Decode(seal("x"), error);
  EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 32), salt);
  EXPECT_EQ(Bytes(raw.begin() + 32, raw.begin() + 64), iv);
}

TEST_F(PrivacyFile, DamagedFilesGiveNoTextAndSayWhy) {
  const std::string good = seal("Our privacy policy, in full, for this game.");
  Bytes padTo3 = iota(0x41, 32);
  padTo3[29] = 2, padTo3[30] = 3, padTo3[31] = 3;  // one pad byte short
  // The last byte gives the padding length, which must lie between 1 and 32. The values 0 and 33
  // sit just outside that range.
  Bytes pad0 = iota(0x41, 32);
  pad0[31] = 0;
  Bytes pad33 = iota(0x41, 32);
  pad33[31] = 33;
  // The final 1 is correct one-byte padding, so the file gets past that check and fails on the 31
  // bytes of 0xff that remain.
  Bytes notUtf8(32, 0xff);
  notUtf8[31] = 1;
  struct Case {
    const char* what;
    std::string file;
    std::string phrase;
    const char* reason;
  };
  // The good file holds 128 bytes. Cutting three characters breaks a Base64 group; cutting eight
  // leaves 123 bytes, of which 59 follow the salt and IV, not a multiple of 32. The "too short"
  // file has room for the salt and IV but no cipher block.
  const Case cases[] = {
      {"wrong pass phrase", good, "Qx7Lm2Vt9Rb4Kp8Y", "a wrong pass phrase"},
      {"truncated inside a group", good.substr(0, good.size() - 3), "", "not Base64"},
      {"truncated by whole groups", good.substr(0, good.size() - 8), "", "not a whole number"},
      {"bad Base64", "%%%" + good, "", "not Base64"},
      {"too short", PrivacyCipher::base64Encode(iota(0, 64)), "", "too short"},
      {"pad byte 0", withRawTail(pad0), "", "bad padding"},
      {"pad byte 33", withRawTail(pad33), "", "bad padding"},
      {"pad bytes differ", withRawTail(padTo3), "", "bad padding"},
      {"not UTF-8", withRawTail(notUtf8), "", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(open(c.file, error, c.phrase), std::nullopt);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Error messages end up in logs, so they must not contain the pass phrase.
    EXPECT_EQ(error.find(pass), std::string::npos);
  }
  // The same raw tails pass once their padding is right.
  Bytes pad32(32, 32);
  std::string error;
  // A block made only of padding opens as empty text, which is a success and differs from the
  // empty optional of a failure.
  EXPECT_EQ(open(withRawTail(pad32), error), "");
}

TEST(PrivacyCipher, Utf8Check) {
  struct Case {
    std::string bytes;
    bool ok;
  };
  // The refused sequences are a missing second byte, an overlong form, both ends of the surrogate
  // range, a value above U+10FFFF, a lone continuation byte and a bad byte in the middle of ASCII
  // text.
  const Case cases[] = {
      {"plain ascii text", true},
      {"\xc3\xa9", true},
      {"\xe2\x9c\x93", true},
      {"\xf0\x9f\x98\x80", true},
      {"\xc3", false},
      {"\xc0\xaf", false},
      {"\xed\xa0\x80", false},
      {"\xed\xbf\xbf", false},
      {"\xf4\x90\x80\x80", false},
      {"\x80", false},
      {"abcdefgh\xffijklmn", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrivacyCipher::isUtf8(c.bytes), c.ok) << c.bytes;
}

}  // namespace
