/*
 * Works on DOS paths purely as text and never touches the disk. ParseDosPath splits a path into
 * drive, root flag and components, and passes each component through NormalizeComponent for its
 * upper-case 8.3 form. ApplyComponents then walks a folder list with those components, and
 * JoinDosPath turns such a list back into text. DosMatch compares names in a padded 11-character
 * form, and DeviceOf recognises names that mean a device instead of a file.
 */
#include "platform/dospath.h"

#include <algorithm>
#include <array>

#include "ascii.h"

namespace kevul {

namespace {

// The dot is missing here because NormalizeComponent handles it as the divider between name and
// extension.
constexpr std::string_view kBadChars = "\"*+,/:;<=>?[\\]| ";

bool BadChar(unsigned char c, bool wildcards) {
  if (c < 0x20 || c == 0x7F) return true;
  // Only "*" and "?" are let through for a pattern; the other characters stay forbidden.
  if (wildcards && (c == '*' || c == '?')) return false;
  return kBadChars.find(static_cast<char>(c)) != std::string_view::npos;
}

// The 11 characters of a name as DOS compares them (name and extension
// padded with blanks, "*" expanded to "?").
std::array<char, 11> Expand(std::string_view name) {
  std::array<char, 11> out;
  out.fill(' ');
  // These two would otherwise be split at their first dot and lose their meaning.
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), out.begin());
    return out;
  }
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  auto fill = [&out](std::string_view part, std::size_t start, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) out[start + j] = '?';
        return;
      }
      out[start + i] = part[i];
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii::UpperLetter(c);
  return out;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Overlong parts are cut, not refused: "longfilename.text" gives "LONGFILE.TEX". A trailing dot is
// dropped. On failure out is left empty.
DosError NormalizeComponent(std::string_view raw, bool wildcards, std::string& out) {
  out.clear();
  if (raw == "." || raw == "..") {
    out = raw;
    return DosError::None;
  }
  if (raw.empty()) return DosError::BadFileName;
  const auto dot = raw.find('.');
  std::string_view base = raw.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : raw.substr(dot + 1);
  // Refuses ".TXT", which has no base name, and "A.B.C", which has a second dot.
  if (base.empty() || ext.find('.') != std::string_view::npos) return DosError::BadFileName;
  // Runs on the uncut text, so a forbidden character beyond the eighth position still fails the
  // name.
  for (char c : raw)
    if (c != '.' && BadChar(static_cast<unsigned char>(c), wildcards)) return DosError::BadFileName;
  base = base.substr(0, 8);
  ext = ext.substr(0, 3);
  out = UpperAscii(base);
  if (!ext.empty()) out += "." + UpperAscii(ext);
  return DosError::None;
}

// True when normalizing changes nothing but case: "readme.txt" passes, while "readme.text" would
// be cut and "readme." would lose its dot.
bool IsDosSpelling(std::string_view hostName) {
  if (hostName == "." || hostName == "..") return false;
  std::string n;
  if (NormalizeComponent(hostName, false, n) != DosError::None) return false;
  return n == UpperAscii(hostName);
}

// Use out only when the result is None: it is reset at the start and may be partly filled when a
// later component fails.
DosError ParseDosPath(std::string_view text, DosPathParts& out, bool wildcards) {
  out = DosPathParts{};
  text = ascii::TrimBlanks(text);
  if (text.empty()) return DosError::BadFileName;
  // A drive without a following separator leaves fromRoot false, so "C:X" stays relative to that
  // drive's current folder.
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    out.drive = ascii::UpperLetter(text[0]);
    text.remove_prefix(2);
  }
  if (!text.empty() && (text.front() == '\\' || text.front() == '/')) out.fromRoot = true;
  out.endsWithSeparator = !text.empty() && (text.back() == '\\' || text.back() == '/');
  std::vector<std::string_view> raw;
  std::size_t start = 0;
  // The loop runs one step past the end to collect the last piece. Empty pieces are dropped, so
  // doubled separators count as one.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      if (i > start) raw.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (raw.empty()) {
    // "C:" or "\" alone: the folder itself.
    if (out.drive == 0 && !out.fromRoot) return DosError::BadFileName;
    out.endsWithSeparator = true;
    return DosError::None;
  }
  // Devices are looked for before normalizing, because the colon of "LPT1:" would be refused
  // there; it is cut off here. A path that ends in a separator names a folder and is not tested.
  if (!out.endsWithSeparator) {
    std::string_view last = raw.back();
    const DosDevice dev = DeviceOf(last);
    if (dev != DosDevice::None) {
      out.device = dev;
      if (last.back() == ':') raw.back() = last.substr(0, last.size() - 1);
    }
  }
  if (raw.size() > 64) return DosError::BadFileName;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::string c;
    // Wildcards are accepted only in a final name, so "A*\X" and "A*\" both fail.
    const bool last = i + 1 == raw.size() && !out.endsWithSeparator;
    if (const DosError e = NormalizeComponent(raw[i], wildcards && last, c); e != DosError::None) return e;
    out.parts.push_back(std::move(c));
  }
  return DosError::None;
}

void ApplyComponents(std::vector<std::string>& folder, const std::vector<std::string>& parts) {
  for (const auto& p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      // ".." at the root stays at the root.
      if (!folder.empty()) folder.pop_back();
      continue;
    }
    folder.push_back(p);
  }
}

// "?" also matches the blank padding, so "A?.TXT" matches "A.TXT" and "*.*" matches a name without
// extension. Letters are compared as they are; both texts must already have the same case.
bool DosMatch(std::string_view pattern, std::string_view name) {
  const auto p = Expand(pattern);
  const auto n = Expand(name);
  for (std::size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

// The extension is ignored and case does not matter: "nul.txt" and "NUL:" are both the null
// device.
DosDevice DeviceOf(std::string_view component) {
  if (!component.empty() && component.back() == ':') component.remove_suffix(1);
  const std::string base = UpperAscii(component.substr(0, component.find('.')));
  if (base == "NUL") return DosDevice::Nul;
  if (base == "CON") return DosDevice::Con;
  if (base == "PRN") return DosDevice::Prn;
  if (base == "LPT1") return DosDevice::Lpt1;
  if (base == "LPT2") return DosDevice::Lpt2;
  if (base == "LPT3") return DosDevice::Lpt3;
  if (base == "AUX") return DosDevice::Aux;
  // COM1 to COM4 share one value, so the port number is lost and DeviceName can answer only "COM".
  if (base.size() == 4 && base.compare(0, 3, "COM") == 0 && base[3] >= '1' && base[3] <= '4') return DosDevice::Com;
  return DosDevice::None;
}

const char* DeviceName(DosDevice d) {
  switch (d) {
    case DosDevice::Nul: return "NUL";
    case DosDevice::Con: return "CON";
    case DosDevice::Lpt1: return "LPT1";
    case DosDevice::Lpt2: return "LPT2";
    case DosDevice::Lpt3: return "LPT3";
    case DosDevice::Prn: return "PRN";
    case DosDevice::Aux: return "AUX";
    case DosDevice::Com: return "COM";
    case DosDevice::None: break;
  }
  return "";
}

// An empty list gives the root, such as "C:\".
std::string JoinDosPath(char drive, const std::vector<std::string>& parts) {
  std::string out;
  out += drive;
  out += ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

}  // namespace kevul
