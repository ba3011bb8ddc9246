/*
 * Translates between the key names of scripts and a key press, which is the string a program reads
 * plus the shift state. KeyFromName holds the rules for names. NameOfKey has no table of its own:
 * it tries candidate names through KeyFromName until one gives the wanted key, so a new kind of
 * name must be added to its candidates as well.
 */
#include "platform/keys.h"

#include <charconv>

#include "ascii.h"

namespace kevul::keys {

std::optional<KeyPress> KeyFromName(std::string_view name) {
  for (const auto& k : kSpecialKeys)
    if (k.name == name) {
      // A scan code of zero marks a key that gives a plain character instead of an extended code.
      if (k.scan) return KeyPress{Extended(k.scan), k.shift};
      return KeyPress{std::string(1, static_cast<char>(k.ch)), k.shift};
    }
  if (name.size() >= 2 && name[0] == '#') {
    int code = 0;
    auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), code);
    // The whole rest must be a number from 0 to 255: "#27" gives byte 27, while "#256" and "#1x"
    // give nothing.
    if (ec != std::errc{} || p != name.data() + name.size() || code < 0 || code > 255) return std::nullopt;
    return KeyPress{std::string(1, static_cast<char>(code)), 0};
  }
  std::uint8_t shift = 0;
  std::string_view rest = name;
  // Needs a character after the hyphen. "S-F1" leaves "F1" with the shift set; an unknown letter
  // before the hyphen ends the search.
  if (rest.size() > 2 && rest[1] == '-') {
    switch (rest[0]) {
      case 'S': shift = kShiftLeft; break;
      case 'C': shift = kShiftCtrl; break;
      case 'A': shift = kShiftAlt; break;
      default: return std::nullopt;
    }
    rest.remove_prefix(2);
  }
  // A lone F is not a function key, so "A-F" passes on to the letters below.
  if (rest.size() >= 2 && rest[0] == 'F') {
    int n = 0;
    auto [p, ec] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), n);
    if (ec == std::errc{} && p == rest.data() + rest.size() && n >= 1 && n <= 12)
      return KeyPress{Extended(FunctionKeyScan(n, shift)), shift};
    return std::nullopt;
  }
  if (rest.size() == 1) {
    const char c = ascii::UpperLetter(rest[0]);
    if (shift == kShiftAlt) {
      if (c >= 'A' && c <= 'Z') return KeyPress{Extended(kAltLetter[static_cast<std::size_t>(c - 'A')]), shift};
      if (c >= '1' && c <= '9') return KeyPress{Extended(static_cast<std::uint8_t>(kAlt1 + (c - '1'))), shift};
      // The digit row runs from 1 to 9 and then 0, so 0 comes nine places after 1.
      if (c == '0') return KeyPress{Extended(static_cast<std::uint8_t>(kAlt1 + 9)), shift};
      if (c == '-') return KeyPress{Extended(kAltMinus), shift};
      if (c == '=') return KeyPress{Extended(kAltEquals), shift};
    }
    // Ctrl with a letter gives its place in the alphabet: "C-C" is 'C' - 'A' + 1 = 3. A plain or
    // shifted letter has no name here and falls through to nullopt.
    if (shift == kShiftCtrl && c >= 'A' && c <= 'Z') return KeyPress{std::string(1, static_cast<char>(c - 'A' + 1)), shift};
  }
  return std::nullopt;
}

// The first match wins, with special keys before function keys and letters. A key that only the
// "#" form can express gives nullopt.
std::optional<std::string> NameOfKey(std::string_view key, std::uint8_t shift) {
  auto gives = [&](const std::string& name) {
    const auto k = KeyFromName(name);
    // The shift state must match too, which tells "C-A" from "#1": both give byte 1.
    return k && k->key == key && k->shift == shift;
  };
  for (const auto& k : kSpecialKeys)
    if (gives(std::string(k.name))) return std::string(k.name);
  constexpr int kFunctionKeys = 12;
  for (const char* prefix : {"", "S-", "C-", "A-"})
    for (int n = 1; n <= kFunctionKeys; ++n)
      if (gives(prefix + std::string("F") + std::to_string(n))) return prefix + std::string("F") + std::to_string(n);
  for (const char* prefix : {"A-", "C-"})
    for (char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-="))
      if (gives(prefix + std::string(1, c))) return prefix + std::string(1, c);
  return std::nullopt;
}

}  // namespace kevul::keys
