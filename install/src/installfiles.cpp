/*
 * Builds the one-line texts the installer records about its runs, and reads and interprets the
 * parameter record that carries a release number. Most of the texts join the current folder or a
 * fixed phrase with the date and time from Stamp. ReadParamRecord leaves its record in the editor
 * block's PrintText, with the sub-release appended for two known files. VersionText and VersionKey
 * take such a record and cut the release from fixed positions, one for display and one as a
 * fixed-width key.
 */
#include "install/installfiles.h"

#include <cstdio>

#include "common/frame/library.h"
#include "common/text/dates.h"

namespace kevul::install {

namespace {

constexpr int kParameterFileNumber = 1;
constexpr std::size_t kSubReleaseLength = 3;
// Record 2 of "KEVULPAR." holds the sub-release at its columns 34-36.
constexpr std::size_t kSubReleaseColumn = 34;
// "KEVULDPP." holds it as characters 81-83.
constexpr std::size_t kSetSubReleaseEnd = 83;
constexpr int kYearOfMajor = 190;

std::string CurrentFolder(Library& lib) { return lib.platform.dos.CurrentFolderText(); }

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Cuts as well as pads, so the result has exactly the given length and fixed positions can be read
// from a short record.
std::string Blanked(std::string bytes, std::size_t length) {
  bytes.resize(length, ' ');
  return bytes;
}

}  // namespace

std::string Stamp(Library& lib) {
  Clock& clock = lib.platform.clock();
  return ShowDate(clock.DateText()) + " " + clock.TimeText();
}

std::string FailureMarkerText(Library& lib) { return CurrentFolder(lib) + " errore aggiornam.KEVUL " + Stamp(lib); }

std::string PreparationMarkerText(Library& lib) {
  return CurrentFolder(lib) + " errore preparazione dischi KEVUL " + Stamp(lib);
}

std::string RunLockText(Library& lib) { return "Manutenzione di KEVUL in corso " + Stamp(lib); }

std::string PreviousVersionText(Library& lib, std::string_view installed, std::string_view updated) {
  return std::string(installed) + " versione aggiornata con " + std::string(updated) + "  " + " in data " + Stamp(lib);
}

std::string DriveRecordText(Library& lib) {
  return CurrentFolder(lib) + " <- drive di installazione KEVUL " + Stamp(lib);
}

// Carries no stamp, so a drive letter gives the same 78 characters at each call: 1 + 17 + 60.
std::string DriveProbeText(char drive) { return std::string(1, drive) + ": <- drive fisico" + std::string(60, ' '); }

std::string IconLogText(Library& lib, std::string_view tag) {
  return "Windows: KEVUL.pif installato in data " + Stamp(lib) + " " + std::string(tag);
}

std::string YearSaveFailureText(std::string_view year) {
  return "*Errore salvataggio KEVUL esercizio " + std::string(year);
}

// PrintText is filled with blanks before the file is opened, so a failed open leaves no earlier
// record there. File number 1 is taken over: a file still open under it is closed.
DosError ReadParamRecord(Library& lib, std::string_view name) {
  FileTable& files = lib.platform.files;
  std::string& out = lib.editor.PrintText;
  out.assign(kParameterRecordLength, ' ');
  if (files.IsOpen(kParameterFileNumber)) files.Close(kParameterFileNumber);
  const DosError opened = files.Open(kParameterFileNumber, name, {FileMode::Binary, Access::Read, Share::DenyNone, 1});
  if (opened != DosError::None) return opened;
  std::string bytes;
  DosError error = files.ReadBytes(kParameterFileNumber, 1, bytes, kParameterRecordLength);
  out = Blanked(std::move(bytes), kParameterRecordLength);
  // Only a bare name is the program's own parameter file.
  const bool bare = name.find_first_of(":\\") == std::string_view::npos;
  if (error == DosError::None && bare && StartsWith(name, "KEVULPAR")) {
    std::string sub;
    // Positions count from 1, so the record length plus 34 is column 34 of the second record.
    error = files.ReadBytes(kParameterFileNumber, static_cast<std::int64_t>(kParameterRecordLength + kSubReleaseColumn),
                            sub, kSubReleaseLength);
    out += Blanked(std::move(sub), kSubReleaseLength);
  } else if (error == DosError::None && bare && StartsWith(name, "KEVULDPP")) {
    std::string sub;
    // A file shorter than 83 characters has no sub-release; it gets three blanks and no error.
    if (files.Lof(kParameterFileNumber) >= static_cast<std::int64_t>(kSetSubReleaseEnd))
      error = files.ReadBytes(kParameterFileNumber, static_cast<std::int64_t>(kParameterRecordLength + 1), sub,
                              kSubReleaseLength);
    out += Blanked(std::move(sub), kSubReleaseLength);
  }
  files.Close(kParameterFileNumber);
  return error;
}

// Character 0 is passed over, 1-2 are the major and 3-4 the minor number. "x0812" with sub-release
// "3  " gives "  8.12.3": the leading zero turns into a blank and the trailing blanks go. A
// sub-release starting with a blank or a control character is left out.
std::string VersionText(std::string_view record) {
  const std::string padded = Blanked(std::string(record), kParameterRecordLength + kSubReleaseLength);
  std::string out = " " + padded.substr(1, 2) + "." + padded.substr(3, 2);
  if (out[1] == '0') out[1] = ' ';
  if (static_cast<unsigned char>(padded[kParameterRecordLength]) > ' ') {
    std::string sub = padded.substr(kParameterRecordLength, kSubReleaseLength);
    while (!sub.empty() && sub.back() == ' ') sub.pop_back();
    out += "." + sub;
  }
  return out;
}

// Keeps the zeros and blanks that VersionText drops, so the key is seven characters long: the same
// record gives "08123  ".
std::string VersionKey(std::string_view record) {
  const std::string padded = Blanked(std::string(record), kParameterRecordLength + kSubReleaseLength);
  return padded.substr(1, 4) + padded.substr(kParameterRecordLength, kSubReleaseLength);
}

// The remainder drops the century: major 8 gives 198 and "98", major 12 gives 202 and "02".
std::string TaxYearOfMajor(int major) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", (major + kYearOfMajor) % 100);
  return text;
}

}  // namespace kevul::install
