#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Bytes of outside text (a scene name, an option, an address) a one-line message quotes.
inline constexpr std::size_t kMaxQuotedBytes = 200;

/// `text` made safe to quote in a one-line message: control characters (NUL included) and
/// byte-order marks become '?', and past `maxBytes` the rest becomes "...", so a 10 MB name
/// costs a message of a line.
inline std::string printableExcerpt(std::string_view text, std::size_t maxBytes = kMaxQuotedBytes) {
  constexpr std::string_view kBom = "\xef\xbb\xbf";
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (out.size() >= maxBytes) return out + "...";
    const auto c = static_cast<unsigned char>(text[i]);
    if (text.substr(i, kBom.size()) == kBom) {
      out += '?';
      i += kBom.size() - 1;
    } else {
      out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace platform
