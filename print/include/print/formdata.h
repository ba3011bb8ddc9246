// Where a printed value lies in the forms archive: the print layouts and
// the control lists name a row of a form's map, and PrepareFormData finds
// that row's D item in the map file (the items the form engine edits the
// field with) and gives its table, record, column and length.
//
// It reads the map file (file 1) with the program's line reader, and puts
// the reader back on the layout (file 3) at the position of FormState
// 506/507 before it returns. The first maps of the forms come from the map
// index that the map file's F line names (read from the map file when the
// index is missing or empty); they and the D items of the last map read
// are kept for the run of the program.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace kevul {

struct PrintProgram;

// The kinds of call in MapRow (FormState 505) besides a map row (1 and up).
namespace formdata {
inline constexpr int kLocateForm = 0;       // the form's first map (FormState 483)
inline constexpr int kBackToLayout = -1;    // only the line reader back on the layout
inline constexpr int kForgetFirstMaps = -2;
inline constexpr int kForgetAll = -3;
inline constexpr int kForms = 100;          // forms 0 to 99
inline constexpr int kMapSets = 3;
}  // namespace formdata

// The D item's digits: field 2, column 2, print length 2, display mode,
// value type, sub-type and data file 1 each, table 2, record 3, column in
// the record 3, length 2.
inline constexpr std::string_view kRowItemWidths = "2 2 2 11112 3  3  2 ";

// What PrepareFormData keeps for the run of the program.
struct FormDataCache {
  struct MapSet {
    bool loaded = false;
    std::array<double, formdata::kForms> firstMap{};  // line position, 0 none
    std::map<int, double> maps;                       // map number: line position
  };
  std::array<MapSet, formdata::kMapSets> sets;
  int rowsOf = -1;                   // form * 100 + part of the rows kept
  std::map<int, std::string> rows;   // map row (the field number): the D item's digits
};

// The D items of a map line: each item's 20 digits by its field number
// (repeat items expanded as the form engine expands them).
void CollectRowItems(std::string line, std::map<int, std::string>& rows);

// In FormState: MapRow, PrintForm (503), PrintFormPage (504), MapSet (482),
// LocateForm (483), ResumeHigh/ResumeLow. Out: RowItem (461-471; all 0 when
// the row has no D item); JobStop 99 when the form has no map (the message
// shown, a wait of 3 seconds).
void PrepareFormData(PrintProgram& program);

// The line reader on file `fileNo` at a byte position (from 1), with no
// current line: the next forward read gives the line there.
void StartReading(PrintProgram& program, int fileNo, double position);
// The next line forward and where it starts; false at the end of the file.
bool NextLine(PrintProgram& program, std::string& line, double& position);
// Where the line after the one just read starts.
double AfterCurrentLine(const PrintProgram& program);
// The position kept in ResumeHigh/ResumeLow, and back.
double ResumeAt(const PrintProgram& program);
void KeepResume(PrintProgram& program, double position);

}  // namespace kevul
