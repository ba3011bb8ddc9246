// What one program hands the next when it chains: the shared block (as
// bytes, the caller's format), the open files that survive, the screen, and
// in the headless mode the virtual clock and the rest of the key script.
//
// The hand-over travels in an anonymous memory file whose descriptor is
// named to the next program by the environment variable KEVUL_HANDOVER, so
// no file name is shared between operators working on one machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/screen.h"

namespace kevul {

inline constexpr const char* kHandoverEnv = "KEVUL_HANDOVER";

struct ScreenImage {
  TextScreen::Cells cells{};
  int cursorRow = 1, cursorCol = 1;
  bool cursorVisible = true;
  int cursorStart = 6, cursorEnd = 7;
  std::uint8_t attr = 7;
};

struct Handover {
  std::string block;
  std::vector<FileHandover> files;
  ScreenImage screen;
  bool headless = false;
  std::int64_t clockMicros = 0;
  std::string keyScript;  // the events not yet read
  std::int16_t mouseRow = 13, mouseCol = 41;
  // The current drive and the current folder of each drive, which a chain
  // keeps as DOS kept them: the current drive's letter, then one
  // "X:\FOLDER" line per drive.
  std::string dosFolders;
};

std::string EncodeHandover(const Handover& h);
bool DecodeHandover(std::string_view bytes, Handover& h, std::string* error);

ScreenImage CaptureScreen(const TextScreen& screen);

class DosWorld;
std::string CaptureDosFolders(const DosWorld& dos);
// Takes back the folders that still exist as they were named; others stay.
void RestoreDosFolders(const std::string& text, DosWorld& dos);
void RestoreScreen(const ScreenImage& image, TextScreen& screen);

// Writes the hand-over into an anonymous memory file that survives exec;
// returns its descriptor, or -1.
int WriteHandoverFile(const Handover& h);
// Reads and closes the descriptor named by KEVUL_HANDOVER (if any), and
// removes the variable. nullopt when there is none; error set when it is
// unreadable or damaged.
std::optional<Handover> TakeHandoverFromEnvironment(std::string* error);

// Replaces the process with the program at hostPath (argument list only, no
// shell), naming the hand-over descriptor in the environment. Returns only on
// failure, with errno's text in error.
void ExecProgram(const std::string& hostPath, const std::string& name, int handoverFd, std::string* error);

// After a failed exec: the handed-over descriptors are close-on-exec again,
// so no program started later inherits them.
void ReclaimHandedOverFiles(const std::vector<FileHandover>& files);

// Folder of the running executable.
std::string ExecutableDir();

}  // namespace kevul
