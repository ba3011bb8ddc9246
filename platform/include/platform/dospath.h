// DOS path names: parsing, 8.3 name rules, wildcard matching and device
// names. Pure text functions; the drives layer maps the result to the host.
//
// A path is an optional drive ("C:"), an optional "\" for the drive's root
// ("/" is taken as "\" too), and components separated by "\". Components are
// 8.3 names: up to 8 characters, "." and up to 3 more; longer parts are cut
// as DOS cuts them, a trailing "." means "no extension", letters are made
// upper case. "." is the folder itself and ".." its parent; ".." at the root
// stays at the root, so no path can leave its drive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doserror.h"

namespace kevul {

// Attribute bits of a directory entry, as DOS keeps them.
namespace dosattr {
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t System = 0x04;
inline constexpr std::uint8_t Volume = 0x08;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
}  // namespace dosattr

enum class DosDevice : std::uint8_t { None, Nul, Con, Lpt1, Lpt2, Lpt3, Prn, Aux, Com };

struct DosPathParts {
  char drive = 0;                  // 'A'-'Z', or 0 when the text names none
  bool fromRoot = false;           // the path begins with "\"
  std::vector<std::string> parts;  // normalised components ("." and ".." kept)
  bool endsWithSeparator = false;  // "C:\ZAZAVE\" names a folder
  DosDevice device = DosDevice::None;  // the last component is a device name
};

// Splits a DOS path. With wildcards, "*" and "?" are allowed in the last
// component. Errors: 64 bad file name (empty, bad characters, misplaced ":").
DosError ParseDosPath(std::string_view text, DosPathParts& out, bool wildcards = false);

// One component made DOS-shaped ("kevularc." -> "KEVULARC"); "." and ".."
// are returned as they are.
DosError NormalizeComponent(std::string_view raw, bool wildcards, std::string& out);

// Whether a host file name is a DOS 8.3 spelling (in any case), and so
// visible to DOS. Names that DOS could not spell are not part of its world.
bool IsDosSpelling(std::string_view hostName);

std::string UpperAscii(std::string_view text);
bool HasWildcards(std::string_view text);

// Applies components to a folder (a list of names from the root): names go
// down, ".." goes up but never above the root, "." stays.
void ApplyComponents(std::vector<std::string>& folder, const std::vector<std::string>& parts);

// DOS wildcard match of a normalised 8.3 name against a normalised pattern,
// field by field as DOS does: "*" fills the rest of the name or extension
// with "?", "?" also matches the absence of a character, and a pattern with
// no extension matches only names with none ("KEVULER*." or "KEVULER*").
bool DosMatch(std::string_view pattern, std::string_view name);

// The device a component names ("LPT1:", "prn", "NUL.TXT"), or None.
DosDevice DeviceOf(std::string_view component);
const char* DeviceName(DosDevice d);

// "C:\ZAZAVE\KEVULIVA.USE" from a drive and components.
std::string JoinDosPath(char drive, const std::vector<std::string>& parts);

}  // namespace kevul
