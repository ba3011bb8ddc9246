// A small reader of PCL for the tests: splits printer output into its
// escape sequences and the bytes between them, and tells whether every
// sequence is well formed (ESC and a two-character command such as "E",
// or ESC, a parameter character, an optional group character, then values
// each ended by a letter: lower case goes on, upper case ends).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kevul::testsupport {

struct PclItem {
  bool command = false;
  std::string text;  // the sequence without its ESC, or the bytes between
};

struct PclReading {
  std::vector<PclItem> items;
  std::string fault;  // empty when every sequence is well formed
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const PclItem& i : items)
      if (i.command) out.push_back(i.text);
    return out;
  }
};

inline PclReading ReadPcl(std::string_view bytes) {
  constexpr char kEsc = '\x1b';
  PclReading r;
  std::string text;
  auto flush = [&] {
    if (!text.empty()) r.items.push_back({false, text});
    text.clear();
  };
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] != kEsc) {
      text += bytes[i++];
      continue;
    }
    flush();
    const std::size_t start = i++;
    if (i >= bytes.size()) {
      r.fault = "ESC at the end";
      return r;
    }
    const char c = bytes[i++];
    std::string seq(1, c);
    if (c >= 0x30 && c <= 0x7e) {  // a two-character command
      r.items.push_back({true, seq});
      continue;
    }
    if (c < 0x21 || c > 0x2f) {
      r.fault = "bad parameter character at " + std::to_string(start);
      return r;
    }
    if (i < bytes.size() && bytes[i] >= 0x60 && bytes[i] <= 0x7e) seq += bytes[i++];
    for (;;) {
      while (i < bytes.size() && (std::string_view("0123456789.+-").find(bytes[i]) != std::string_view::npos))
        seq += bytes[i++];
      if (i >= bytes.size()) {
        r.fault = "sequence not ended at " + std::to_string(start);
        return r;
      }
      const char t = bytes[i++];
      seq += t;
      if (t >= 0x40 && t <= 0x5e) break;
      if (t < 0x60 || t > 0x7e) {
        r.fault = "bad terminator at " + std::to_string(start);
        return r;
      }
    }
    r.items.push_back({true, seq});
  }
  flush();
  return r;
}

}  // namespace kevul::testsupport
