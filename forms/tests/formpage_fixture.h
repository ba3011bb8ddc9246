// A form page for the routines' tests: the archive fixture, a KEVULDAT
// written from a description, and a page of the map whose fields lie in
// table 21 of the archive, set up in the engine's arrays as the engine
// leaves them while a field is edited.
//
// Fields of the page (one a map line, line = field + 2, column 20, width
// 12, format 155 unless the page is made two-decimal with 151):
//   1-6   21/001 columns 14, 25, 36, 47, 58, 69, 11 long
//   7, 8  21/002 columns 14 and 25, 11 long
//   9     21/002/036:1 a sign field, column 30, width 1
//   10    21/002/037:11
//   11    21/002/050:6, width 7
//   12    21/002/060:1, a one-character field, width 1
#pragma once

#include <map>
#include <string>

#include "archive_fixture.h"
#include "forms/calclistwriter.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"

namespace kevul::testsupport {

struct PageField {
  int field;
  int record;
  int position;
  int length;
  int width;
};

inline constexpr PageField kPageFields[] = {
    {1, 1, 14, 11, 12}, {2, 1, 25, 11, 12}, {3, 1, 36, 11, 12}, {4, 1, 47, 11, 12},
    {5, 1, 58, 11, 12}, {6, 1, 69, 11, 12}, {7, 2, 14, 11, 12}, {8, 2, 25, 11, 12},
    {9, 2, 36, 1, 1},   {10, 2, 37, 11, 12}, {11, 2, 50, 6, 7}, {12, 2, 60, 1, 1},
};
inline constexpr int kPageTable = 21;
inline constexpr int kPageColumn = 20;

inline std::string Digits(int value, int n) {
  std::string s = std::to_string(value);
  return std::string(static_cast<std::size_t>(n) - std::min<std::size_t>(s.size(), static_cast<std::size_t>(n)), '0') + s;
}

// The D item of a field.
inline std::string DItem(const PageField& f, int format) {
  const int column = f.field == 9 ? 30 : f.field == 10 ? 32 : kPageColumn;
  return "D" + Digits(f.field, 2) + Digits(column, 2) + Digits(f.width, 2) + Digits(format, 3) + "2" +
         Digits(kPageTable, 2) + Digits(f.record, 3) + Digits(f.position, 3) + Digits(f.length, 2);
}

struct FormPageFixture : ArchiveFixture {
  FormPageFixture() : program(*lib) { state[CurrentActivity] = 1; }

  // The page `map` on the screen: its lines, screen texts and field words.
  void ShowPage(int map, int format = 155) {
    state[MapNumber] = static_cast<std::int16_t>(map);
    state[FormNumber] = static_cast<std::int16_t>(map / 100);
    state[PartNumber] = static_cast<std::int16_t>(map % 100);
    for (int line = 1; line <= kMapLines; ++line) {
      text[MapLines(line)] = std::string(80, ' ');
      text[ScreenLines(line)] = std::string(80, ' ');
    }
    for (const PageField& f : kPageFields) {
      const int line = f.field + 2;
      text[MapLines(line)] += DItem(f, format);
      const int column = f.field == 9 ? 30 : f.field == 10 ? 32 : kPageColumn;
      state[FieldWord(f.field)] = static_cast<std::int16_t>(line * 1000 + column);
    }
  }
  void Lists(const std::string& description) {
    const CalcListFileResult r = WriteCalcListFile(description);
    ASSERT_TRUE(r.ok()) << r.problems.front();
    folder.Write("KEVULDAT", r.bytes);
  }
  static const PageField& FieldOfPage(int field) { return kPageFields[field - 1]; }
  int RecordOfField(int field) { return FixtureRecord(kPageTable, FieldOfPage(field).record); }
  // The field's text in the archive before it is opened.
  void Set(int field, const std::string& value) {
    const PageField& f = FieldOfPage(field);
    std::string v = value;
    v.resize(static_cast<std::size_t>(f.length), ' ');
    Put(RecordOfField(field), f.position, v);
  }
  // The field's text in the archive file now.
  std::string Stored(int field) {
    const PageField& f = FieldOfPage(field);
    return FileRecord(RecordOfField(field)).substr(static_cast<std::size_t>(f.position - 1),
                                                   static_cast<std::size_t>(f.length));
  }
  // The operator leaves field `field` after typing `typed` (the engine's
  // places at phase 8), and the page is computed.
  void Leave(int field, const std::string& typed, bool changed = true) {
    const PageField& f = FieldOfPage(field);
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[InputRow] = static_cast<std::int16_t>(field + 2);
    state[InputCol] = static_cast<std::int16_t>(kPageColumn);
    state[InputLength] = static_cast<std::int16_t>(f.width);
    state[FieldChanged] = state[StoreFlag] = static_cast<std::int16_t>(changed ? -1 : 0);
    text[EntryText] = typed;
    text[CurrentMapLine] = text[MapLines(field + 2)];
    Calc();
  }
  void Calc(std::int16_t request = 0) {
    state[CalcRequest] = request;
    RunPageCalc(program, state, text);
  }

  FormsProgram program;
  FormState state;
  FormText text;
};

}  // namespace kevul::testsupport
