// The message line's test fixtures: a headless library whose message
// line is shown from MessageText and StatusCode, and a message archive in
// its drive C:.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/screen/message.h"
#include "library_fixture.h"

namespace kevul::testsupport {

inline constexpr ToneRecord kBeep{876, 2};

struct MessageLine : ::testing::Test {
  HeadlessLibrary h;

  void Show(std::string text, int status = 0) {
    h.shared.MessageText = std::move(text);
    h.shared.StatusCode = static_cast<std::int16_t>(status);
    ShowMessage(*h.lib);
  }
  void Levels(int level, int repeat) {
    h.shared.FieldLevel = static_cast<std::int16_t>(level);
    h.shared.FieldRepeatLevel = static_cast<std::int16_t>(repeat);
  }
  std::string Line() { return h.Text(1, 33, 48); }
  static std::string Padded(std::string_view s, std::size_t n = 48) {
    std::string out(s);
    out.resize(n, ' ');
    return out;
  }
};

struct Archive : MessageLine {
  void Write(const std::string& records) { h.folder.Write("KEVULMSG", records); }
};

inline const std::string kBody = "Testo della finestra";

}  // namespace kevul::testsupport
