// The DOS world of one program: its drives (each a host folder), the current
// drive and the current folder of each drive, and its printers. It knows
// where a DOS path lies on the host; the file table does the file work.
//
// Settings (see settings.h for the file format):
//
//   [drives]
//   C = /srv/kevul/c             a drive: its host folder (relative paths lie
//                                beside the settings file), then flags
//   A = diskette-a, removable    removable: a diskette or USB drive
//   B = diskette-b, removable, absent
//                                absent (or not-ready): the drive does not
//                                answer (no diskette in it)
//   D = cd, read-only            read-only: a CD or a write-protected medium
//   N = C:                       another name of drive C: (a network alias)
//   current = C:\KEVUL           drive and folder current at the start
//                                (default: C:\, or the first drive)
//
//   [printers]
//   LPT1 = file spool/lpt1.prn   appended to a host file
//   LPT2 = device /dev/usb/lp0   written to a host device
//   LPT3 = command lpr -P "office laser"
//                                piped into a program, given as an argument
//                                list (blanks part arguments, double quotes
//                                group them; never run through a shell)
//   LPT3.ready = no              the printer is off line
//   PRN = LPT1                   the DOS printer device (default LPT1)
//
// Flags are separated by commas, so a host folder cannot hold one.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doserror.h"
#include "platform/dospath.h"
#include "platform/settings.h"

namespace kevul {

class SysCalls;

struct DriveConfig {
  std::string root;     // host folder
  bool removable = false;
  bool readOnly = false;
  bool ready = true;
  char aliasOf = 0;     // another name of this drive
};

struct PrinterConfig {
  enum class Kind : std::uint8_t { None, File, Device, Command };
  Kind kind = Kind::None;
  std::string path;               // File and Device
  std::vector<std::string> argv;  // Command
  bool ready = true;
};

// An open descriptor of a host folder of a drive, reached from the drive's
// own folder one name at a time with no symbolic link followed on the way;
// every host access to a name of the DOS world goes through the descriptor
// of its folder, so that a folder swapped for a link between the look and
// the access leads nowhere outside. Closed when the last copy goes.
class HostFolder {
 public:
  explicit HostFolder(int fd) : fd_(fd) {}
  ~HostFolder();
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Where a DOS path lies.
struct ResolvedPath {
  char drive = 0;
  DosDevice device = DosDevice::None;
  std::vector<std::string> folders;  // DOS folders from the drive's root
  std::string name;                  // last component ("" when the path names a folder)
  std::string hostDir;               // host folder that holds it (for host programs and messages)
  std::string hostName;              // its host spelling, or the upper-case name for a new file
  std::shared_ptr<const HostFolder> folder;  // hostDir, open (not for devices)
  bool exists = false;
  bool isDir = false;

  std::string HostPath() const { return name.empty() ? hostDir : hostDir + "/" + hostName; }
  // The descriptor of the folder that holds the name.
  int DirFd() const { return folder ? folder->fd() : -1; }
  // "C:\ZAZAVE\KEVULIVA.USE" ("C:\ZAZAVE" for a folder).
  std::string DosPath() const;
};

class DosWorld {
 public:
  DosWorld() = default;
  // Drives and printers from the settings; problems go to errors.
  explicit DosWorld(const Settings& settings, std::vector<std::string>* errors = nullptr);

  // Drive facts. A drive letter is 'A'-'Z' in either case.
  bool HasDrive(char letter) const;
  // Whether the letter is another name of a drive (N = C:).
  bool IsAlias(char letter) const;
  // The configuration of a drive, an alias followed to its drive.
  const DriveConfig* Drive(char letter) const;
  bool Removable(char letter) const;
  bool ReadOnly(char letter) const;
  // Configured and not marked absent (the host folder is checked by
  // FileTable::DriveAnswers).
  bool Ready(char letter) const;
  std::vector<char> Letters() const;

  // Medium changes and test hooks: a diskette taken out or put in, the
  // write-protect tab moved.
  void SetReady(char letter, bool ready);
  void SetReadOnly(char letter, bool readOnly);
  // Adds or replaces a drive.
  void SetDrive(char letter, DriveConfig config);

  char CurrentDrive() const { return current_; }
  // 76 path not found for a drive that is not configured.
  DosError SetCurrentDrive(char letter);
  // Current folder of a drive (0: the current drive) as components.
  const std::vector<std::string>& CurrentFolder(char letter = 0) const;
  // "C:\KEVUL" style text of it.
  std::string CurrentFolderText(char letter = 0) const;
  void SetCurrentFolder(char letter, std::vector<std::string> folder);

  // Finds where a DOS path lies: the drive must be configured (76) and
  // answer (71); each folder is matched case-blind against the host names
  // that are DOS spellings (76 when missing); the last component is looked
  // up too unless it holds wildcards. Host symbolic links are not part of
  // the DOS world: each folder is opened beneath the one before it, from
  // the drive's own folder down, and a link in a folder's place is a
  // missing folder; out.folder is the last one opened, and every access to
  // the name goes through it. Device names resolve to their device.
  DosError Resolve(SysCalls& sys, std::string_view path, ResolvedPath& out, bool wildcards = false) const;

  // The host spelling of a DOS name in an open host folder: None when
  // found, FileNotFound when absent, else the error of the host. The
  // upper-case spelling wins when several differ only in case.
  static DosError FindHostName(SysCalls& sys, int dirFd, const std::string& dosName, std::string& hostName,
                               bool& isDir);

  // A printer device's sink (PRN follows its alias); null when not set.
  const PrinterConfig* Printer(DosDevice device) const;
  void SetPrinter(DosDevice device, PrinterConfig config);
  // The printer goes on or off line (PRN follows its alias); a handle open
  // on it sees the change at its next write. No effect on a printer not set.
  void SetPrinterReady(DosDevice device, bool ready);

 private:
  static int Index(char letter);
  struct Slot {
    bool present = false;
    DriveConfig config;
    std::vector<std::string> folder;
  };
  std::array<Slot, 26> drives_{};
  std::array<std::optional<PrinterConfig>, 3> printers_{};
  DosDevice prn_ = DosDevice::Lpt1;
  char current_ = 'C';
};

// Splits an argument list: blanks separate, double quotes group.
std::vector<std::string> SplitArguments(std::string_view text);

}  // namespace kevul
