// The installer's files: the parameter files it reads the versions from,
// the markers that tell the other programs of an installation or a media
// preparation that failed, the lock of a run at work, and its logs. The
// one-record files are written with RecordFile mode 1: exactly the text,
// no line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doserror.h"

namespace kevul {
struct Library;
}

namespace kevul::install {

// The parameter file of an installation (records of 80 characters: record
// 1 columns 1-80 of the parameter record, record 2 columns 81-160), and the
// one of an installation set, packed into the first archive.
inline constexpr std::string_view kParameterFile = "KEVULPAR.";
inline constexpr std::string_view kSetParameterFile = "KEVULDPP.";
inline constexpr std::size_t kParameterRecordLength = 80;

// Markers: an installation from media or an Internet update under way or
// failed (installation folder); a media preparation (program folder).
inline constexpr std::string_view kMediaMarker = "KEVULERI";
inline constexpr std::string_view kInternetMarker = "KEVULERN";
inline constexpr std::string_view kAnyMarker = "KEVULER?.";
inline constexpr std::string_view kPreparationMarker = "KEVULDPE";
// The lock of a run at work, and the locks of connected users.
inline constexpr std::string_view kRunLock = "KEVULUPM.TMP";
inline constexpr std::string_view kUserLocks = "KEVULUP*.TMP";
// The restore of the previous version asked for, and the list of updates.
inline constexpr std::string_view kRestoreRequest = "KEVULVPR.TMP";
inline constexpr std::string_view kPreviousVersionList = "KEVULVPR.USE";
// The drive through which an installation was made, and the probe that
// shows another name of the same disk.
inline constexpr std::string_view kDriveRecord = "KEVULDRV";
inline constexpr std::string_view kProbeFolder = "\\~~.TMP";
inline constexpr std::string_view kDriveProbe = "KEVULDRX.TMP";
// The desktop icon's log (All-Users desktop folder) and the year save's.
inline constexpr std::string_view kIconLog = "KEVULWIN";
inline constexpr std::size_t kIconLogLength = 58;
inline constexpr std::string_view kYearSaveLog = "KEVULERR";
// The telematic folder of the current drive, which holds the downloads.
inline constexpr std::string_view kDownloadFolder = "\\ZAZAVE\\";

// Today's date as ShowDate gives it, a blank, and the time hh:mm:ss.
std::string Stamp(Library& lib);

// The texts of the files, each for RecordFile mode 1.
std::string FailureMarkerText(Library& lib);       // installation marker
std::string PreparationMarkerText(Library& lib);   // media preparation marker
std::string RunLockText(Library& lib);
std::string PreviousVersionText(Library& lib, std::string_view installed, std::string_view updated);
std::string DriveRecordText(Library& lib);
std::string DriveProbeText(char drive);
std::string IconLogText(Library& lib, std::string_view tag);
// The line the year save's failure leaves in its log.
std::string YearSaveFailureText(std::string_view year);

// Reads record 1 of a parameter file into PrintText: opened as file 1,
// shared. "KEVULPAR..." gets columns 34-36 of record 2 appended,
// "KEVULDPP..." characters 81-83 of the file when it holds 83 or more,
// else 3 blanks; a name with a drive or folder in front gets nothing more.
// A file shorter than its records reads as blanks where it ends. The
// callers test that the file exists; the error of the open or the read is
// returned (PrintText then holds what was read, blanks for the rest).
DosError ReadParamRecord(Library& lib, std::string_view name);

// The version text of a record with the sub-release from character 81:
// " " + columns 2-3 + "." + columns 4-5, a "0" as second character
// blanked, then "." + the sub-release without trailing blanks when its
// first character is above a blank.
std::string VersionText(std::string_view record);

// The seven characters of a record that versions compare by: columns 2-5
// and the three characters of the sub-release.
std::string VersionKey(std::string_view record);

// The two-digit tax year of a major version number (p + 190).
std::string TaxYearOfMajor(int major);

}  // namespace kevul::install
