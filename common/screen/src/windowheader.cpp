// The header records of message windows: ParseWindowHeader and
// DefaultWindow.
#include <algorithm>

#include "common/base/textutil.h"
#include "common/screen/messagewindow.h"

namespace kevul {

namespace {

using text::IsDigit;

// The value of a two-character number field: an optional sign and the digits
// up to the first other character ("-1" is -1, "05" is 5, ".5" is 0).
int FieldNumber(char a, char b) {
  int sign = 1, value = 0;
  const char cs[2] = {a, b};
  std::size_t i = 0;
  if (cs[0] == '-') {
    sign = -1;
    i = 1;
  }
  for (; i < 2 && IsDigit(cs[i]); ++i) value = value * 10 + (cs[i] - '0');
  return sign * value;
}

bool StartsNumber(char c) { return c == '-' || c == '.' || c == '/' || IsDigit(c); }

void StoreValue(WindowDefinition& def, const WindowParseState& st, int value) {
  const int index = st.count;  // from 1
  if (st.line == 0) {
    if (index >= 1 && index <= 6) def.frame[static_cast<std::size_t>(index - 1)] = value;
  } else if (st.line == -1) {
    def.hasKeys = true;
    if (index >= 1 && index <= 12) {
      if (static_cast<int>(def.keys.size()) < index) def.keys.resize(static_cast<std::size_t>(index), 0);
      def.keys[static_cast<std::size_t>(index - 1)] = value;
    }
  } else if (st.line >= 1 && st.line <= 25) {
    // A line holds at most one stretch per column of the screen.
    constexpr int kMaxValues = 4 * 80;
    auto& v = def.lines[static_cast<std::size_t>(st.line)];
    def.lineDefined[static_cast<std::size_t>(st.line)] = true;
    if (index >= 1 && index <= kMaxValues) {
      if (static_cast<int>(v.size()) < index) v.resize(static_cast<std::size_t>(index), 0);
      v[static_cast<std::size_t>(index - 1)] = value;
    }
  }
}

}  // namespace

bool IsWindowHeader(std::string_view record) { return record.starts_with("@@"); }

WindowDefinition DefaultWindow(int messageRow, int messageColumn) {
  WindowDefinition def;
  def.frame = {messageRow, messageColumn, messageRow, 79, 0, 0};
  def.lines[1] = {1, 80 - messageColumn, 0, 7};
  def.lineDefined[1] = true;
  return def;
}

int ParseWindowHeader(std::string_view record, WindowDefinition& def, WindowParseState& st) {
  const std::size_t used = text::TrimRight(record.substr(0, std::min<std::size_t>(record.size(), 79))).size();
  for (std::size_t c = 0; c + 1 < 80; c += 2) {
    const char a = c < record.size() ? record[c] : ' ';
    const char b = c + 1 < record.size() ? record[c + 1] : ' ';
    if (a == '@' && b == '@') {
      // Selector: the next field names the line.
      c += 2;
      const char x = c < record.size() ? record[c] : ' ';
      const char y = c + 1 < record.size() ? record[c + 1] : ' ';
      const int line = FieldNumber(x, y);
      if (!st.selected || line != st.line) {
        st.selected = true;
        st.line = line;
        st.count = 0;
        if (line >= 1 && line <= 25) {
          def.lines[static_cast<std::size_t>(line)].clear();
          def.lineDefined[static_cast<std::size_t>(line)] = true;
        }
        if (line == -1) {
          def.keys.clear();
          def.hasKeys = true;
        }
      }
      continue;
    }
    if (StartsNumber(a)) {
      if (!st.selected) continue;
      ++st.count;
      StoreValue(def, st, FieldNumber(a, b));
      continue;
    }
    // Any other field ends the header; text from here on is a body line.
    const int p = static_cast<int>(c) + 1;
    return static_cast<int>(used) >= p ? p : 0;
  }
  return 0;
}

}  // namespace kevul
