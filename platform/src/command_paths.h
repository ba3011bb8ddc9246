// DOS paths as the commands take them apart and look at them on the drives.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/commands.h"
#include "platform/platform.h"

namespace kevul {

// A DOS path's folder part with its separator ("C:\KEVUL\" of
// "C:\KEVUL\X.DAT", "A:" of "A:X.DAT", "" of "X.DAT"), and its name part.
std::string FolderPart(std::string_view path);
std::string NamePart(std::string_view path);
// A folder text that names can be appended to ("C:\KEVUL\", "A:", "").
std::string WithSeparator(std::string folder);
// A name in a DOS folder given as "C:\KEVUL" or "C:\".
std::string Below(const std::string& dosFolder, const std::string& name);

// The DOS folder a pattern's files lie in, as "C:\KEVUL" (root "C:\"); ""
// when it cannot be placed.
std::string FolderOfPattern(Platform& p, std::string_view pattern);
// The whole DOS path of a folder as written ("TRE" in C:\KEVUL is
// "C:\KEVUL\TRE"), whether it is there or yet to be made; "" when the text
// is no DOS path.
std::string FolderAsWritten(Platform& p, std::string_view folder);
// Whether a path names a folder (the empty path is the current one).
bool IsFolder(Platform& p, std::string_view path);
// Whether a path names a file or folder that is there (isDir tells which).
bool Exists(Platform& p, std::string_view path, bool* isDir = nullptr);

// A text file read line by line beside any other handle (a batch file, a
// redirected input).
inline constexpr OpenSpec kSharedTextInput{FileMode::Input, Access::Read, Share::DenyNone, 512};
// Opens a DOS file under the lowest free number; 0 when it cannot be.
int OpenFreeNumber(Platform& p, std::string_view name, const OpenSpec& spec);

// "Invalid drive", "Not ready reading drive A": the drive a path names does
// not answer; empty when it does.
std::string DriveProblem(Platform& p, std::string_view path);

// Host path of the DOS current folder.
// The DOS current folder on the host: its path (for names relative to it)
// and the folder itself, opened beneath its drive (a host program is
// started in it through the descriptor, never by the path). Empty when the
// current drive does not answer or its folder is gone.
struct WorkFolder {
  std::string path;
  std::shared_ptr<const HostFolder> open;
  int Descriptor() const { return open ? open->fd() : -1; }
};
WorkFolder CurrentHostFolder(Platform& p);
// The host folder a host program runs in: the DOS current folder. False,
// with the console's message, when the current drive does not answer or its
// current folder is gone: the program is not started anywhere else.
bool HostWorkFolder(Platform& p, CommandIo& io, WorkFolder& folder);

}  // namespace kevul
