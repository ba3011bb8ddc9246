// The interpreter's file commands: DIR, COPY, DEL, REN, MD, RD, CD, TYPE,
// ATTRIB, XCOPY and FORMAT, on the drives of the DOS world.
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "commands_internal.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

std::string Upper(std::string_view s) { return UpperAscii(s); }

// 1234567 -> "1,234,567".
std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string Pad(std::string s, std::size_t width, bool right) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// A folder text that names can be appended to ("C:\KEVUL\", "A:", "").
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != ':') folder += '\\';
  return folder;
}

// The DOS folder a pattern's files lie in, as "C:\KEVUL" (root "C:\").
std::string FolderOfPattern(Platform& p, std::string_view pattern) {
  ResolvedPath r;
  if (p.files.Resolve(pattern, r, true) != DosError::None) return {};
  return JoinDosPath(r.drive, r.folders);
}

std::string Below(const std::string& dosFolder, const std::string& name) {
  if (!dosFolder.empty() && dosFolder.back() == '\\') return dosFolder + name;
  return dosFolder + "\\" + name;
}

bool IsFolder(Platform& p, std::string_view path) {
  if (path.empty()) return true;
  ResolvedPath r;
  if (p.files.Resolve(path, r) != DosError::None) return false;
  return r.device == DosDevice::None && (r.name.empty() || (r.exists && r.isDir));
}

bool Exists(Platform& p, std::string_view path, bool* isDir = nullptr) {
  ResolvedPath r;
  if (p.files.Resolve(path, r) != DosError::None || r.device != DosDevice::None || !r.exists) return false;
  if (isDir) *isDir = r.isDir;
  return true;
}

// A write error as DOS words it: a read-only medium is write protected.
std::string WriteErrorText(Platform& p, DosError e, std::string_view path) {
  const char d = path.size() >= 2 && path[1] == ':' ? static_cast<char>(Upper(path.substr(0, 1))[0]) : p.dos.CurrentDrive();
  if ((e == DosError::PermissionDenied || e == DosError::PathFileAccess) && p.dos.ReadOnly(d))
    return std::string("Write protect error writing drive ") + d + "\r\n";
  return FileErrorText(e, path);
}

// Asks a question on the standard output and reads the answer's first
// letter (0 at the end of the input).
char Ask(CommandIo& io, std::string_view question) {
  io.Out(question);
  std::string answer;
  if (!io.ReadLine(answer)) return 0;
  const std::string a = Upper(answer);
  const std::size_t pos = a.find_first_not_of(' ');
  return pos == std::string::npos ? '\r' : a[pos];
}

bool AllFiles(const std::string& pattern) {
  const std::string name = Upper(NamePart(pattern));
  return name == "*.*" || name == "????????.???" || name == "*";
}

// ---------------------------------------------------------------- DIR

std::string DirLine(const DirEntry& e) {
  std::string base = e.name, ext;
  const std::size_t dot = e.name.find('.');
  if (dot != std::string::npos && e.name != "." && e.name != "..") {
    base = e.name.substr(0, dot);
    ext = e.name.substr(dot + 1);
  }
  char when[32] = "";
  std::time_t t = static_cast<std::time_t>(e.modified);
  std::tm tm {};
  if (localtime_r(&t, &tm)) {
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    std::snprintf(when, sizeof when, "%02d-%02d-%02d  %2d:%02d%c", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100, hour,
                  tm.tm_min, tm.tm_hour < 12 ? 'a' : 'p');
  }
  const std::string size = (e.attributes & dosattr::Directory) ? std::string("  <DIR>       ") : Pad(Grouped(e.size), 14, true);
  return Pad(base, 8, false) + " " + Pad(ext, 3, false) + size + " " + when + "\r\n";
}

// Which entries /A:letters keeps.
bool AttributeFilter(const std::string& spec, std::uint8_t a) {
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
    if (bit != 0 && (((a & bit) != 0) == negate)) return false;
    negate = false;
  }
  return true;
}

long long BytesFree(Platform& p, std::string_view pattern) {
  ResolvedPath r;
  if (p.files.Resolve(pattern, r, true) != DosError::None) return 0;
  struct statvfs vs {};
  if (::statvfs(r.hostDir.c_str(), &vs) != 0) return 0;
  const long long free = static_cast<long long>(vs.f_bavail) * static_cast<long long>(vs.f_frsize);
  return std::min(free, 2147450880LL);  // as much as DOS can tell
}

}  // namespace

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
  if (const std::string problem = DriveProblem(p, target); !problem.empty()) {
    io.Err(problem);
    return 1;
  }
  std::string pattern;
  if (target.empty() || target.back() == ':' || target.back() == '\\') {
    pattern = target + "*.*";
  } else if (IsFolder(p, target)) {
    pattern = target + "\\*.*";
  } else {
    pattern = target;
    if (NamePart(pattern).find('.') == std::string::npos) pattern += ".*";
  }
  std::vector<DirEntry> found;
  const std::uint8_t ask = dosattr::Directory | (all ? (dosattr::Hidden | dosattr::System) : 0);
  const DosError e = p.files.FindFiles(pattern, ask, found);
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
  if (p.files.Resolve(pattern, listed, true) == DosError::None && ::stat(listed.hostDir.c_str(), &folderStat) == 0) {
    for (auto& f : shown)
      if (f.name == "." || f.name == "..") f.modified = static_cast<std::int64_t>(folderStat.st_mtime);
  }

  if (!bare) {
    const std::string folder = FolderOfPattern(p, pattern);
    const char drive = folder.empty() ? p.dos.CurrentDrive() : folder[0];
    char serial[16];
    std::snprintf(serial, sizeof serial, "%04X-%04X", 0x1A2B + (drive - 'A') * 0x111, 0x3C4D);
    io.Out(std::string("\r\n Volume in drive ") + drive + " has no label\r\n Volume Serial Number is " + serial +
           "\r\n Directory of " + folder + "\r\n\r\n");
  }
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
    if (!(f.attributes & dosattr::Directory)) bytes += f.size;
    ++files;
  }
  if (!bare) {
    io.Out(Pad(std::to_string(files), 9, true) + " file(s)" + Pad(Grouped(bytes), 15, true) + " bytes\r\n" +
           Pad(Grouped(BytesFree(p, pattern)), 32, true) + " bytes free\r\n");
  }
  return 0;
}

// ---------------------------------------------------------------- COPY

int CopyCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  for (const auto& s : w.switches) {
    if (s != "V" && s != "Y" && s != "-Y" && s != "A" && s != "B") {
      io.Err("Invalid switch - /" + s + "\r\n");
      return 1;
    }
  }
  if (w.names.empty() || w.names.size() > 2) {
    io.Err(w.names.empty() ? "Required parameter missing\r\n" : "Too many parameters\r\n");
    return 1;
  }
  if (w.names[0].find('+') != std::string::npos) {
    io.Err("Invalid parameter - +\r\n");
    return 1;
  }
  std::string source = w.names[0];
  const std::string target = w.names.size() > 1 ? w.names[1] : std::string();
  for (const std::string* path : std::array<const std::string*, 2>{&source, &target}) {
    if (const std::string problem = DriveProblem(p, *path); !problem.empty()) {
      io.Err(problem);
      return 1;
    }
  }
  if (!HasWildcards(source) && IsFolder(p, source) && !source.empty()) source = WithSeparator(source) + "*.*";
  const bool many = HasWildcards(NamePart(source));
  std::vector<DirEntry> list;
  if (many) {
    p.files.FindFiles(source, 0, list);
  } else if (bool dir = false; Exists(p, source, &dir) && !dir) {
    list.push_back(DirEntry{Upper(NamePart(source)), 0, 0, 0});
  }
  if (list.empty()) {
    io.Err("File not found - " + source + "\r\n");
    io.Out("        0 file(s) copied\r\n");
    return 1;
  }
  const std::string folder = FolderPart(source);
  int copied = 0;
  int rc = 0;
  for (const auto& f : list) {
    const std::string from = folder + f.name;
    if (many) io.Out(from + "\r\n");
    const DosError e = p.files.Copy(from, target.empty() ? p.dos.CurrentFolderText() : target);
    if (e == DosError::PathFileAccess && !target.empty() && Upper(FolderOfPattern(p, from) + NamePart(from)) ==
                                                                Upper(FolderOfPattern(p, target) + NamePart(target))) {
      io.Err("File cannot be copied onto itself\r\n");
      rc = 1;
    } else if (e != DosError::None) {
      io.Err(WriteErrorText(p, e, e == DosError::FileNotFound || target.empty() ? from : target));
      rc = 1;
    } else {
      ++copied;
    }
  }
  io.Out(Pad(std::to_string(copied), 9, true) + " file(s) copied\r\n");
  return rc;
}

// ---------------------------------------------------------------- DEL, REN, MD, RD, CD, TYPE

int DelCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.empty()) {
    io.Err("Required parameter missing\r\n");
    return 1;
  }
  std::string pattern = w.names[0];
  if (const std::string problem = DriveProblem(p, pattern); !problem.empty()) {
    io.Err(problem);
    return 1;
  }
  if (!HasWildcards(pattern) && IsFolder(p, pattern)) pattern = WithSeparator(pattern) + "*.*";
  if (AllFiles(pattern)) {
    const char a = Ask(io, "All files in directory will be deleted!\r\nAre you sure (Y/N)?");
    io.Out("\r\n");
    if (a != 'Y') return 0;
  }
  const DosError e = p.files.Kill(pattern);
  if (e == DosError::None) return 0;
  io.Err(e == DosError::FileNotFound ? std::string("File not found\r\n") : WriteErrorText(p, e, pattern));
  return 1;
}

namespace {

// DOS's rename with wildcards: "?" keeps the old character, "*" the rest
// of the old name or extension.
std::string WildName(const std::string& old, const std::string& pattern) {
  auto split = [](const std::string& s) {
    const std::size_t dot = s.find('.');
    return dot == std::string::npos ? std::pair{s, std::string()} : std::pair{s.substr(0, dot), s.substr(dot + 1)};
  };
  const auto [ob, oe] = split(old);
  const auto [pb, pe] = split(pattern);
  auto field = [](const std::string& o, const std::string& pat) {
    std::string out;
    for (std::size_t i = 0; i < pat.size(); ++i) {
      if (pat[i] == '*') {
        if (i < o.size()) out += o.substr(i);
        break;
      }
      if (pat[i] == '?') {
        if (i < o.size()) out += o[i];
      } else {
        out += pat[i];
      }
    }
    return out;
  };
  const std::string base = field(ob, pb);
  const std::string ext = field(oe, pe);
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace

int RenameCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.size() != 2) {
    io.Err(w.names.size() < 2 ? "Required parameter missing\r\n" : "Too many parameters\r\n");
    return 1;
  }
  const std::string& from = w.names[0];
  const std::string& to = w.names[1];
  if (to.find_first_of("\\:") != std::string::npos) {
    io.Err("Invalid parameter\r\n");
    return 1;
  }
  if (const std::string problem = DriveProblem(p, from); !problem.empty()) {
    io.Err(problem);
    return 1;
  }
  std::vector<DirEntry> list;
  p.files.FindFiles(from, 0, list);
  if (list.empty()) {
    io.Err("Duplicate file name or file not found\r\n");
    return 1;
  }
  const std::string folder = FolderPart(from);
  int rc = 0;
  for (const auto& f : list) {
    const std::string newName = Upper(WildName(f.name, Upper(to)));
    if (newName == f.name) continue;  // the DOS name is already that
    const DosError e = p.files.Rename(folder + f.name, folder + newName);
    if (e == DosError::None) continue;
    io.Err(e == DosError::FileAlreadyExists || e == DosError::FileNotFound ? std::string("Duplicate file name or file not found\r\n")
                                                                            : WriteErrorText(p, e, folder + f.name));
    rc = 1;
  }
  return rc;
}

int MdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.empty()) {
    io.Err("Required parameter missing\r\n");
    return 1;
  }
  if (const std::string problem = DriveProblem(sh.p, w.names[0]); !problem.empty()) {
    io.Err(problem);
    return 1;
  }
  if (sh.p.files.MkDir(w.names[0]) != DosError::None) {
    io.Err("Unable to create directory\r\n");
    return 1;
  }
  return 0;
}

int RdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.empty()) {
    io.Err("Required parameter missing\r\n");
    return 1;
  }
  if (sh.p.files.RmDir(w.names[0]) != DosError::None) {
    io.Err("Invalid path, not directory,\r\nor directory not empty\r\n");
    return 1;
  }
  return 0;
}

int CdCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.empty() || (w.names[0].size() == 2 && w.names[0][1] == ':')) {
    const char d = w.names.empty() ? 0 : w.names[0][0];
    if (d != 0 && !p.dos.HasDrive(d)) {
      io.Err("Invalid drive\r\n");
      return 1;
    }
    io.Out(p.dos.CurrentFolderText(d) + "\r\n");
    return 0;
  }
  if (p.files.ChDir(w.names[0]) != DosError::None) {
    io.Err("Invalid directory\r\n");
    return 1;
  }
  return 0;
}

int TypeCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.empty()) {
    io.Err("Required parameter missing\r\n");
    return 1;
  }
  const int n = p.files.FreeNumber();
  if (n == 0 || p.files.Open(n, w.names[0], OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1}) != DosError::None) {
    io.Err("File not found - " + w.names[0] + "\r\n");
    return 1;
  }
  const std::int64_t length = p.files.Lof(n);
  std::string data;
  for (std::int64_t at = 1; at <= length; at += 4096) {
    std::string chunk;
    if (p.files.ReadBytes(n, at, chunk, static_cast<std::size_t>(std::min<std::int64_t>(4096, length - at + 1))) != DosError::None)
      break;
    const std::size_t eof = chunk.find('\x1a');
    data += chunk.substr(0, eof);
    if (eof != std::string::npos) break;
  }
  p.files.Close(n);
  io.Out(data);
  return 0;
}

// ---------------------------------------------------------------- ATTRIB

namespace {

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

std::uint8_t AttributeBit(char c) {
  switch (c) {
    case 'R': return dosattr::ReadOnly;
    case 'A': return dosattr::Archive;
    case 'S': return dosattr::System;
    case 'H': return dosattr::Hidden;
    default: return 0;
  }
}

struct AttribRun {
  AttribRun(CommandShell& s, CommandIo& i) : sh(s), io(i) {}
  CommandShell& sh;
  CommandIo& io;
  std::uint8_t set = 0, clear = 0;
  bool subfolders = false;
  int matched = 0;
  int rc = 0;

  void One(const std::string& dosFolder, const DirEntry& f) {
    Platform& p = sh.p;
    const std::string path = Below(dosFolder, f.name);
    ++matched;
    if (set == 0 && clear == 0) {
      const std::uint8_t a = f.attributes;
      std::string line;
      line += (a & dosattr::Archive) ? 'A' : ' ';
      line += "  ";
      line += (a & dosattr::System) ? 'S' : ' ';
      line += (a & dosattr::Hidden) ? 'H' : ' ';
      line += (a & dosattr::ReadOnly) ? 'R' : ' ';
      io.Out(line + "     " + path + "\r\n");
      return;
    }
    const std::uint8_t special = dosattr::Hidden | dosattr::System;
    if ((f.attributes & special) && !((set | clear) & special)) {
      io.Err(std::string((f.attributes & dosattr::System) ? "Not resetting system file - " : "Not resetting hidden file - ") +
             path + "\r\n");
      rc = 1;
      return;
    }
    const std::uint8_t want = static_cast<std::uint8_t>((f.attributes | set) & ~clear & ~dosattr::Directory);
    if (const DosError e = p.files.SetAttributes(path, want); e != DosError::None) {
      io.Err(WriteErrorText(p, e, path));
      rc = 1;
    }
  }

  void Folder(const std::string& dosFolder, const std::string& name) {
    Platform& p = sh.p;
    std::vector<DirEntry> list;
    p.files.FindFiles(Below(dosFolder, name), dosattr::Hidden | dosattr::System, list);
    for (const auto& f : list)
      if (!(f.attributes & dosattr::Directory)) One(dosFolder, f);
    if (!subfolders) return;
    std::vector<DirEntry> dirs;
    p.files.FindFiles(Below(dosFolder, "*.*"), dosattr::Directory | dosattr::Hidden | dosattr::System, dirs);
    for (const auto& d : dirs)
      if ((d.attributes & dosattr::Directory) && d.name != "." && d.name != "..") Folder(Below(dosFolder, d.name), name);
  }
};

}  // namespace

int AttribCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  AttribRun run(sh, io);
  std::vector<std::string> specs;
  for (const auto& word : SplitBlanks(tail)) {
    const std::string u = Upper(word);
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
  for (const auto& spec : specs) {
    if (const std::string problem = DriveProblem(p, spec); !problem.empty()) {
      io.Err(problem);
      run.rc = 1;
      continue;
    }
    const std::string folder = FolderOfPattern(p, spec);
    if (folder.empty()) {
      io.Err("Path not found - " + spec + "\r\n");
      run.rc = 1;
      continue;
    }
    const int before = run.matched;
    run.Folder(folder, NamePart(spec).empty() ? "*.*" : NamePart(spec));
    if (run.matched == before) {
      io.Err("File not found - " + Below(folder, NamePart(spec)) + "\r\n");
      run.rc = 1;
    }
  }
  return run.rc;
}

// ---------------------------------------------------------------- XCOPY

namespace {

constexpr std::array<std::string_view, 17> kXcopySwitches{"Q", "Y", "-Y", "S", "E", "V", "F", "L", "C",
                                                          "H", "R", "K", "I", "T", "A", "M", "W"};

// Creates a folder and the folders above it that are missing.
DosError EnsureFolder(Platform& p, const std::string& dosFolder) {
  ResolvedPath r;
  DosError e = p.files.Resolve(dosFolder, r);
  if (e == DosError::None && r.exists && r.isDir) return DosError::None;
  if (e == DosError::None && r.name.empty()) return DosError::None;  // a root
  if (e == DosError::None && r.exists) return DosError::PathFileAccess;
  std::string parent = FolderPart(dosFolder);
  if (parent.size() > 1 && parent.back() == '\\' && !(parent.size() == 3 && parent[1] == ':')) parent.pop_back();
  if (!parent.empty() && parent != dosFolder && parent.back() != '\\' && parent.back() != ':') {
    if (const DosError pe = EnsureFolder(p, parent); pe != DosError::None) return pe;
  }
  return p.files.MkDir(dosFolder);
}

struct XcopyRun {
  XcopyRun(CommandShell& s, CommandIo& i) : sh(s), io(i) {}
  CommandShell& sh;
  CommandIo& io;
  bool quiet = false, overwrite = false, subfolders = false, empties = false;
  bool targetIsFile = false;
  std::string target;  // a folder (with separator), or a file
  int copied = 0;
  bool all = false;   // "All" answered to the overwrite question
  int rc = 0;

  bool Copy(const std::string& from, const std::string& to) {
    Platform& p = sh.p;
    if (!overwrite && !all && Exists(p, to)) {
      const char a = Ask(io, "Overwrite " + to + " (Yes/No/All)?");
      io.Out("\r\n");
      if (a == 'A') {
        all = true;
      } else if (a != 'Y') {
        return true;
      }
    }
    if (!quiet) io.Out(from + "\r\n");
    if (const DosError e = p.files.Copy(from, to); e != DosError::None) {
      io.Err(WriteErrorText(p, e, e == DosError::FileNotFound ? from : to));
      rc = e == DosError::DiskFull || e == DosError::DeviceIO ? 5 : 4;
      return false;
    }
    ++copied;
    return true;
  }

  // Copies the files of a folder matching name into targetFolder.
  bool Folder(const std::string& dosFolder, const std::string& name, const std::string& targetFolder, bool top) {
    Platform& p = sh.p;
    std::vector<DirEntry> list;
    p.files.FindFiles(Below(dosFolder, name), 0, list);
    if (!list.empty() && !targetIsFile) {
      if (const DosError e = EnsureFolder(p, targetFolder); e != DosError::None) {
        io.Err("Unable to create directory\r\n");
        rc = 4;
        return false;
      }
    } else if (list.empty() && !top && empties) {
      EnsureFolder(p, targetFolder);
    }
    for (const auto& f : list) {
      const std::string to = targetIsFile ? target : Below(targetFolder, f.name);
      if (!Copy(Below(dosFolder, f.name), to)) return false;
    }
    if (!subfolders) return true;
    std::vector<DirEntry> dirs;
    p.files.FindFiles(Below(dosFolder, "*.*"), dosattr::Directory, dirs);
    for (const auto& d : dirs) {
      if (!(d.attributes & dosattr::Directory) || d.name == "." || d.name == "..") continue;
      if (!Folder(Below(dosFolder, d.name), name, Below(targetFolder, d.name), false)) return false;
    }
    return true;
  }
};

}  // namespace

int XcopyCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  XcopyRun run(sh, io);
  for (const auto& s : w.switches) {
    const bool known = std::find(kXcopySwitches.begin(), kXcopySwitches.end(), s) != kXcopySwitches.end() ||
                       s == "D" || s.rfind("D:", 0) == 0;
    if (!known) {
      io.Err("Invalid switch - /" + s + "\r\n");
      return 4;
    }
  }
  run.quiet = w.Has("Q");
  run.overwrite = w.Has("Y");
  run.subfolders = w.Has("S") || w.Has("E");
  run.empties = w.Has("E");
  if (w.names.empty() || w.names.size() > 2) {
    io.Err("Invalid number of parameters\r\n");
    return 4;
  }
  const std::string source = w.names[0];
  std::string target = w.names.size() > 1 ? w.names[1] : std::string();
  for (const std::string* path : std::array<const std::string*, 2>{&source, &target}) {
    if (const std::string problem = DriveProblem(p, *path); !problem.empty()) {
      io.Err(problem);
      return 4;
    }
  }
  std::string srcFolder, name;
  if (!HasWildcards(source) && IsFolder(p, source)) {
    srcFolder = FolderOfPattern(p, WithSeparator(source) + "*.*");
    name = "*.*";
  } else {
    srcFolder = FolderOfPattern(p, source);
    name = NamePart(source);
  }
  if (srcFolder.empty()) {
    io.Err("Path not found - " + source + "\r\n");
    io.Out("0 File(s) copied\r\n");
    return 4;
  }
  // Where the files go.
  std::string targetFolder;
  if (target.empty() || target.back() == '\\' || target.back() == ':' || IsFolder(p, target)) {
    targetFolder = FolderOfPattern(p, WithSeparator(target) + "*.*");
    if (targetFolder.empty()) {
      // A folder yet to be made.
      targetFolder = target;
      if (targetFolder.size() > 1 && targetFolder.back() == '\\' && targetFolder[targetFolder.size() - 2] != ':')
        targetFolder.pop_back();
    }
  } else if (bool dir = false; Exists(p, target, &dir) && !dir) {
    run.targetIsFile = true;
  } else {
    for (;;) {
      const char a = Ask(io, "Does " + target + " specify a file name\r\nor directory name on the target\r\n(F = file, D = directory)?");
      io.Out("\r\n");
      if (a == 'F') {
        run.targetIsFile = true;
        break;
      }
      if (a == 'D') {
        targetFolder = target;
        break;
      }
      if (a == 0) {
        io.Err("Invalid number of parameters\r\n");
        return 4;
      }
    }
  }
  if (run.targetIsFile) {
    run.target = target;
    targetFolder = FolderPart(target);
  }
  if (run.subfolders && !run.targetIsFile) {
    std::string b = Upper(FolderOfPattern(p, WithSeparator(targetFolder) + "*.*"));
    if (b.empty()) b = Upper(targetFolder);
    const std::string a = Upper(srcFolder);
    const std::string aSep = WithSeparator(a);
    if (!b.empty() && (b == a || Upper(WithSeparator(b)).rfind(aSep, 0) == 0)) {
      io.Err("Cannot perform a cyclic copy\r\n");
      return 4;
    }
  }
  if (!run.quiet) io.Out("Reading source file(s)...\r\n");
  run.Folder(srcFolder, name, targetFolder, true);
  if (run.copied == 0 && run.rc == 0) {
    io.Err("File not found - " + Below(srcFolder, name) + "\r\n");
    io.Out("0 File(s) copied\r\n");
    return 1;
  }
  io.Out(std::to_string(run.copied) + " File(s) copied\r\n");
  return run.rc;
}

// ---------------------------------------------------------------- FORMAT

namespace {

// Empties a drive: every file and folder below its root.
DosError EraseFolder(Platform& p, const std::string& dosFolder) {
  std::vector<DirEntry> list;
  const std::uint8_t all = dosattr::Directory | dosattr::Hidden | dosattr::System;
  if (const DosError e = p.files.FindFiles(Below(dosFolder, "*.*"), all, list); e != DosError::None) return e;
  for (const auto& f : list) {
    if (f.name == "." || f.name == "..") continue;
    const std::string path = Below(dosFolder, f.name);
    if (f.attributes & dosattr::Directory) {
      if (const DosError e = EraseFolder(p, path); e != DosError::None) return e;
      if (const DosError e = p.files.RmDir(path); e != DosError::None) return e;
      continue;
    }
    if (f.attributes & (dosattr::ReadOnly | dosattr::Hidden | dosattr::System)) {
      if (const DosError e = p.files.SetAttributes(path, dosattr::Archive); e != DosError::None) return e;
    }
    if (const DosError e = p.files.Kill(path); e != DosError::None) return e;
  }
  return DosError::None;
}

constexpr std::array<std::string_view, 8> kFormatSwitches{"Q", "U", "S", "B", "C", "1", "4", "8"};

}  // namespace

int FormatCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  bool quick = false, labelGiven = false;
  for (const auto& s : w.switches) {
    if (s.rfind("V:", 0) == 0 || s.rfind("F:", 0) == 0 || s.rfind("N:", 0) == 0 || s.rfind("T:", 0) == 0) {
      labelGiven = labelGiven || s[0] == 'V';
      continue;
    }
    if (std::find(kFormatSwitches.begin(), kFormatSwitches.end(), s) == kFormatSwitches.end()) {
      io.Err("Invalid switch - /" + s + "\r\n");
      return 4;
    }
    quick = quick || s == "Q";
  }
  if (w.names.empty() || w.names[0].size() != 2 || w.names[0][1] != ':') {
    io.Err("Required parameter missing\r\n");
    return 4;
  }
  const char d = w.names[0][0];
  if (!p.dos.HasDrive(d)) {
    io.Err("Invalid drive\r\n");
    return 4;
  }
  if (!p.dos.Removable(d)) {
    io.Err("Parameters not supported by drive\r\nFormat terminated.\r\n");
    return 4;
  }
  const std::string root = std::string(1, d) + ":\\";
  for (int round = 0; round < 10; ++round) {
    std::string line;
    io.Out(std::string("Insert new diskette for drive ") + d + ":\r\nand press ENTER when ready...");
    if (!io.ReadLine(line)) {
      io.Err("Format terminated.\r\n");
      return 3;
    }
    if (!p.files.DriveAnswers(d)) {
      io.Err("Not ready\r\nFormat terminated.\r\n");
      return 4;
    }
    if (p.dos.ReadOnly(d)) {
      io.Err("Write protect error\r\nFormat terminated.\r\n");
      return 4;
    }
    io.Out(std::string("\r\nChecking existing disk format.\r\n") + (quick ? "QuickFormatting" : "Formatting") +
           " 1.44M\r\n");
    if (const DosError e = EraseFolder(p, root); e != DosError::None) {
      io.Err(WriteErrorText(p, e, root) + "Format terminated.\r\n");
      return 4;
    }
    io.Out("Format complete.\r\n");
    if (!labelGiven) {
      io.Out("\r\nVolume label (11 characters, ENTER for none)? ");
      io.ReadLine(line);
    }
    io.Out("\r\n   1,457,664 bytes total disk space\r\n   1,457,664 bytes available on disk\r\n\r\n"
           "       512 bytes in each allocation unit.\r\n     2,847 allocation units available on disk.\r\n\r\n"
           "Volume Serial Number is 2A1C-0E3F\r\n\r\n");
    const char again = Ask(io, quick ? "QuickFormat another (Y/N)?" : "Format another (Y/N)?");
    io.Out("\r\n");
    if (again != 'Y') break;
  }
  return 0;
}

}  // namespace kevul
