// The standard input and output of one command: a redirection, or the
// screen and the keyboard.
#include "platform/commands.h"

#include "platform/keys.h"
#include "platform/platform.h"

namespace kevul {

void CommandIo::Out(std::string_view text) {
  if (outNumber_ != 0) {
    platform_.files.WriteText(outNumber_, std::string(text));
  } else {
    platform_.screen.Teletype(text);
  }
}

void CommandIo::Err(std::string_view text) { platform_.screen.Teletype(text); }

int CommandIo::InputDescriptor() const { return inNumber_ ? platform_.files.HostDescriptor(inNumber_) : -1; }

bool CommandIo::ReadLine(std::string& line) {
  line.clear();
  if (inNumber_ != 0) {
    if (inEnded_) return false;
    if (platform_.files.LineInput(inNumber_, line) != DosError::None) {
      inEnded_ = true;
      return false;
    }
    return true;
  }
  // Typed at the keyboard, echoed as DOS echoes it.
  for (;;) {
    const std::string key = platform_.WaitKey();
    if (key.size() != 1) continue;  // extended keys do not type
    const char c = key[0];
    if (c == keys::kEnter) {
      platform_.screen.Teletype("\r\n");
      return true;
    }
    if (c == keys::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        platform_.screen.Teletype("\b \b");
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < ' ') continue;  // other control keys neither
    line += c;
    platform_.screen.Teletype(std::string_view(&c, 1));
  }
}

}  // namespace kevul
