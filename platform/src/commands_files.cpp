// The file commands: COPY, DEL, REN, TYPE and XCOPY, on the drives of the
// DOS world.
#include <algorithm>
#include <array>

#include "command_console.h"
#include "command_paths.h"
#include "command_shell.h"
#include "command_words.h"
#include "platform/dospath.h"

namespace kevul {

namespace {

// Tells whether a pattern takes in every name of its folder. Only the last part is compared, so
// "A:\*.*" counts and "A:\*.TXT" does not. DEL asks for confirmation on this answer.
bool AllFiles(const std::string& pattern) {
  const std::string name = UpperAscii(NamePart(pattern));
  return name == "*.*" || name == "????????.???" || name == "*";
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
  // Joining files with a plus sign is refused here, before the sign could be taken as part of a
  // name.
  if (w.names[0].find('+') != std::string::npos) {
    io.Err("Invalid parameter - +\r\n");
    return 1;
  }
  std::string source = w.names[0];
  const std::string target = w.names.size() > 1 ? w.names[1] : std::string();
  // Both drives are asked before the first file is copied, so a drive that does not answer is
  // reported once and not for every file.
  for (const std::string* path : std::array<const std::string*, 2>{&source, &target}) {
    if (DriveProblemShown(p, io, *path)) return 1;
  }
  // A folder as source stands for all files in it: "C:\DATA" becomes "C:\DATA\*.*".
  if (!HasWildcards(source) && IsFolder(p, source) && !source.empty()) source = WithSeparator(source) + "*.*";
  const bool many = HasWildcards(NamePart(source));
  std::vector<DirEntry> list;
  if (many) {
    p.files.FindFiles(source, 0, list);
  } else if (bool dir = false; Exists(p, source, &dir) && !dir) {
    list.push_back(DirEntry{UpperAscii(NamePart(source)), 0, 0, 0});
  }
  if (list.empty()) {
    io.Err("File not found - " + source + "\r\n");
    io.Out("        0 file(s) copied\r\n");
    return 1;
  }
  // The entries hold bare names, so the source's folder has to be put in front of each.
  const std::string folder = FolderPart(source);
  int copied = 0;
  int rc = 0;
  for (const auto& f : list) {
    const std::string from = folder + f.name;
    if (many) io.Out(from + "\r\n");
    const DosError e = p.files.Copy(from, target.empty() ? p.dos.CurrentFolderText() : target);
    // This error alone does not say that source and target are the same file. The two full paths
    // are compared without regard to case to tell that apart from other refusals.
    if (e == DosError::PathFileAccess && !target.empty() && UpperAscii(FolderOfPattern(p, from) + NamePart(from)) ==
                                                                UpperAscii(FolderOfPattern(p, target) + NamePart(target))) {
      io.Err("File cannot be copied onto itself\r\n");
      rc = 1;
    } else if (e != DosError::None) {
      // The message names the side that failed: the source when it was not found or no target was
      // given, otherwise the target.
      io.Err(WriteErrorText(p, e, e == DosError::FileNotFound || target.empty() ? from : target));
      rc = 1;
    } else {
      // A file that fails does not stop the others. The count holds successes only, while rc
      // remembers that something went wrong.
      ++copied;
    }
  }
  io.Out(Pad(std::to_string(copied), 9, true) + " file(s) copied\r\n");
  return rc;
}

// ---------------------------------------------------------------- DEL, REN, TYPE

int DelCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (!NameGiven(io, w)) return 1;
  std::string pattern = w.names[0];
  if (DriveProblemShown(p, io, pattern)) return 1;
  // A folder's name means all its files. This must come before the AllFiles test, so that "DEL
  // C:\DATA" asks for confirmation just as "DEL C:\DATA\*.*" does.
  if (!HasWildcards(pattern) && IsFolder(p, pattern)) pattern = WithSeparator(pattern) + "*.*";
  if (AllFiles(pattern)) {
    const char a = Ask(io, "All files in directory will be deleted!\r\nAre you sure (Y/N)?");
    io.Out("\r\n");
    // Anything but Y leaves the files alone, and declining is not an error.
    if (a != 'Y') return 0;
  }
  const DosError e = p.files.Kill(pattern);
  if (e == DosError::None) return 0;
  io.Err(e == DosError::FileNotFound ? std::string("File not found\r\n") : WriteErrorText(p, e, pattern));
  return 1;
}

// DOS's rename with wildcards: "?" keeps the old character, "*" the rest
// of the old name or extension.
std::string WildName(const std::string& old, const std::string& pattern) {
  // Splits at the first dot; without one the extension is empty.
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
        // The star takes everything that is left, so pattern characters after it are ignored.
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
  // An empty extension leaves no dot behind: README.TXT with the pattern "*" becomes README.
  return ext.empty() ? base : base + "." + ext;
}

int RenameCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (w.names.size() != 2) {
    io.Err(w.names.size() < 2 ? "Required parameter missing\r\n" : "Too many parameters\r\n");
    return 1;
  }
  const std::string& from = w.names[0];
  const std::string& to = w.names[1];
  // The new name may not carry a drive or folder, because the file stays in the folder where it
  // was found.
  if (to.find_first_of("\\:") != std::string::npos) {
    io.Err("Invalid parameter\r\n");
    return 1;
  }
  if (DriveProblemShown(p, io, from)) return 1;
  std::vector<DirEntry> list;
  // The list is complete before the first rename, so a file under its new name is not met again by
  // the same pattern.
  p.files.FindFiles(from, 0, list);
  if (list.empty()) {
    io.Err("Duplicate file name or file not found\r\n");
    return 1;
  }
  const std::string folder = FolderPart(from);
  int rc = 0;
  for (const auto& f : list) {
    const std::string newName = UpperAscii(WildName(f.name, UpperAscii(to)));
    if (newName == f.name) continue;  // the DOS name is already that
    const DosError e = p.files.Rename(folder + f.name, folder + newName);
    if (e == DosError::None) continue;
    // A name already taken and a file not found share one message. The loop goes on with the other
    // files, and rc keeps the failure.
    io.Err(e == DosError::FileAlreadyExists || e == DosError::FileNotFound ? std::string("Duplicate file name or file not found\r\n")
                                                                            : WriteErrorText(p, e, folder + f.name));
    rc = 1;
  }
  return rc;
}

int TypeCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  if (!NameGiven(io, w)) return 1;
  // Binary access lets the text be read by position, and DenyNone asks for no lock against other
  // users of the file.
  const int n = OpenFreeNumber(p, w.names[0], OpenSpec{FileMode::Binary, Access::Read, Share::DenyNone, 1});
  if (n == 0) {
    io.Err("File not found - " + w.names[0] + "\r\n");
    return 1;
  }
  const std::int64_t length = p.files.Lof(n);
  std::string data;
  // Positions in the file start at 1, hence the added 1 in the size. A file of 5000 bytes is read
  // as 4096 bytes at 1 and 904 at 4097.
  for (std::int64_t at = 1; at <= length; at += 4096) {
    std::string chunk;
    if (p.files.ReadBytes(n, at, chunk, static_cast<std::size_t>(std::min<std::int64_t>(4096, length - at + 1))) != DosError::None)
      break;
    // The text ends at the first end mark, even if bytes follow it. Without a mark eof is npos and
    // substr takes the whole chunk.
    const std::size_t eof = chunk.find(kTextEnd);
    data += chunk.substr(0, eof);
    if (eof != std::string::npos) break;
  }
  p.files.Close(n);
  io.Out(data);
  return 0;
}

// ---------------------------------------------------------------- XCOPY

// XCOPY's exit codes: no file found to copy, a fatal error (a bad command
// line, a file that cannot be read or written), a disk write error.
constexpr int kXcopyNothingFound = 1;
constexpr int kXcopyFailed = 4;
constexpr int kXcopyWriteFailed = 5;

// Q, Y, S and E are acted on; the others are accepted without effect. The D switch is not listed
// because it may carry a value, and XcopyCommand tests it separately.
constexpr std::array<std::string_view, 17> kXcopySwitches{"Q", "Y", "-Y", "S", "E", "V", "F", "L", "C",
                                                          "H", "R", "K", "I", "T", "A", "M", "W"};

// Creates a folder and the folders above it that are missing.
DosError EnsureFolder(Platform& p, const std::string& dosFolder) {
  ResolvedPath r;
  DosError e = p.files.Resolve(dosFolder, r);
  if (e == DosError::None && r.exists && r.isDir) return DosError::None;
  if (e == DosError::None && r.name.empty()) return DosError::None;  // a root
  // The name exists but is not a folder, so no folder can be made there.
  if (e == DosError::None && r.exists) return DosError::PathFileAccess;
  std::string parent = FolderPart(dosFolder);
  // The closing backslash is dropped so that the parent is a plain folder name: "C:\A\B" leads to
  // "C:\A". In "C:\" it stays, since without it the text would mean the drive's current folder.
  if (parent.size() > 1 && parent.back() == '\\' && !(parent.size() == 3 && parent[1] == ':')) parent.pop_back();
  // Roots and bare drives need no making. The comparison with dosFolder stops the recursion when
  // no shorter path is left.
  if (!parent.empty() && parent != dosFolder && parent.back() != '\\' && parent.back() != ':') {
    if (const DosError pe = EnsureFolder(p, parent); pe != DosError::None) return pe;
  }
  return p.files.MkDir(dosFolder);
}

// Holds the options and results of one XCOPY while Folder walks the tree and Copy handles each
// file. When either returns false the whole walk stops, and rc has been set by then.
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
        // Declining skips this file only. True lets the walk go on, and copied stays unchanged.
        return true;
      }
    }
    if (!quiet) io.Out(from + "\r\n");
    if (const DosError e = p.files.Copy(from, to); e != DosError::None) {
      io.Err(WriteErrorText(p, e, e == DosError::FileNotFound ? from : to));
      // A full disk or a device error gives the write error code; other failures count as fatal.
      rc = e == DosError::DiskFull || e == DosError::DeviceIO ? kXcopyWriteFailed : kXcopyFailed;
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
    // The folder is made only once there is a file to put in it, so folders without matching files
    // appear in the target only when empties is set.
    if (!list.empty() && !targetIsFile) {
      if (const DosError e = EnsureFolder(p, targetFolder); e != DosError::None) {
        io.Err("Unable to create directory\r\n");
        rc = kXcopyFailed;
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
    // Subfolders are searched with "*.*" and not with name, otherwise "*.TXT" would miss the text
    // files in a folder called DATA.
    p.files.FindFiles(Below(dosFolder, "*.*"), dosattr::Directory, dirs);
    for (const auto& d : dirs) {
      // The search returns ordinary files along with folders, so these are passed over. The two
      // dot entries would make the walk go round without end.
      if (!(d.attributes & dosattr::Directory) || d.name == "." || d.name == "..") continue;
      if (!Folder(Below(dosFolder, d.name), name, Below(targetFolder, d.name), false)) return false;
    }
    return true;
  }
};

int XcopyCommand(CommandShell& sh, CommandIo& io, std::string_view tail) {
  Platform& p = sh.p;
  const CommandWords w = SplitCommandWords(tail);
  XcopyRun run(sh, io);
  for (const auto& s : w.switches) {
    const bool known = std::find(kXcopySwitches.begin(), kXcopySwitches.end(), s) != kXcopySwitches.end() ||
                       s == "D" || s.rfind("D:", 0) == 0;
    if (!known) {
      io.Err("Invalid switch - /" + s + "\r\n");
      return kXcopyFailed;
    }
  }
  run.quiet = w.Has("Q");
  run.overwrite = w.Has("Y");
  run.subfolders = w.Has("S") || w.Has("E");
  run.empties = w.Has("E");
  if (w.names.empty() || w.names.size() > 2) {
    io.Err("Invalid number of parameters\r\n");
    return kXcopyFailed;
  }
  const std::string source = w.names[0];
  std::string target = w.names.size() > 1 ? w.names[1] : std::string();
  for (const std::string* path : std::array<const std::string*, 2>{&source, &target}) {
    if (DriveProblemShown(p, io, *path)) return kXcopyFailed;
  }
  std::string srcFolder, name;
  if (!HasWildcards(source) && IsFolder(p, source)) {
    srcFolder = FolderOfPattern(p, WithSeparator(source) + "*.*");
    name = "*.*";
  } else {
    srcFolder = FolderOfPattern(p, source);
    name = NamePart(source);
  }
  // An empty result from FolderOfPattern means that the source folder could not be found.
  if (srcFolder.empty()) {
    io.Err("Path not found - " + source + "\r\n");
    io.Out("0 File(s) copied\r\n");
    return kXcopyFailed;
  }
  // Where the files go.
  std::string targetFolder;
  // In these cases the target is surely a folder, so the question about file or directory is not
  // needed.
  if (target.empty() || target.back() == '\\' || target.back() == ':' || IsFolder(p, target)) {
    targetFolder = FolderOfPattern(p, WithSeparator(target) + "*.*");
    if (targetFolder.empty()) {
      // A folder yet to be made.
      targetFolder = target;
      // "C:\NEW\" becomes "C:\NEW", but the backslash after a drive's colon stays because it names
      // the root.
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
      // Zero from Ask has to end the loop, as every other answer except F and D repeats the
      // question.
      if (a == 0) {
        io.Err("Invalid number of parameters\r\n");
        return kXcopyFailed;
      }
    }
  }
  if (run.targetIsFile) {
    run.target = target;
    targetFolder = FolderPart(target);
  }
  // Copying a tree into itself would keep finding the folders it has just made. Without subfolders
  // there is no walk, so the test is not needed.
  if (run.subfolders && !run.targetIsFile) {
    // A folder yet to be made counts where it will be.
    std::string b = UpperAscii(FolderOfPattern(p, WithSeparator(targetFolder) + "*.*"));
    if (b.empty()) b = UpperAscii(FolderAsWritten(p, targetFolder));
    const std::string a = UpperAscii(srcFolder);
    const std::string aSep = WithSeparator(a);
    // The closing separators matter: from C:\A, the target C:\A\B is refused, while C:\AB is
    // allowed though its text starts the same way.
    if (!b.empty() && (b == a || UpperAscii(WithSeparator(b)).rfind(aSep, 0) == 0)) {
      io.Err("Cannot perform a cyclic copy\r\n");
      return kXcopyFailed;
    }
  }
  if (!run.quiet) io.Out("Reading source file(s)...\r\n");
  // The result is not needed here, since copied and rc already tell how the walk ended.
  run.Folder(srcFolder, name, targetFolder, true);
  // After a failure rc is not 0, so this message does not follow the failure's own. The count
  // below is shown even then, for the files copied before it.
  if (run.copied == 0 && run.rc == 0) {
    io.Err("File not found - " + Below(srcFolder, name) + "\r\n");
    io.Out("0 File(s) copied\r\n");
    return kXcopyNothingFound;
  }
  io.Out(std::to_string(run.copied) + " File(s) copied\r\n");
  return run.rc;
}

constexpr std::array<CommandEntry, 7> kFileCommands{{
    {"COPY", CopyCommand, false}, {"DEL", DelCommand, false},  {"ERASE", DelCommand, false},
    {"REN", RenameCommand, false}, {"RENAME", RenameCommand, false}, {"TYPE", TypeCommand, false},
    {"XCOPY", XcopyCommand, true},
}};

}  // namespace

CommandTable FileCommands() { return kFileCommands; }

}  // namespace kevul
