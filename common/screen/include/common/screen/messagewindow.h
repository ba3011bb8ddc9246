// Message windows: framed windows of the message archive, drawn from header
// records (those beginning with "@@") and the body lines after them, with
// coloured stretches, fields and buttons the mouse can click, a shadow,
// tones, and a list of keys the window waits for.
//
// A header record is a row of two-character fields. "@@" followed by a line
// number selects what the next fields set: line 0 the frame (top, left,
// bottom, right, style, tones), line -1 the accepted keys, lines 1-25 the
// stretches of that body line in groups of four (column within the window,
// length, foreground, background). The first field that is not a number
// ends the header; the record's text from there on is the first body line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {

struct Library;

// Values of the key list besides key codes and field codes.
inline constexpr int kWindowKeysEnd = 0;        // ends the list
inline constexpr int kWindowAnyKey = -2;
inline constexpr int kWindowCloseAfterKey = -3;  // the window closes after the key
// Any field of the window (codes 101 and up, which do not fit the
// two-character values of a header).
inline constexpr int kAnyWindowField = -4;
// A click on the window's n-th field gives this code + n - 1.
inline constexpr int kFirstWindowField = 101;

// A framed message window as its header records describe it.
struct WindowDefinition {
  // Line 0: top, left, bottom, right, style, tones.
  std::array<int, 6> frame{};
  // Line -1: accepted keys (key codes, field codes and the values above).
  std::vector<int> keys;
  bool hasKeys = false;
  // Lines 1-25: stretches in groups of four values (column within the
  // window, length, foreground, background); a column of 0 ends them.
  std::array<std::vector<int>, 26> lines{};
  std::array<bool, 26> lineDefined{};
};

// Carries the selected line and the count of its values from one header
// record to the next.
struct WindowParseState {
  bool selected = false;
  int line = 0;
  int count = 0;
};

// Whether a record is a header record.
bool IsWindowHeader(std::string_view record);

// Reads one header record into the definition. Returns the column (from 1)
// where the record's own body text begins, or 0 when the whole record is
// header.
int ParseWindowHeader(std::string_view record, WindowDefinition& def, WindowParseState& state);

// Default window before the header is read: a one-row window at the message
// place, black on light grey.
WindowDefinition DefaultWindow(int messageRow, int messageColumn);

// Record n of a message (80 columns); nullopt when it cannot be read.
using MessageRecords = std::function<std::optional<std::string>(long n)>;

// How a window is asked for: its first record, whether its colours are
// turned to monochrome pairs, the header fields that override its own, and
// the caller's KeyCode (a temporary hot-spot map of the caller is kept).
struct WindowRequest {
  long first = 0;
  bool monochrome = false;
  std::string override;
  std::int16_t callerKeyCode = 0;
};

// Draws the window and, when it has a key list, waits for an accepted key,
// which comes back in KeyCode (MessageState::acceptedKey set). A window that
// saved the screen under it lowers MessageWidth by one while it stays open;
// a one-row window at the message place is a message of its width.
void ShowMessageWindow(Library& lib, const MessageRecords& records, const WindowRequest& request);

}  // namespace kevul
