// The machine's settings: one small text file that describes the machine the
// suite believes it runs on (video adapter, diskette drives, DOS version,
// sound, and the headless test mode; drives, printers and commands follow in
// their own sections).
//
//   # comment             ; comment
//   [machine]
//   video = colour        (or mono)
//   key = value
//
//   [drives]              the DOS drives: letter = host folder, flags
//   C = /srv/kevul/c                  (relative folders lie beside this file)
//   A = diskette-a, removable         removable: a diskette or USB drive
//   B = diskette-b, removable, absent absent (or not-ready): does not answer
//   D = cd, read-only                 read-only: a CD or write-protected medium
//   N = C:                            another name of C: (a network alias)
//   current = C:\KEVUL                current drive and its folder at start
//
//   [printers]            where each printer's output goes
//   LPT1 = file spool/lpt1.prn        appended to a host file
//   LPT2 = device /dev/usb/lp0        written to a host device
//   LPT3 = command lpr -P "office"    piped into a program, as an argument
//                                     list (double quotes group; no shell)
//   LPT3.ready = no                   the printer is off line (writes fail)
//   PRN = LPT1                        the DOS printer device (default LPT1)
//
// (DosWorld in dosworld.h reads these two sections.)
//
// Section and key names are case-insensitive; values keep their text.
// The file is named by the environment variable KEVUL_MACHINE, or by the
// start program's --machine option, which sets that variable for the chain.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kevul {

inline constexpr const char* kMachineEnv = "KEVUL_MACHINE";

// yes/no, on/off, true/false, 1/0 (any case); nullopt for anything else.
std::optional<bool> ParseBool(std::string_view text);

class Settings {
 public:
  // Parses the text; a line that is not understood (not a comment, a
  // section heading with a name, or key = value inside a section; or one
  // that holds control characters or bytes that are no UTF-8) is reported
  // in errors with its line number, "line 3: ...", and skipped.
  static Settings Parse(std::string_view text, std::vector<std::string>* errors = nullptr);
  // Reads a file; a missing or unreadable file, or a folder, gives empty
  // settings and an error.
  static Settings Load(const std::string& path, std::vector<std::string>* errors = nullptr);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetOr(std::string_view section, std::string_view key, std::string_view fallback) const;
  // Integer value; a missing or non-numeric one gives fallback.
  long GetInt(std::string_view section, std::string_view key, long fallback) const;
  // yes/no, on/off, true/false, 1/0.
  bool GetBool(std::string_view section, std::string_view key, bool fallback) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Keys of a section in file order.
  std::vector<std::string> Keys(std::string_view section) const;
  bool HasSection(std::string_view section) const;
  // Sections in file order.
  std::vector<std::string> Sections() const;
  // "line 7: " for the line a key (or, with an empty key, a section's
  // first heading) came from; "" for one set otherwise.
  std::string Where(std::string_view section, std::string_view key = {}) const;
  // The settings as a file text again (sections and keys in their order).
  std::string Serialize() const;

  // Folder of the settings file, for relative paths inside it ("" when parsed).
  const std::string& BaseDir() const { return baseDir_; }
  // A path value resolved against BaseDir() when relative.
  std::string ResolvePath(const std::string& value) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
    int line = 0;  // in the text parsed, 0 when set otherwise
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    int line = 0;
  };
  void SetAt(std::string_view section, std::string_view key, std::string_view value, int line);
  Section* Find(std::string_view name);
  const Section* Find(std::string_view name) const;
  std::vector<Section> sections_;
  std::string baseDir_;
};

// What the BIOS and DOS told a program about the machine.
struct MachineFacts {
  int videoMode = 3;        // BIOS video mode: 3 colour text, 7 monochrome text
  int disketteDrives = 2;   // from the equipment word
  int dosMajor = 6;
  int dosMinor = 22;
  bool paletteAllowed = true;  // whether the display may change colours

  bool Monochrome() const { return videoMode == 7; }
  // BIOS equipment word (interrupt 11h, 0040:0010): bit 0 diskettes present,
  // bits 4-5 initial video (10 colour 80 columns, 11 monochrome), bits 6-7
  // diskette drives - 1.
  std::uint16_t EquipmentWord() const;
  std::uint8_t EquipmentByte() const { return static_cast<std::uint8_t>(EquipmentWord() & 0xFF); }

  static MachineFacts FromSettings(const Settings& settings, std::vector<std::string>* errors = nullptr);
};

}  // namespace kevul
