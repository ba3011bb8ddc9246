// Machine settings for tests, built the way a settings file is written:
// drives with their flags, the current folder, the headless run's idle
// limit, key script and clock, printers, and any other key. Later keys win,
// as later lines of a file do.
//
//   MachineSettings()
//       .IdleLimit(30)
//       .Drive('C', dir.File("c"))
//       .Drive('A', dir.File("a"), kRemovable | kAbsent)
//       .Current("C:\\")
//       .Printer("LPT1", "file " + dir.File("lpt1.prn"))
//       .Build();
#pragma once

#include <string>
#include <string_view>

#include "platform/settings.h"

namespace kevul::testsupport {

// How a drive of the [drives] section behaves.
enum DriveFlags : unsigned {
  kFixed = 0,
  kRemovable = 1u << 0,  // a diskette or USB drive
  kReadOnly = 1u << 1,   // a CD, or a write-protected diskette
  kAbsent = 1u << 2,     // does not answer: no diskette in the drive
};

class MachineSettings {
 public:
  // [drives]: a drive on a host folder, another name of a drive, and the
  // current drive and folder at start.
  MachineSettings& Drive(char letter, const std::string& hostFolder, unsigned flags = kFixed) {
    std::string value = hostFolder;
    if (flags & kRemovable) value += ", removable";
    if (flags & kReadOnly) value += ", read-only";
    if (flags & kAbsent) value += ", absent";
    return Set("drives", std::string(1, letter), value);
  }
  MachineSettings& Alias(char letter, char of) { return Set("drives", std::string(1, letter), std::string(1, of) + ":"); }
  MachineSettings& Current(const std::string& dosFolder) { return Set("drives", "current", dosFolder); }

  // [headless]: virtual seconds of waiting for input once the script is used
  // up, the key script, and the virtual clock's start.
  MachineSettings& IdleLimit(int seconds) { return Set("headless", "idle-limit", std::to_string(seconds)); }
  MachineSettings& Keys(const std::string& script) { return Set("headless", "keys", script); }
  MachineSettings& Clock(const std::string& start) { return Set("headless", "clock", start); }

  // [printers]: where a printer's output goes ("file spool.prn", "command
  // cat", "LPT1" for PRN), and a printer off line.
  MachineSettings& Printer(const std::string& device, const std::string& destination) {
    return Set("printers", device, destination);
  }
  MachineSettings& PrinterOffLine(const std::string& device) { return Set("printers", device + ".ready", "no"); }

  // Any other key ([machine], [commands], [programs], ...).
  MachineSettings& Set(std::string_view section, std::string_view key, std::string_view value) {
    settings_.Set(section, key, value);
    return *this;
  }
  // Settings text as a file holds it (whole sections), after what is set so
  // far; for the texts a test is about.
  MachineSettings& Extra(std::string_view text) {
    written_ += settings_.Serialize();
    settings_ = Settings();
    written_ += text;
    if (!written_.empty() && written_.back() != '\n') written_ += '\n';
    return *this;
  }
  // Another builder's settings, after these.
  MachineSettings& Add(const MachineSettings& more) { return Extra(more.Text()); }

  bool HasDrives() const { return Build().HasSection("drives"); }

  // The settings file's text, and the settings it gives.
  std::string Text() const { return written_ + settings_.Serialize(); }
  Settings Build() const { return Settings::Parse(Text()); }

 private:
  std::string written_;  // what came before the last Extra or Add, as text
  Settings settings_;    // what was set since
};

}  // namespace kevul::testsupport
