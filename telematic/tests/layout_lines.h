// Lines of a layout table written from their fields, for the tests.
#pragma once

#include <string>

#include "common/base/textutil.h"

namespace kevul::testsupport {

struct LayoutFields {
  char record = 'B';
  int position = 0;
  int length = 0;
  std::string type;
  std::string code;
  int table = 0, row = 0, column = 0, valueLength = 0;
  int items = 0;
  std::string command;
  std::string text;
};

// Zero is passed on as an empty string, so an unset number shows no digit in its field.
inline std::string Digits(int n, int width) { return text::RightIn(n ? std::to_string(n) : "", static_cast<std::size_t>(width)); }

inline std::string LayoutText(const LayoutFields& f) {
  // The fixed part is 43 characters, blank at first, so the gaps between fields stay blank. The
  // text is appended after it and may have any length, whereas the fields before it must keep
  // their widths and places.
  std::string l(43, ' ');
  l[0] = f.record;
  text::Overlay(l, 6, Digits(f.position, 4));
  text::Overlay(l, 10, Digits(f.length, 4));
  text::Overlay(l, 15, text::LeftIn(f.type, 2));
  text::Overlay(l, 18, text::LeftIn(f.code, 8));
  text::Overlay(l, 27, Digits(f.table, 2));
  text::Overlay(l, 29, Digits(f.row, 3));
  text::Overlay(l, 32, Digits(f.column, 3));
  text::Overlay(l, 35, Digits(f.valueLength, 2));
  text::Overlay(l, 38, Digits(f.items, 2));
  text::Overlay(l, 41, text::LeftIn(f.command, 2));
  return l + f.text;
}

}  // namespace kevul::testsupport
