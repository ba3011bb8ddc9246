// Key scripts: the keys and mouse events of a headless run, as text.
#include "platform/headless.h"

#include <charconv>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace kevul {

namespace {

// Only blanks are cut, not tabs or line breaks. The result is a view into the caller's text, so
// nothing is copied.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A whole number from first to last, the text holding nothing else.
bool WholeNumber(std::string_view text, int first, int last, int& out) {
  text = TrimSpaces(text);
  // from_chars skips no leading blanks, hence the trim above. It stops at the first character that
  // is no digit: for "12x" p stays on the x and the test of p against the end refuses the text. A
  // number outside first to last has already been written to out when false is returned.
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && p == text.data() + text.size() && !text.empty() && out >= first && out <= last;
}

// "r,c": a cell of the screen.
bool ParsePosition(std::string_view args, int& row, int& col) {
  // The first comma divides the two numbers. "3,4,5" leaves "4,5" for the column, which is no
  // whole number and fails. The row may be set although the column fails, so a caller must drop
  // both on false.
  const auto comma = args.find(',');
  if (comma == std::string_view::npos) return false;
  return WholeNumber(args.substr(0, comma), 1, TextScreen::kRows, row) &&
         WholeNumber(args.substr(comma + 1), 1, TextScreen::kCols, col);
}

// Seconds of a {Wait}: a number from 0 to the longest wait.
bool ParseSeconds(std::string_view args, double& seconds) {
  args = TrimSpaces(args);
  const auto [p, ec] = std::from_chars(args.data(), args.data() + args.size(), seconds);
  // from_chars also reads "inf" and "nan" as numbers. The two comparisons refuse them: infinity is
  // above the longest wait, and nan is not >= 0.
  return ec == std::errc{} && p == args.data() + args.size() && !args.empty() && seconds >= 0 &&
         seconds <= kMaxScriptWait;
}

}  // namespace

// Works through the script from left to right, one item in braces or one character at a time. A
// bad item is reported (when errors is not null) and left out, and reading goes on behind it; only
// an unclosed brace ends the parse, with the events before it kept.
std::vector<ScriptEvent> ParseKeyScript(std::string_view script, std::vector<std::string>* errors) {
  using K = ScriptEvent::Kind;
  std::vector<ScriptEvent> out;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == '{') {
      // Tested before the search for the closing brace, or the second brace would become part of
      // an item's body. "{{Wait}" therefore types a brace, the four letters and the closing brace,
      // which needs no doubling.
      if (pos + 1 < script.size() && script[pos + 1] == '{') {
        out.push_back({K::Key, "{", 0, 0, 0, 0});
        pos += 2;
        continue;
      }
      const auto close = script.find('}', pos);
      if (close == std::string_view::npos) {
        if (errors) errors->push_back("unclosed { in key script");
        break;
      }
      // For "{Wait 2}" at pos 0 the closing brace is at 7, so the body is the 6 characters "Wait
      // 2" and pos becomes 8. Moving pos before the body is judged lets each branch below simply
      // continue, whether the item was good or not.
      const std::string_view body = script.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      const auto space = body.find(' ');
      // Without a space the position is npos and substr takes the whole body as the word.
      const std::string_view word = body.substr(0, space);
      const std::string_view args = space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);
      ScriptEvent e;
      if (word == "Wait") {
        double s = 0;
        if (!ParseSeconds(args, s)) {
          if (errors)
            errors->push_back("bad {Wait} in key script (0 to " + std::to_string(static_cast<long>(kMaxScriptWait)) +
                              " seconds): {" + std::string(body) + "}");
          continue;
        }
        e.kind = K::Wait;
        e.seconds = s;
        out.push_back(e);
      } else if (word == "Move" || word == "Press" || word == "RPress" || word == "Click") {
        if (!ParsePosition(args, e.row, e.col)) {
          if (errors)
            errors->push_back("bad mouse position in key script (row 1 to " + std::to_string(TextScreen::kRows) +
                              ", column 1 to " + std::to_string(TextScreen::kCols) + "): {" + std::string(body) + "}");
          continue;
        }
        // A click has no kind of its own: it becomes a press and a release, two events.
        if (word == "Click") {
          e.kind = K::Press;
          out.push_back(e);
          out.push_back({K::Release, "", 0, 0, 0, 0});  // released where it was pressed
        } else {
          e.kind = word == "Move" ? K::Move : word == "Press" ? K::Press : K::RightPress;
          out.push_back(e);
        }
      } else if ((word == "Release" || word == "RRelease") && !TrimSpaces(args).empty()) {
        if (errors) errors->push_back("a release takes no position in key script: {" + std::string(body) + "}");
      } else if (word == "Release" || word == "RRelease") {
        e.kind = word == "Release" ? K::Release : K::RightRelease;
        e.row = e.col = 0;  // release where the mouse is
        out.push_back(e);
      } else if (auto k = keys::KeyFromName(body)) {
        // The name is looked up from the whole body, not just its first word, and brings its shift
        // state with it.
        out.push_back({K::Key, k->key, k->shift, 0, 0, 0});
      } else if (errors) {
        errors->push_back("unknown key in key script: {" + std::string(body) + "}");
      }
      continue;
    }
    // One UTF-8 character typed as its CP437 byte.
    const std::size_t start = pos;
    // DecodeUtf8 moves pos past the character it read. The loop depends on that to get ahead, and
    // the message below uses start to pos to show the character as it stood in the script.
    const char32_t cp = cp437::DecodeUtf8(script, pos);
    const int b = cp437::FromUnicode(cp);
    if (b == cp437::kNoByte) {
      if (errors) errors->push_back("character not in code page 437: " + std::string(script.substr(start, pos - start)));
      continue;
    }
    const char ch = static_cast<char>(b);
    // A line break in the script is typed as the Enter key.
    out.push_back({K::Key, std::string(1, ch == '\n' ? static_cast<char>(keys::kEnter) : ch), 0, 0, 0, 0});
  }
  return out;
}

namespace {
// Characters that stand for themselves in a script (ASCII, not control).
constexpr unsigned char kFirstTyped = 0x20, kDel = 0x7F;
}  // namespace

// Writes events in the notation that ParseKeyScript reads. A {Click 2,3} comes back as {Press
// 2,3}{Release}, since the events no longer tell that it was one item.
std::string FormatKeyScript(const std::vector<ScriptEvent>& events) {
  using K = ScriptEvent::Kind;
  std::string out;
  for (const auto& e : events) {
    switch (e.kind) {
      case K::Key: {
        const auto b = static_cast<unsigned char>(e.key.empty() ? 0 : e.key[0]);
        // Must come before the test for plain characters: a brace is one of them, and written
        // singly it would open an item.
        if (e.key == "{" && e.shift == 0) {
          out += "{{";
        } else if (e.key.size() == 1 && b >= kFirstTyped && b < kDel && e.shift == 0) {
          out += e.key;
        } else if (e.key.size() == 1 && b > kDel && e.shift == 0) {
          out += "{#" + std::to_string(b) + "}";  // no name gives a character of the upper half
        } else if (const auto name = keys::NameOfKey(e.key, e.shift)) {
          out += "{" + *name + "}";  // with its shift state
        } else if (e.key.size() == 1) {
          out += "{#" + std::to_string(b) + "}";
        } else {
          // A longer key is written as a zero byte followed by its second byte: bytes 0 and 200
          // without a name give {#0}{#200}.
          out += "{#0}{#" + std::to_string(static_cast<unsigned char>(e.key[1])) + "}";
        }
        break;
      }
      case K::Move: out += "{Move " + std::to_string(e.row) + "," + std::to_string(e.col) + "}"; break;
      case K::Press: out += "{Press " + std::to_string(e.row) + "," + std::to_string(e.col) + "}"; break;
      case K::RightPress: out += "{RPress " + std::to_string(e.row) + "," + std::to_string(e.col) + "}"; break;
      case K::Release: out += "{Release}"; break;
      case K::RightRelease: out += "{RRelease}"; break;
      case K::Wait: {
        // The shortest text that reads back as the same number.
        char buf[32];
        // The shortest form of a double takes at most 24 characters, so the buffer of 32 holds it.
        // The form does not depend on the locale, just as from_chars in ParseSeconds does not.
        const auto r = std::to_chars(buf, buf + sizeof buf, e.seconds);
        out += "{Wait " + std::string(buf, r.ptr) + "}";
        break;
      }
    }
  }
  return out;
}

}  // namespace kevul
