// The listing commands: DIR, and ATTRIB which shows and sets the attributes
// of files.
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "command_console.h"
#include "command_paths.h"
#include "command_shell.h"
#include "command_words.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

// 1234567 -> "1,234,567".
std::string Grouped(long long n) {
  // A comma goes before digit i when the digits left, itself included, are a multiple of three:
  // for 1234567 at i = 1 (six left) and i = 4 (three left). The test i > 0 keeps "123" from
  // becoming ",123".
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// ---------------------------------------------------------------- DIR

std::string DirLine(const DirEntry& e) {
  std::string base = e.name, ext;
  // "." and ".." must not be split: the search would find their first dot and leave an empty base
  // name.
  const std::size_t dot = e.name.find('.');
  if (dot != std::string::npos && e.name != "." && e.name != "..") {
    base = e.name.substr(0, dot);
    ext = e.name.substr(dot + 1);
  }
  char when[32] = "";
  std::time_t t = static_cast<std::time_t>(e.modified);
  std::tm tm {};
  if (localtime_r(&t, &tm)) {
    // Hours 0 and 12 both show as 12, and the letter tells them apart: 00:05 gives "12:05a", 13:05
    // gives " 1:05p".
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    std::snprintf(when, sizeof when, "%02d-%02d-%02d  %2d:%02d%c", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100, hour,
                  tm.tm_min, tm.tm_hour < 12 ? 'a' : 'p');
  }
  // The "<DIR>" text is 14 characters wide, the same as the padded size, so the date column stays
  // aligned.
  const std::string size = (e.attributes & dosattr::Directory) ? std::string("  <DIR>       ") : Pad(Grouped(e.size), 14, true);
  return Pad(base, 8, false) + " " + Pad(ext, 3, false) + size + " " + when + "\r\n";
}

// Which entries /A:letters keeps.
bool AttributeFilter(const std::string& spec, std::uint8_t a) {
  // A minus holds for the next letter only: "-DH" drops folders but asks for hidden entries. An
  // empty spec keeps everything.
  bool negate = false;
  for (char c : spec) {
    if (c == '-') {
      negate = true;
      continue;
    }
    std::uint8_t bit = 0;
    switch (c) {
      case 'D': bit = dosattr::Directory; break;
      case 'H': bit = dosattr::Hidden; break;
      case 'S': bit = dosattr::System; break;
      case 'R': bit = dosattr::ReadOnly; break;
      case 'A': bit = dosattr::Archive; break;
      default: break;
    }
    // An entry is dropped when the bit's state is the unwanted one: "H" on a plain file compares
    // false with false, "-D" on a folder true with true. An unknown letter has bit 0 and tests
    // nothing, yet it still uses up a minus before it.
    if (bit != 0 && (((a & bit) != 0) == negate)) return false;
    negate = false;
  }
  return true;
}

// Asks the host file system that holds the pattern's folder. A path that does not resolve, a
// missing folder descriptor or a failed call gives 0, so the listing still ends with its total
// line.
long long BytesFree(Platform& p, std::string_view pattern) {
  ResolvedPath r;
  if (p.files.Resolve(pattern, r, true) != DosError::None) return 0;
  struct statvfs vs {};
  if (r.DirFd() < 0 || ::fstatvfs(r.DirFd(), &vs) != 0) return 0;
  // Widened before multiplying, so a large disk does not overflow a narrower type; f_bavail counts
  // the blocks in units of f_frsize.
  const long long free = static_cast<long long>(vs.f_bavail) * static_cast<long long>(vs.f_frsize);
  return std::min(free, 2147450880LL);  // as much as DOS can tell
}

// Turns the switches and the first name into a search pattern, then filters and prints what
// FindFiles returns; further names are ignored. The result is 1 for a bad switch, a drive problem
// or an empty listing, otherwise 0.
int DirCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  bool all = false, bare = false;
  std::string filter;
  for (const auto& s : w.switches) {
    if (s == "A") {
      all = true;
    } else if (s.rfind("A:", 0) == 0 || (s.size() > 1 && s[0] == 'A')) {
      all = true;
      // Takes both spellings: "A:H" and "AH" leave the filter "H".
      filter = s.substr(s[1] == ':' ? 2 : 1);
    } else if (s == "B") {
      bare = true;
    } else if (s == "P" || s == "W" || s == "L" || s == "S" || s.rfind("O", 0) == 0) {
      // paging, wide and order: the listing stays as it is
    } else {
      io.Err("Invalid switch - /" + s + "\r\n");
      return 1;
    }
  }
  std::string target = w.names.empty() ? std::string() : w.names[0];
  if (DriveProblemShown(p, io, target)) return 1;
  std::string pattern;
  // The tail decides the pattern: "" gives "*.*", "C:" gives "C:*.*" and "C:\" gives "C:\*.*". No
  // separator is added after "C:", since that would turn the drive's current folder into its root.
  if (target.empty() || target.back() == ':' || target.back() == '\\') {
    pattern = target + "*.*";
  } else if (IsFolder(p, target)) {
    pattern = target + "\\*.*";
  } else {
    pattern = target;
    // A bare name lists every extension, "READ" becoming "READ.*". Just the name part is searched
    // for a dot, so one in a folder name does not count.
    if (NamePart(pattern).find('.') == std::string::npos) pattern += ".*";
  }
  std::vector<DirEntry> found;
  // Hidden and system entries have to be asked for here, because AttributeFilter can only narrow
  // what the search returned.
  const std::uint8_t ask = dosattr::Directory | (all ? (dosattr::Hidden | dosattr::System) : 0);
  const DosError e = p.files.FindFiles(pattern, ask, found);
  // Checked ahead of the heading, so a drive that is not ready gets its message and nothing else.
  if (e == DosError::DiskNotReady) {
    io.Err(std::string("Not ready reading drive ") + FolderOfPattern(p, pattern).substr(0, 1) + "\r\n");
    return 1;
  }
  std::vector<DirEntry> shown;
  for (const auto& f : found)
    if (AttributeFilter(filter, f.attributes)) shown.push_back(f);
  // "." and ".." show the time of the folder itself.
  ResolvedPath listed;
  struct stat folderStat {};
  if (p.files.Resolve(pattern, listed, true) == DosError::None && listed.DirFd() >= 0 &&
      ::fstat(listed.DirFd(), &folderStat) == 0) {
    for (auto& f : shown)
      if (f.name == "." || f.name == "..") f.modified = static_cast<std::int64_t>(folderStat.st_mtime);
  }

  // The heading comes before the test for an empty result, so "File not found" appears below it;
  // with /B that message stands alone.
  if (!bare) {
    const std::string folder = FolderOfPattern(p, pattern);
    const char drive = folder.empty() ? p.dos.CurrentDrive() : folder[0];
    char serial[16];
    // The serial number depends on the drive letter alone and so is the same on each run: A gives
    // 1A2B-3C4D, and C adds 0x222, giving 1C4D-3C4D.
    std::snprintf(serial, sizeof serial, "%04X-%04X", 0x1A2B + (drive - 'A') * 0x111, 0x3C4D);
    io.Out(std::string("\r\n Volume in drive ") + drive + " has no label\r\n Volume Serial Number is " + serial +
           "\r\n Directory of " + folder + "\r\n\r\n");
  }
  // A listing whose entries were all removed by the filter counts as not found too.
  if (e != DosError::None || shown.empty()) {
    io.Out("File not found\r\n");
    return 1;
  }
  long long files = 0, bytes = 0;
  for (const auto& f : shown) {
    if (bare) {
      if (f.name != "." && f.name != "..") io.Out(f.name + "\r\n");
    } else {
      io.Out(DirLine(f));
    }
    // Folders, "." and ".." included, count in the "file(s)" total but add no bytes.
    if (!(f.attributes & dosattr::Directory)) bytes += f.size;
    ++files;
  }
  if (!bare) {
    io.Out(Pad(std::to_string(files), 9, true) + " file(s)" + Pad(Grouped(bytes), 15, true) + " bytes\r\n" +
           Pad(Grouped(BytesFree(p, pattern)), 32, true) + " bytes free\r\n");
  }
  return 0;
}

// ---------------------------------------------------------------- ATTRIB

constexpr std::string_view kAttribHelp =
    "Displays or changes file attributes.\r\n\r\n"
    "ATTRIB [+R | -R] [+A | -A] [+S | -S] [+H | -H] [[drive:][path]filename] [/S]\r\n\r\n"
    "  +   Sets an attribute.\r\n"
    "  -   Clears an attribute.\r\n"
    "  R   Read-only file attribute.\r\n"
    "  A   Archive file attribute.\r\n"
    "  S   System file attribute.\r\n"
    "  H   Hidden file attribute.\r\n"
    "  /S  Processes files in all directories in the specified path.\r\n";

// Returns 0 for a letter that is no attribute; AttribCommand relies on this to reject words such
// as "+X".
std::uint8_t AttributeBit(char c) {
  switch (c) {
    case 'R': return dosattr::ReadOnly;
    case 'A': return dosattr::Archive;
    case 'S': return dosattr::System;
    case 'H': return dosattr::Hidden;
    default: return 0;
  }
}

// The state of one ATTRIB command. The options are fixed before the first file is visited, while
// matched and rc build up over all the file specifications.
struct AttribRun {
  AttribRun(CommandShell& s, CommandIo& i) : sh(s), io(i) {}
  CommandShell& sh;
  CommandIo& io;
  // Both masks at zero mean display instead of change.
  std::uint8_t set = 0, clear = 0;
  bool subfolders = false;
  int matched = 0;
  int rc = 0;

  void One(const std::string& dosFolder, const DirEntry& f) {
    Platform& p = sh.p;
    const std::string path = Below(dosFolder, f.name);
    // Counted before any refusal or failure, so a file that could not be changed is not also
    // reported as not found.
    ++matched;
    if (set == 0 && clear == 0) {
      const std::uint8_t a = f.attributes;
      std::string line;
      // Each letter has a fixed column, blank when the attribute is off: "A  SHR" with everything
      // set, "A    R" for a read-only archive file.
      line += (a & dosattr::Archive) ? 'A' : ' ';
      line += "  ";
      line += (a & dosattr::System) ? 'S' : ' ';
      line += (a & dosattr::Hidden) ? 'H' : ' ';
      line += (a & dosattr::ReadOnly) ? 'R' : ' ';
      io.Out(line + "     " + path + "\r\n");
      return;
    }
    const std::uint8_t special = dosattr::Hidden | dosattr::System;
    // A hidden or system file is left alone unless the command names H or S, with either sign. So
    // +R on a hidden file is refused, while -H +R changes it.
    if ((f.attributes & special) && !((set | clear) & special)) {
      io.Err(std::string((f.attributes & dosattr::System) ? "Not resetting system file - " : "Not resetting hidden file - ") +
             path + "\r\n");
      rc = 1;
      return;
    }
    // Clearing comes last, so a letter given with both signs ends up cleared. With -R +H, a file
    // with A and R becomes A and H. The folder bit is never passed on as an attribute to set.
    const std::uint8_t want = static_cast<std::uint8_t>((f.attributes | set) & ~clear & ~dosattr::Directory);
    if (const DosError e = p.files.SetAttributes(path, want); e != DosError::None) {
      io.Err(WriteErrorText(p, e, path));
      rc = 1;
    }
  }

  // Handles the matching files of one folder, then with /S calls itself for each subfolder. A
  // folder without matches says nothing; AttribCommand judges by the total.
  void Folder(const std::string& dosFolder, const std::string& name) {
    Platform& p = sh.p;
    std::vector<DirEntry> list;
    p.files.FindFiles(Below(dosFolder, name), dosattr::Hidden | dosattr::System, list);
    for (const auto& f : list)
      if (!(f.attributes & dosattr::Directory)) One(dosFolder, f);
    if (!subfolders) return;
    std::vector<DirEntry> dirs;
    // Subfolders need their own search with "*.*", as a pattern like "*.TXT" would rarely match a
    // folder's name. Skipping "." and ".." keeps the recursion from revisiting the same folders
    // without end.
    p.files.FindFiles(Below(dosFolder, "*.*"), dosattr::Directory | dosattr::Hidden | dosattr::System, dirs);
    for (const auto& d : dirs)
      if ((d.attributes & dosattr::Directory) && d.name != "." && d.name != "..") Folder(Below(dosFolder, d.name), name);
  }
};

// Reads all words before touching a file, so options may stand before or after the names and one
// bad option stops the command with nothing changed.
int AttribCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  AttribRun run(sh, io);
  std::vector<std::string> specs;
  for (const auto& word : SplitBlanks(tail)) {
    // Comparisons use the upper-case copy; the error message repeats the word as typed.
    const std::string u = UpperAscii(word);
    if (u == "/?") {
      io.Out(std::string(kAttribHelp));
      return 0;
    }
    if (u == "/S") {
      run.subfolders = true;
    } else if (u.size() == 2 && (u[0] == '+' || u[0] == '-') && AttributeBit(u[1]) != 0) {
      (u[0] == '+' ? run.set : run.clear) |= AttributeBit(u[1]);
    } else if (u[0] == '/' || u[0] == '+' || u[0] == '-') {
      io.Err("Invalid switch - " + word + "\r\n");
      return 1;
    } else {
      specs.push_back(u);
    }
  }
  if (specs.empty()) specs.push_back("*.*");
  // Each specification runs on its own: a failing one sets the exit code to 1 and the next is
  // still tried.
  for (const auto& spec : specs) {
    if (DriveProblemShown(p, io, spec)) {
      run.rc = 1;
      continue;
    }
    const std::string folder = FolderOfPattern(p, spec);
    if (folder.empty()) {
      io.Err("Path not found - " + spec + "\r\n");
      run.rc = 1;
      continue;
    }
    // The match count runs on over all specifications, so only its growth shows whether this one
    // found anything.
    const int before = run.matched;
    // A specification that ends in a separator has no name part and means all files of that
    // folder.
    run.Folder(folder, NamePart(spec).empty() ? "*.*" : NamePart(spec));
    if (run.matched == before) {
      io.Err("File not found - " + Below(folder, NamePart(spec)) + "\r\n");
      run.rc = 1;
    }
  }
  return run.rc;
}

constexpr std::array<CommandEntry, 2> kListingCommands{{{"DIR", DirCommand, false}, {"ATTRIB", AttribCommand, true}}};

}  // namespace

CommandTable ListingCommands() { return kListingCommands; }

}  // namespace kevul
