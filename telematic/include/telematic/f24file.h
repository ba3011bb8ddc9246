// The F24 telematic file: the payment forms of every company that is ready
// (F24 status "c" in its list entry, or "t" too when the last file is built
// again), laid out by the table "KEVULF24" (f24layout.h) into records of
// 1900 characters in "\ZAZAVE\": one header record, per company its company
// record and its payment records, and a trailer. Started from the F24
// filer's second page with the filer record in EditedFilerRecord; the companies
// written get "t", and the register "KEVULF24.USE" a log line (through
// F24FileServices).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

inline constexpr int kF24RecordLength = 1900;
inline constexpr int kF24LastDataColumn = 1898;  // CR LF in 1899-1900
inline constexpr std::string_view kF24LayoutFile = "KEVULF24";

// The F24 filer record's columns the build reads.
namespace f24filer {
inline constexpr int kPaymentDate = 522;  // ddmmyyyy, 8
inline constexpr int kLastName = 557;     // 8; 565 "X" = build it again
inline constexpr int kRebuildBox = 565;
inline constexpr int kNewName = 566;      // 8; 574 "X" = build a new file
inline constexpr int kNewBox = 574;
}  // namespace f24filer

// The format kinds of FormatF24Field.
namespace f24kind {
inline constexpr int kText = 1;
inline constexpr int kPlainNumber = 3;  // zero: blanks
inline constexpr int kZeroFilled = 4;   // "X" reads as 1
inline constexpr int kZeroFilledOrBlank = 5;
inline constexpr int kBlanks = 6;
inline constexpr int kZeros = 7;
inline constexpr int kVatNumber = 9;  // a 16-character value "00000" + 11 digits loses the zeros
}  // namespace f24kind

// What the F24 file keeps between its fields (Library::ProgramModule).
struct F24FileState {
  std::string lastRecord;  // the archive record read last
  bool readFailed = false;  // a record of the archive could not be read
  std::string label;        // the company being written, for the messages
};

// The register's part of a build, which the telematic registers provide
// and the program wires: the log line of the file built, appended to
// "KEVULF24.USE". Unwired, the build shows it and the file is not logged.
struct F24FileServices {
  std::function<void(Library&, std::string_view name, int written, int discarded)> logBuild;
};
F24FileServices& F24FileServicesOf(Library& lib);

// A value of the archive laid into a field of width `width` by its kind.
std::string FormatF24Value(int kind, std::string_view value, int width);

// One field of the archive into the record (F24RecordText): the value of
// F24ValueTable (0: the record read last), F24ValueRow, F24ValueColumn and
// F24ValueLength of the current company, formatted by F24FieldKind to
// F24FieldWidth characters at F24FieldPosition. F24FieldText the formatted
// text, TypedValue the value's number. A value that is required
// (F24FieldDescription not empty) and empty shows "*" + the company +
// description + " mancante", then window F24MissingWindow of the message
// archive, or a pause of 5 seconds; F24MissingWindow is -1 then, else 0.
void FormatF24Field(Library& lib, FormState& state, FormText& text);

// The build. Its message is left in MessageText (an error deletes the file
// begun); FieldError -2 and FieldKey 5 leave the filer pages.
void BuildF24TelematicFile(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
