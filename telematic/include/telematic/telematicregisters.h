// The registers of the telematic files and the names of the files. Each
// kind of telematic file has a register in the current folder: record 1
// holds the filer's data (the filer record), and a log line of 32 bytes is
// appended for every file built:
//   1-8    the file's name          10-23  "dd/mm/yy hh:mm" (a day below 10
//   25-27  companies written               with a blank for its zero)
//   28-30  companies discarded      31-32  CR LF
// The VAT return's and the communication's registers are KEVULIVA.USE and
// KEVULENT.USE (forms/registers.h), of 352-byte records; the F24's is
// KEVULF24.USE, of 576 bytes, its log from byte 577.
//
// The files lie in the telematic folder \ZAZAVE\ of the current drive,
// named prefix + yy + "_" + nn (IVA06_01, IVC06_01, F2406_01): yy the last
// two digits of the year after the tax year, nn from 01 to 99 and then 00.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;
class Clock;

inline constexpr std::string_view kTelematicFolder = "\\ZAZAVE\\";
inline constexpr std::string_view kF24RegisterFile = "KEVULF24.USE";
inline constexpr int kF24RegisterRecordLength = 576;
inline constexpr int kRegisterLogLineLength = 32;
inline constexpr int kTelematicNameLength = 8;

enum class TelematicKind : std::uint8_t { Communication, VatReturn, F24 };

// What names and registers one kind of file.
struct TelematicNaming {
  TelematicKind kind = TelematicKind::VatReturn;
  std::string prefix;        // "IVA", "IVC", "F24"
  std::string yy;            // the year of the names
  std::string registerFile;  // the register's name
  int recordLength = 0;      // of the register's record 1
  int lastNameColumn = 0;    // of the filer record: last name, rebuild box, next name, new-file box
};

// The naming of a kind for the two-digit tax year.
TelematicNaming NamingOf(TelematicKind kind, int taxYear);
// The kind of the VAT telematic files that OperationVariant names: 2 the
// return, any other the communication.
TelematicKind VatKindOf(std::int16_t operationVariant);

// The log line of a file built.
std::string RegisterLogLine(std::string_view name, std::string_view when, int written, int discarded);
// The date and time of a log line, "dd/mm/yy hh:mm", from the clock.
std::string LogDateTime(Clock& clock);

// Appends a log line to a register (closed afterwards): after the last
// whole line, and never inside record 1. False when the register cannot
// be written.
bool AppendRegisterLogLine(Library& lib, const TelematicNaming& naming, std::string_view line);

// Whether a name is one that a telematic file may carry: 1 to 8 letters,
// digits and "_", not all "_".
bool UsableFileName(std::string_view name);

// The names of a register's log: the last file that wrote companies and
// the name that follows it (prefix + yy + "_01" when there is none). Log
// lines of an older form with "-" in column 6 are rewritten with "_".
struct ProposedNames {
  std::string last;
  std::string next;
};
ProposedNames ProposeFileNames(Library& lib, const TelematicNaming& naming);

// Deletes the files of \ZAZAVE\ without extension that begin with the
// kind's prefix and carry another year in their characters 4-5.
void DeleteFilesOfOtherYears(Library& lib, const TelematicNaming& naming);

// Closes file 3 and opens KEVULF24.USE as file 3 with 576-byte records and
// FormText(63) as buffer; a register shorter than one record gets its
// first record ("A", 14 blanks, "F24A014", "E" in column 440, CR LF).
// Record 1 is read. StatusCode tells a failed open.
void OpenF24Register(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
