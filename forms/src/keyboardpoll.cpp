/*
 * Polls for Esc by lending GetKey a poll code in the shared KeyCode, and restores the caller's
 * value before it returns the answer.
 */
#include "forms/keyboardpoll.h"

#include <cstdint>

#include "common/frame/library.h"
#include "common/screen/input.h"

namespace kevul {

namespace {
constexpr std::int16_t kPollKeyboard = 1;
}  // namespace

bool EscPressed(Library& lib) {
  const std::int16_t kept = lib.shared.KeyCode;
  lib.shared.KeyCode = kPollKeyboard;
  GetKey(lib);
  const bool esc = KeyCodeOf(lib.editor.KeyText) == keycode::kEsc;
  lib.shared.KeyCode = kept;
  return esc;
}

}  // namespace kevul
