#include "app/privacy_text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "consent/PrivacyCipher.h"

namespace app {

namespace {

using game::PrivacyCipher;

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr const char* kName = "robocity privacy-text: ";
// A pass phrase is one short line; the file may hold a little more (comments, a line end).
constexpr std::size_t kMaxPassphraseFileBytes = 4096;

struct Request {
  bool seal = false;
  std::string passphraseFile;
  std::optional<std::uint64_t> seed;
};

bool parse(const std::vector<std::string>& args, Request& r, std::string& error) {
  if (args.size() < 2 || (args[1] != "seal" && args[1] != "open")) {
    error = "privacy-text takes seal or open";
    return false;
  }
  r.seal = args[1] == "seal";
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size() || (a != "--passphrase-file" && a != "--seed")) {
      error = a == "--passphrase-file" || a == "--seed" ? a + " needs a value"
                                                        : "unknown option '" + a + "'";
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--passphrase-file") {
      r.passphraseFile = v;
      continue;
    }
    std::uint64_t seed = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size()) {
      error = "--seed takes a whole number of 0 or more, got '" + v + "'";
      return false;
    }
    r.seed = seed;
  }
  if (r.passphraseFile.empty()) {
    error = "privacy-text " + args[1] + " needs --passphrase-file FILE";
    return false;
  }
  if (r.seed && !r.seal) {
    error = "--seed is for seal only";
    return false;
  }
  return true;
}

// The pass phrase is the file's first line, without its line end. The file is read up to its
// size limit, so a device or an endless file in its place cannot grow without bound.
bool readPassphrase(const std::string& file, std::string& phrase, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the pass-phrase file " + file;
    return false;
  }
  std::string content(kMaxPassphraseFileBytes + 1, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));
  if (content.size() > kMaxPassphraseFileBytes) {
    OPENSSL_cleanse(content.data(), content.size());
    error = "the pass-phrase file " + file + " is larger than " +
            std::to_string(kMaxPassphraseFileBytes / 1024) + " KB";
    return false;
  }
  phrase = content.substr(0, content.find('\n'));
  OPENSSL_cleanse(content.data(), content.size());
  if (!phrase.empty() && phrase.back() == '\r') phrase.pop_back();
  if (phrase.empty()) {
    error = "the pass-phrase file " + file + " holds no pass phrase on its first line";
    return false;
  }
  return true;
}

// Salt and IV: random, or for --seed N the SHA-256 of a label and N, so that a
// test gets the same file every time. A seeded file is no secret of anyone's.
bool saltAndIv(const std::optional<std::uint64_t>& seed, std::array<std::uint8_t, 32>& salt,
               std::array<std::uint8_t, 32>& iv) {
  if (!seed) return RAND_bytes(salt.data(), 32) == 1 && RAND_bytes(iv.data(), 32) == 1;
  for (auto [label, out] : {std::pair{"salt", &salt}, std::pair{"iv", &iv}}) {
    const std::string text =
        std::string("robocity privacy-text ") + label + " " + std::to_string(*seed);
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out->data());
  }
  return true;
}

// The whole of `in`, read in large blocks (a character iterator costs seconds on a
// file of tens of megabytes).
std::string readAll(std::istream& in) {
  std::string all;
  // A file on stdin tells its size, so the text is read into one buffer.
  const std::istream::pos_type start = in.tellg();
  if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
    const std::istream::pos_type end = in.tellg();
    in.seekg(start);
    if (end > start) all.reserve(static_cast<std::size_t>(end - start));
  }
  in.clear();
  std::string block(std::size_t{1} << 20, '\0');
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    all.append(block.data(), static_cast<std::size_t>(in.gcount()));
  return all;
}

}  // namespace

int runPrivacyText(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  Request r;
  std::string error;
  if (!parse(args, r, error)) {
    err << kName << error << "\nTry robocity --help.\n";
    return kExitUsage;
  }
  std::string phrase;
  if (!readPassphrase(r.passphraseFile, phrase, error)) {
    err << kName << error << "\n";
    return kExitRefused;
  }
  std::string input = readAll(in);
  int status = 0;
  if (r.seal) {
    std::array<std::uint8_t, 32> salt{}, iv{};
    if (!PrivacyCipher::isUtf8(input)) {
      err << kName << "the plain text is not UTF-8\n";
      status = kExitRefused;
    } else if (!saltAndIv(r.seed, salt, iv)) {
      err << kName << "no random bytes for the salt and the IV\n";
      status = kExitRefused;
    } else {
      out << PrivacyCipher::seal(input, phrase, salt, iv) << "\n";
    }
  } else if (auto text = PrivacyCipher::open(input, phrase, error)) {
    out << *text;
    OPENSSL_cleanse(text->data(), text->size());
  } else {
    err << kName << "cannot open the privacy text: " << error << "\n";
    status = kExitRefused;
  }
  OPENSSL_cleanse(phrase.data(), phrase.size());
  // A full disk or a closed output shows only here: a text that was not written is a failure.
  out.flush();
  if (!out) {
    err << kName << "cannot write the " << (r.seal ? "sealed" : "opened")
        << " text to the standard output (" << (errno ? std::strerror(errno) : "write failed")
        << ")\n";
    return kExitRefused;
  }
  return status;
}

std::string privacyTextHelp() {
  return R"(
Privacy text (the enciphered privacy policy the game ships in its data folder):
  robocity privacy-text seal --passphrase-file FILE [--seed N] < plain.txt > UserContent.txt
  robocity privacy-text open --passphrase-file FILE < UserContent.txt
The pass phrase is the first line of FILE (it must be the build's setting in
<assets>/config/privacy.json for the game to read the text). seal takes UTF-8
text and writes one line of Base64 with a random salt and IV; --seed N makes them
reproducible, for tests. open writes the plain text, or exits with 1 and says why
the file cannot be deciphered.
)";
}

}  // namespace app
