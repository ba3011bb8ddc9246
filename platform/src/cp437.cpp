/*
 * Converts text between UTF-8 and one-byte code page 437, with kToUnicode as the single source for
 * both directions. ToUtf8 indexes that table by byte and encodes the result with AppendUtf8.
 * FromUtf8 decodes a code point and looks it up in a reverse map built from the same table.
 */
#include "platform/cp437.h"

#include <unordered_map>

namespace kevul::cp437 {

namespace {
// Built on the first call and shared afterwards. emplace keeps an existing entry, so if two bytes
// had the same code point the lower byte would win.
const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  static const std::unordered_map<char32_t, unsigned char> table = [] {
    std::unordered_map<char32_t, unsigned char> t;
    for (int i = 0; i < 256; ++i) t.emplace(kToUnicode[static_cast<std::size_t>(i)], static_cast<unsigned char>(i));
    return t;
  }();
  return table;
}
}  // namespace

// Picks one to four bytes by size; U+00E9 takes the second branch and becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string FromUtf8(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // DecodeUtf8 has to move pos forward, as the loop has no other step.
    const char32_t cp = DecodeUtf8(utf8, pos);
    // ASCII, control characters included, passes through unchanged whatever the table holds for
    // those bytes.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    const auto& rev = ReverseTable();
    auto it = rev.find(cp);
    out.push_back(it == rev.end() ? replacement : static_cast<char>(it->second));
  }
  return out;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // Without the unsigned cast, bytes from 0x80 up could become negative where char is signed and
  // index outside the table.
  for (char c : text) AppendUtf8(out, kToUnicode[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace kevul::cp437
