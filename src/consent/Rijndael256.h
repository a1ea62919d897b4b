#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace game {

// The Rijndael block cipher with a 256-bit block and a 256-bit key (14 rounds),
// which is not AES: AES fixes the block at 128 bits. Table-driven: each round is
// four table reads per state column, from tables built at compile time from the
// field arithmetic. Encryption and decryption both exist; decryption uses the
// equivalent inverse cipher (InvMixColumns folded into the round keys).
class Rijndael256 {
 public:
  static constexpr std::size_t kBlockBytes = 32;
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr int kRounds = 14;

  explicit Rijndael256(std::span<const std::uint8_t, kKeyBytes> key);
  // The expanded keys are wiped when the cipher goes.
  ~Rijndael256();
  Rijndael256(const Rijndael256&) = delete;
  Rijndael256& operator=(const Rijndael256&) = delete;

  // One block; `in` and `out` may be the same buffer.
  void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

  // CBC over `data` in place; its size must be a whole number of blocks (the
  // callers check it; a partial last block is left untouched).
  void encryptCbc(std::span<const std::uint8_t, kBlockBytes> iv,
                  std::span<std::uint8_t> data) const;
  void decryptCbc(std::span<const std::uint8_t, kBlockBytes> iv,
                  std::span<std::uint8_t> data) const;

 private:
  static constexpr std::size_t kWords = 8 * (kRounds + 1);
  std::array<std::uint32_t, kWords> enc_{};
  std::array<std::uint32_t, kWords> dec_{};
};

}  // namespace game
