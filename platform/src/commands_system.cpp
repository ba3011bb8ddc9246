// The commands of the machine itself: CLS, VER and CMD.
#include <array>
#include <cstdio>

#include "command_shell.h"
#include "command_words.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

int ClsCommand(CommandShell& sh, CommandIo&, std::string_view) {
  sh.p.screen.SetAttribute(kNormalAttribute);
  sh.p.screen.Clear();
  return 0;
}

// The version texts a Windows answers: its 16-bit VER, and CMD's VER.
struct WindowsVer {
  // Must be in upper case, since FindWindows converts only the text it looks up.
  std::string_view key;
  std::string_view ver;  // empty: the DOS version
  std::string_view cmd;  // empty: no CMD
};
// The "NONE" row must stay last: WindowsOf falls back to the last row for a name it does not find.
constexpr std::array<WindowsVer, 9> kWindows{{
    {"95", "Windows 95. [Version 4.00.950]", ""},
    {"98", "Windows 98 [Version 4.10.2222]", ""},
    {"ME", "Windows Millennium [Version 4.90.3000]", ""},
    {"NT", "MS-DOS Version 5.00.500", "Windows NT Version 4.0"},
    {"2000", "MS-DOS Version 5.00.500", "Microsoft Windows 2000 [Version 5.00.2195]"},
    {"XP", "MS-DOS Version 5.00.500", "Microsoft Windows XP [Version 5.1.2600]"},
    {"VISTA", "MS-DOS Version 5.00.500", "Microsoft Windows [Version 6.0.6002]"},
    {"7", "MS-DOS Version 5.00.500", "Microsoft Windows [Version 6.1.7601]"},
    {"NONE", "", ""},
}};

// The pointer leads into the constant table and stays valid; an unknown name gives null.
const WindowsVer* FindWindows(std::string_view windows) {
  const std::string key = UpperAscii(windows);
  for (const auto& w : kWindows)
    if (w.key == key) return &w;
  return nullptr;
}

// Never null: a missing setting reads as "none", and an unknown name gets the last row.
const WindowsVer* WindowsOf(const Platform& p) {
  const WindowsVer* w = FindWindows(p.settings().GetOr("machine", "windows", "none"));
  return w ? w : &kWindows.back();
}

// A "cmd-ver" setting is enough to make CMD exist, even where the Windows row has no text for it.
bool HasCmd(const Platform& p) {
  return !WindowsOf(p)->cmd.empty() || p.settings().Get("machine", "cmd-ver").has_value();
}

// A text from the settings wins over the table row, and the 16-bit answer falls back to the DOS
// version. The minor number has two digits: 6 and 2 give "6.02".
std::string VerText(const Platform& p, bool cmd32) {
  if (cmd32) {
    if (auto v = p.settings().Get("machine", "cmd-ver")) return *v;
    return std::string(WindowsOf(p)->cmd);
  }
  if (auto v = p.settings().Get("machine", "ver")) return *v;
  const WindowsVer* w = WindowsOf(p);
  if (!w->ver.empty()) return std::string(w->ver);
  char buf[40];
  std::snprintf(buf, sizeof buf, "MS-DOS Version %d.%02d", p.machine().dosMajor, p.machine().dosMinor);
  return buf;
}

int VerCommand(CommandShell& sh, CommandIo& io, std::string_view) {
  io.Out("\r\n" + VerText(sh.p, sh.cmd32) + "\r\n\r\n");
  return 0;
}

int CmdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  if (!HasCmd(sh.p)) {
    io.Err(kBadCommand);
    return 1;
  }
  std::string_view rest = TrimLeft(tail);
  // /C and /K are treated alike: the rest runs as one line and control returns to the caller. Text
  // without either switch is run as a line too.
  if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c' || rest[1] == 'K' || rest[1] == 'k')) {
    rest.remove_prefix(2);
  } else if (rest.empty()) {
    // CMD alone prints its banner and returns; no inner prompt is started.
    io.Out("\r\n" + VerText(sh.p, true) + "\r\n(C) Copyright 1985-2001 Microsoft Corp.\r\n");
    return 0;
  }
  // The old value is restored rather than set to false, because CMD can run inside CMD and the
  // outer one must keep answering VER for Windows.
  const bool was = sh.cmd32;
  sh.cmd32 = true;
  ++sh.depth;
  const int rc = sh.RunLine(rest, io);
  --sh.depth;
  sh.cmd32 = was;
  return rc;
}

constexpr std::array<CommandEntry, 3> kSystemCommands{{
    {"CLS", ClsCommand, false}, {"VER", VerCommand, false}, {"CMD", CmdCommand, true},
}};

}  // namespace

// "none" counts as known, being a row of the table.
bool WindowsKnown(std::string_view windows) { return FindWindows(windows) != nullptr; }

CommandTable SystemCommands() { return kSystemCommands; }

}  // namespace kevul
