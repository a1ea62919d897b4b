/*
 * Enciphers and deciphers 32-byte blocks, singly or chained in CBC mode. makeTables merges the
 * S-box, its inverse and the column mixing into 32-bit lookup tables. The constructor expands the
 * key into one word array per direction, and the block methods then run the state through the
 * rounds, alternating between two local arrays. These methods are const and only read the tables
 * and expanded keys, so one object can serve many messages.
 */
#include "consent/Rijndael256.h"

#include <cstring>

#include <openssl/crypto.h>

namespace game {

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr u8 xtime(u8 a) {
  // Doubling: a bit shifted out of the top is folded back as 0x1b, so xtime(0x80) is 0x1b.
  return static_cast<u8>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}
constexpr u8 mul(u8 a, u8 b) {
  u8 p = 0;
  for (int i = 0; i < 8; ++i) {
    // Adds the doubled a for each set bit of b, addition being XOR: mul(3, 3) is 3 ^ 6 = 5.
    if (b & 1) p ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return p;
}

struct Tables {
  u8 sbox[256]{};
  u8 inv[256]{};
  u32 te[4][256]{};
  u32 td[4][256]{};
};

constexpr u32 rotr(u32 w, int n) {
  // An n of 0 is split off because shifting a 32-bit word by 32 is undefined.
  return n == 0 ? w : (w >> n) | (w << (32 - n));
}

constexpr Tables makeTables() {
  Tables t;
  // Powers of the generator 3 give logarithms, and with them inverses.
  u8 exp[255]{};
  u8 log[256]{};
  u8 x = 1;
  for (int i = 0; i < 255; ++i) {
    // The powers of 3 run through all 255 nonzero values, so each gets a logarithm; log[0] is not
    // used.
    exp[i] = x;
    log[x] = static_cast<u8>(i);
    x = mul(x, 3);
  }
  for (int a = 0; a < 256; ++a) {
    // The inverse of a is 3 to the power 255 - log[a]; the modulo brings 255 back to 0 for a = 1.
    // Zero has no inverse and maps to itself.
    const u8 b = a == 0 ? 0 : exp[(255 - log[a]) % 255];
    // The affine map: b ^ rotl(b,1) ^ rotl(b,2) ^ rotl(b,3) ^ rotl(b,4) ^ 0x63.
    u8 s = b;
    for (int r = 1; r <= 4; ++r)
      s ^= static_cast<u8>((b << r) | (b >> (8 - r)));
    // For a = 1, b is 1 and the rotations make s 0x1f, which becomes 0x7c here.
    s ^= 0x63;
    t.sbox[a] = s;
    t.inv[s] = static_cast<u8>(a);
  }
  // A second loop, because inv is filled in the order of s and is complete only now.
  for (int a = 0; a < 256; ++a) {
    const u8 s = t.sbox[a];
    const u8 i = t.inv[a];
    // Column words keep row 0 in the most significant byte.
    const u32 e = (u32{mul(s, 2)} << 24) | (u32{s} << 16) | (u32{s} << 8) | u32{mul(s, 3)};
    const u32 d =
        (u32{mul(i, 14)} << 24) | (u32{mul(i, 9)} << 16) | (u32{mul(i, 13)} << 8) | u32{mul(i, 11)};
    for (int k = 0; k < 4; ++k) {
      // Row k uses the row 0 word turned by k bytes: factors (2, 1, 1, 3) become (3, 2, 1, 1) for
      // k = 1.
      t.te[k][a] = rotr(e, 8 * k);
      t.td[k][a] = rotr(d, 8 * k);
    }
  }
  return t;
}

constexpr Tables kT = makeTables();

inline u32 load(const u8* p) {
  return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]};
}
inline void store(u8* p, u32 w) {
  p[0] = static_cast<u8>(w >> 24);
  p[1] = static_cast<u8>(w >> 16);
  p[2] = static_cast<u8>(w >> 8);
  p[3] = static_cast<u8>(w);
}

inline u32 subWord(u32 w) {
  return (u32{kT.sbox[w >> 24]} << 24) | (u32{kT.sbox[(w >> 16) & 0xff]} << 16) |
         (u32{kT.sbox[(w >> 8) & 0xff]} << 8) | u32{kT.sbox[w & 0xff]};
}

// ShiftRows moves rows 1, 2 and 3 left by 1, 3 and 4 columns at this block length:
// output column j reads row r from input column j + shift(r), modulo 8.
template <int J>
inline u32 encColumn(const u32* s, const u32* rk) {
  // Column 6, for example, takes its rows from columns 6, 7, 1 and 2.
  return kT.te[0][s[J] >> 24] ^ kT.te[1][(s[(J + 1) & 7] >> 16) & 0xff] ^
         kT.te[2][(s[(J + 3) & 7] >> 8) & 0xff] ^ kT.te[3][s[(J + 4) & 7] & 0xff] ^ rk[J];
}
template <int J>
inline u32 encLast(const u32* s, const u32* rk) {
  // The last round has no MixColumns, so it reads the bare S-box.
  return ((u32{kT.sbox[s[J] >> 24]} << 24) | (u32{kT.sbox[(s[(J + 1) & 7] >> 16) & 0xff]} << 16) |
          (u32{kT.sbox[(s[(J + 3) & 7] >> 8) & 0xff]} << 8) | u32{kT.sbox[s[(J + 4) & 7] & 0xff]}) ^
         rk[J];
}
// InvShiftRows moves them right: row r comes from column j - shift(r).
template <int J>
inline u32 decColumn(const u32* s, const u32* rk) {
  // Adding 7, 5 and 4 modulo 8 equals subtracting 1, 3 and 4.
  return kT.td[0][s[J] >> 24] ^ kT.td[1][(s[(J + 7) & 7] >> 16) & 0xff] ^
         kT.td[2][(s[(J + 5) & 7] >> 8) & 0xff] ^ kT.td[3][s[(J + 4) & 7] & 0xff] ^ rk[J];
}
template <int J>
inline u32 decLast(const u32* s, const u32* rk) {
  return ((u32{kT.inv[s[J] >> 24]} << 24) | (u32{kT.inv[(s[(J + 7) & 7] >> 16) & 0xff]} << 16) |
          (u32{kT.inv[(s[(J + 5) & 7] >> 8) & 0xff]} << 8) | u32{kT.inv[s[(J + 4) & 7] & 0xff]}) ^
         rk[J];
}

template <u32 (*Col0)(const u32*, const u32*), u32 (*Col1)(const u32*, const u32*),
          u32 (*Col2)(const u32*, const u32*), u32 (*Col3)(const u32*, const u32*),
          u32 (*Col4)(const u32*, const u32*), u32 (*Col5)(const u32*, const u32*),
          u32 (*Col6)(const u32*, const u32*), u32 (*Col7)(const u32*, const u32*)>
inline void round8(const u32* s, u32* t, const u32* rk) {
  // Each column reads four words of s, so t must be a different array.
  t[0] = Col0(s, rk);
  t[1] = Col1(s, rk);
  t[2] = Col2(s, rk);
  t[3] = Col3(s, rk);
  t[4] = Col4(s, rk);
  t[5] = Col5(s, rk);
  t[6] = Col6(s, rk);
  t[7] = Col7(s, rk);
}

inline void encRound(const u32* s, u32* t, const u32* rk) {
  round8<encColumn<0>, encColumn<1>, encColumn<2>, encColumn<3>, encColumn<4>, encColumn<5>,
         encColumn<6>, encColumn<7>>(s, t, rk);
}
inline void encFinal(const u32* s, u32* t, const u32* rk) {
  round8<encLast<0>, encLast<1>, encLast<2>, encLast<3>, encLast<4>, encLast<5>, encLast<6>,
         encLast<7>>(s, t, rk);
}
inline void decRound(const u32* s, u32* t, const u32* rk) {
  round8<decColumn<0>, decColumn<1>, decColumn<2>, decColumn<3>, decColumn<4>, decColumn<5>,
         decColumn<6>, decColumn<7>>(s, t, rk);
}
inline void decFinal(const u32* s, u32* t, const u32* rk) {
  round8<decLast<0>, decLast<1>, decLast<2>, decLast<3>, decLast<4>, decLast<5>, decLast<6>,
         decLast<7>>(s, t, rk);
}

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t, kKeyBytes> key) {
  constexpr int nk = 8;
  for (int i = 0; i < nk; ++i)
    enc_[i] = load(key.data() + 4 * i);
  u8 rcon = 1;
  for (std::size_t i = nk; i < kWords; ++i) {
    u32 t = enc_[i - 1];
    if (i % nk == 0) {
      // Rotates left one byte, substitutes, then adds the round constant to the top byte. rcon
      // reaches 0x80 at i = 64 and becomes 0x1b for i = 72.
      t = subWord((t << 8) | (t >> 24)) ^ (u32{rcon} << 24);
      rcon = xtime(rcon);
    } else if (i % nk == 4) {
      // A key of eight words takes one more substitution half-way through each group.
      t = subWord(t);
    }
    enc_[i] = enc_[i - nk] ^ t;
  }
  // Decryption runs the round keys backwards, with InvMixColumns applied to all but
  // the first and the last (the S-box lookup cancels the inverse S-box inside td).
  for (int r = 0; r <= kRounds; ++r)
    for (int c = 0; c < 8; ++c) {
      // Round r takes the encryption key of round 14 - r: r = 1 reads words 104 to 111.
      const u32 w = enc_[8 * (kRounds - r) + c];
      dec_[8 * r + c] = (r == 0 || r == kRounds)
                            ? w
                            : kT.td[0][kT.sbox[w >> 24]] ^ kT.td[1][kT.sbox[(w >> 16) & 0xff]] ^
                                  kT.td[2][kT.sbox[(w >> 8) & 0xff]] ^ kT.td[3][kT.sbox[w & 0xff]];
    }
}

Rijndael256::~Rijndael256() {
  OPENSSL_cleanse(enc_.data(), sizeof(enc_));
  OPENSSL_cleanse(dec_.data(), sizeof(dec_));
}

void Rijndael256::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  u32 s[8], t[8];
  const u32* rk = enc_.data();
  for (int c = 0; c < 8; ++c)
    s[c] = load(in + 4 * c) ^ rk[c];
  // Two rounds per pass, s to t and back, so the result ends in s. This relies on an even kRounds:
  // at r = 13 the second half is the final round and the loop ends.
  for (int r = 1; r < kRounds; r += 2) {
    encRound(s, t, rk + 8 * r);
    if (r + 1 == kRounds) {
      encFinal(t, s, rk + 8 * kRounds);
      break;
    }
    encRound(t, s, rk + 8 * (r + 1));
  }
  for (int c = 0; c < 8; ++c)
    store(out + 4 * c, s[c]);
}

void Rijndael256::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  u32 s[8], t[8];
  const u32* rk = dec_.data();
  for (int c = 0; c < 8; ++c)
    s[c] = load(in + 4 * c) ^ rk[c];
  // Paired as in encryptBlock; the keys are read upwards because dec_ already holds them reversed.
  for (int r = 1; r < kRounds; r += 2) {
    decRound(s, t, rk + 8 * r);
    if (r + 1 == kRounds) {
      decFinal(t, s, rk + 8 * kRounds);
      break;
    }
    decRound(t, s, rk + 8 * (r + 1));
  }
  for (int c = 0; c < 8; ++c)
    store(out + 4 * c, s[c]);
}

void Rijndael256::encryptCbc(std::span<const std::uint8_t, kBlockBytes> iv,
                             std::span<std::uint8_t> data) const {
  const u8* prev = iv.data();
  for (std::size_t off = 0; off + kBlockBytes <= data.size(); off += kBlockBytes) {
    u8* block = data.data() + off;
    for (std::size_t i = 0; i < kBlockBytes; ++i)
      block[i] ^= prev[i];
    encryptBlock(block, block);
    // The block now holds cipher text, which chains into the next one, so no copy is needed.
    prev = block;
  }
}

void Rijndael256::decryptCbc(std::span<const std::uint8_t, kBlockBytes> iv,
                             std::span<std::uint8_t> data) const {
  u8 prev[kBlockBytes];
  u8 cipher[kBlockBytes];
  std::memcpy(prev, iv.data(), kBlockBytes);
  for (std::size_t off = 0; off + kBlockBytes <= data.size(); off += kBlockBytes) {
    u8* block = data.data() + off;
    // Saved first, because deciphering in place destroys the cipher text that the next block is
    // XORed with.
    std::memcpy(cipher, block, kBlockBytes);
    decryptBlock(block, block);
    for (std::size_t i = 0; i < kBlockBytes; ++i)
      block[i] ^= prev[i];
    std::memcpy(prev, cipher, kBlockBytes);
  }
}

}  // namespace game
