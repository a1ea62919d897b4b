// The privacy text's deciphering: the block cipher alone (MB/s of CBC decryption and
// encryption), whole opens (Base64, key derivation, cipher, padding and UTF-8 checks) of
// a 1 MB and a 27 MB text, and a whole load of the shipped file from the data folder.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "consent/PrivacyCipher.h"
#include "consent/Rijndael256.h"

namespace {

using game::PrivacyCipher;

constexpr char kPass[] = "bench0pass0phrase";

std::string textOf(std::size_t bytes) {
  const std::string line = "We store your progress and your consent answer on this phone only.\n";
  std::string out;
  out.reserve(bytes + line.size());
  while (out.size() < bytes)
    out += line;
  out.resize(bytes);
  return out;
}

std::string sealed(std::size_t bytes) {
  std::array<std::uint8_t, 32> salt{}, iv{};
  for (std::size_t i = 0; i < 32; ++i)
    salt[i] = static_cast<std::uint8_t>(i), iv[i] = static_cast<std::uint8_t>(255 - i);
  return PrivacyCipher::seal(textOf(bytes), kPass, salt, iv);
}

void BM_PrivacyDecipher_BlockCipher(benchmark::State& state) {
  std::array<std::uint8_t, 32> key{}, iv{};
  const game::Rijndael256 cipher(key);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5a);
  for (auto _ : state) {
    cipher.decryptCbc(iv, data);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrivacyDecipher_BlockCipher)->Arg(1 << 20);

void BM_PrivacyDecipher_Encipher(benchmark::State& state) {
  std::array<std::uint8_t, 32> key{}, iv{};
  const game::Rijndael256 cipher(key);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5a);
  for (auto _ : state) {
    cipher.encryptCbc(iv, data);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrivacyDecipher_Encipher)->Arg(1 << 20);

// A whole open of a sealed text of range(0) plain bytes, as the game's load does it.
void BM_PrivacyDecipher(benchmark::State& state) {
  const std::string file = sealed(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string error;
    auto text = PrivacyCipher::open(file, kPass, error);
    if (!text) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrivacyDecipher)->Arg(1 << 20)->Arg(27 << 20)->Unit(benchmark::kMillisecond);

// A whole load of the shipped privacy text: the file read from the data folder, then
// opened with the shipped pass phrase.
void BM_PrivacyDecipher_Shipped(benchmark::State& state) {
  const std::string assets = ROBOCITY_ASSETS_DIR;
  std::ifstream config(assets + "/config/privacy.json");
  const auto phrase = nlohmann::json::parse(config, nullptr, false).value("passPhrase", "");
  const std::string path = assets + "/data/robocity/UserContent.txt";
  std::size_t plainBytes = 0;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    std::string error;
    auto text = PrivacyCipher::open(file.str(), phrase, error);
    if (!text) {
      state.SkipWithError(("the shipped privacy text does not open: " + error).c_str());
      break;
    }
    plainBytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["plain_bytes"] = static_cast<double>(plainBytes);
}
BENCHMARK(BM_PrivacyDecipher_Shipped)->Unit(benchmark::kMicrosecond);

}  // namespace
