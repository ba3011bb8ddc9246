// DOS paths as the commands take them apart and look at them.
#include "command_paths.h"

#include "ascii.h"
#include "platform/dospath.h"

namespace kevul {

// The cut is after the last backslash or colon, and "/" is not one. FolderPart and NamePart cut at
// the same place, so the two joined give the path back, and a caller can put another name straight
// after the folder.
std::string FolderPart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string NamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

namespace {
// Only a letter before a colon in second place names a drive. Other text, the empty path too,
// means the current drive.
char DriveOf(Platform& p, std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && ascii::IsLetter(path[0])) return ascii::UpperLetter(path[0]);
  return p.dos.CurrentDrive();
}
}  // namespace

std::string DriveProblem(Platform& p, std::string_view path) {
  const char d = DriveOf(p, path);
  if (!p.dos.HasDrive(d)) return "Invalid drive\r\n";
  if (!p.files.DriveAnswers(d)) return std::string("Not ready reading drive ") + d + "\r\n";
  return {};
}

int OpenFreeNumber(Platform& p, std::string_view name, const OpenSpec& spec) {
  const int n = p.files.FreeNumber();
  // 0 stands for no free number and for a failed open alike. The number returned is open and is
  // the caller's to close.
  return n != 0 && p.files.Open(n, name, spec) == DosError::None ? n : 0;
}

WorkFolder CurrentHostFolder(Platform& p) {
  ResolvedPath r;
  // With a separator at its end the path names the folder itself, and the
  // descriptor resolved is the folder's own.
  const std::string cur = p.dos.CurrentFolderText() + "\\";
  if (p.files.Resolve(cur, r) == DosError::None && r.exists && r.isDir && r.name.empty())
    return {r.HostPath(), r.folder};
  return {};
}

bool HostWorkFolder(Platform& p, CommandIo& io, WorkFolder& folder) {
  folder = CurrentHostFolder(p);
  if (folder.open) return true;
  const std::string problem = DriveProblem(p, "");
  // The empty path asks about the current drive. When that drive has no problem, its current
  // folder is what could not be opened.
  io.Err(problem.empty() ? std::string("Invalid directory\r\n") : problem);
  return false;
}

std::string WithSeparator(std::string folder) {
  // "A:" gets no separator because "A:\" would be the root and no longer the current folder of A:.
  // Empty text stays empty for the same reason.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != ':') folder += '\\';
  return folder;
}

std::string FolderOfPattern(Platform& p, std::string_view pattern) {
  ResolvedPath r;
  if (p.files.Resolve(pattern, r, true) != DosError::None) return {};
  return JoinDosPath(r.drive, r.folders);
}

std::string FolderAsWritten(Platform& p, std::string_view folder) {
  DosPathParts parts;
  if (ParseDosPath(folder, parts) != DosError::None || parts.device != DosDevice::None) return {};
  const char drive = parts.drive ? parts.drive : p.dos.CurrentDrive();
  // Without a leading separator the path starts at the current folder of its own drive, so "A:TRE"
  // is placed by A: even while C: is current.
  std::vector<std::string> comps = parts.fromRoot ? std::vector<std::string>{} : p.dos.CurrentFolder(drive);
  ApplyComponents(comps, parts.parts);
  return JoinDosPath(drive, comps);
}

std::string Below(const std::string& dosFolder, const std::string& name) {
  if (!dosFolder.empty() && dosFolder.back() == '\\') return dosFolder + name;
  return dosFolder + "\\" + name;
}

bool IsFolder(Platform& p, std::string_view path) {
  if (path.empty()) return true;
  ResolvedPath r;
  if (p.files.Resolve(path, r) != DosError::None) return false;
  // A path with no last name, such as a root, counts as a folder without the exists test.
  return r.device == DosDevice::None && (r.name.empty() || (r.exists && r.isDir));
}

bool Exists(Platform& p, std::string_view path, bool* isDir) {
  ResolvedPath r;
  if (p.files.Resolve(path, r) != DosError::None || r.device != DosDevice::None || !r.exists) return false;
  // Written only on success, so on false the caller's variable keeps its old value.
  if (isDir) *isDir = r.isDir;
  return true;
}

}  // namespace kevul
