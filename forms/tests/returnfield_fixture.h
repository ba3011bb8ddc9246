// A page of the annual return for the field routines' tests: a forms
// archive written from a description (its first company open), the
// sample's message archive, and a page whose fields the test lays out, set
// up in the engine's arrays as the engine leaves them when the operator has
// typed into a field. The routines run through the program's table.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/base/textutil.h"
#include "common/engine/dispatcher.h"
#include "common/engine/packedcodes.h"
#include "common/text/numtext.h"
#include "forms/calclistwriter.h"
#include "forms/formsprogram.h"
#include "forms/formsroutines.h"
#include "forms/programplaces.h"
#include "generated_archive.h"
#include "sample/installation_sources.h"

namespace kevul::testsupport {

// A field of the page: its number, map line and screen column, width, the
// value type of its D item, its archive place, and its screen text (its
// empty form).
struct ReturnField {
  int number;
  int line;
  int column;
  int width;
  int type;
  int table;
  int row;
  int position;
  int length;
  std::string routines = {};
};

inline std::string Padded(int value, int n) {
  std::string s = std::to_string(value);
  return std::string(static_cast<std::size_t>(n) - std::min<std::size_t>(s.size(), static_cast<std::size_t>(n)), '0') + s;
}

struct ReturnFieldFixture : GeneratedArchiveFixture {
  ReturnFieldFixture() : program(*lib), routines(program, FormsRoutineEntries()) {
    std::vector<sample::SourceFile> sources = sample::ReadSources(sample::SampleSourceFolder() / "installation" / "messages");
    const sample::BuiltFile messages = sample::BuildMessageArchive(sources);
    EXPECT_TRUE(messages.ok());
    folder.Write("KEVULMSG", messages.bytes);
  }

  // The archive of a description, with its first company open.
  void Archive(const std::string& description) {
    description_ = description;
    platform->files.Close(kArchiveFile);
    Generate(description);
    shared.CurrentCompany = 1;
    state[CurrentActivity] = 1;
    state[TaxYear] = 24;
  }

  std::string FileText() { return folder.Read("KEVULARC"); }

  // KEVULDAT written from a description.
  void Lists(const std::string& description) {
    const CalcListFileResult r = WriteCalcListFile(description);
    ASSERT_TRUE(r.ok()) << r.problems.front();
    folder.Write("KEVULDAT", r.bytes);
  }

  // The archive again, with a line more under the first company.
  void GenerateWith(const std::string& line) {
    std::string d = description_;
    const std::size_t company = d.find("\ncompany");
    const std::size_t end = d.find('\n', company + 1);
    d.insert(end + 1, "  " + line + "\n");
    const std::string kept = description_;
    Archive(d);
    description_ = kept;
  }

  // The archive of a description with field lines more at the end of its
  // first company.
  void ArchiveWithFields(const std::string& description, std::initializer_list<const char*> lines) {
    std::string d = description;
    std::string extra;
    for (const char* l : lines) extra += std::string("  field ") + l + "\n";
    d.insert(d.find("\ncompany", d.find("company")) + 1, extra);
    Archive(d);
  }

  // The page on the screen: each field's D item on its line, its empty form
  // drawn (underscores) and its value from the archive shown.
  void ShowPage(int map, const std::vector<ReturnField>& page) {
    fields = page;
    state[MapNumber] = static_cast<std::int16_t>(map);
    state[FormNumber] = static_cast<std::int16_t>(map / 100);
    state[PartNumber] = static_cast<std::int16_t>(map % 100);
    for (int line = 1; line <= kMapLines; ++line) {
      text[MapLines(line)] = std::string(80, ' ');
      text[ScreenLines(line)] = std::string(80, ' ');
    }
    for (const ReturnField& f : fields) {
      std::string& line = text[MapLines(f.line)];
      line += "D" + Padded(f.number, 2) + Padded(f.column, 2) + Padded(f.width, 2) + "2" + Padded(f.type, 1) + "0" +
              "2" + Padded(f.table, 2) + Padded(f.row, 3) + Padded(f.position, 3) + Padded(f.length, 2) + f.routines;
      const std::string blank(static_cast<std::size_t>(f.width), '_');
      text::Overlay(text[ScreenLines(f.line)], f.column, blank, 80);
      text::Overlay(line, f.column, blank, 80);
      state[FieldWord(f.number)] = static_cast<std::int16_t>(f.line * 1000 + f.column);
    }
    state[FieldCount] = static_cast<std::int16_t>(fields.empty() ? 0 : fields.back().number);
  }
  const ReturnField& FieldOf(int number) const {
    for (const ReturnField& f : fields)
      if (f.number == number) return f;
    ADD_FAILURE() << "no field " << number;
    return fields.front();
  }

  // The operator has typed `typed` into the field and left it with `key`.
  void Type(int field, const std::string& typed, int key = -1, bool changed = true) {
    const ReturnField& f = FieldOf(field);
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[InputRow] = static_cast<std::int16_t>(f.line);
    state[InputCol] = static_cast<std::int16_t>(f.column);
    state[InputLength] = static_cast<std::int16_t>(f.width);
    state[ItemInputLength] = static_cast<std::int16_t>(f.width);
    state[ItemValueType] = static_cast<std::int16_t>(f.type);
    state[ItemRecordType] = static_cast<std::int16_t>(f.table);
    state[ItemRecordNo] = static_cast<std::int16_t>(f.row);
    state[ItemPosition] = static_cast<std::int16_t>(f.position);
    state[ItemLength] = static_cast<std::int16_t>(f.length);
    state[FieldChanged] = state[StoreFlag] = static_cast<std::int16_t>(changed ? -1 : 0);
    state[FieldKey] = static_cast<std::int16_t>(key);
    state[LastEditKey] = static_cast<std::int16_t>(key);
    state[FieldError] = 0;
    state[TargetField] = 0;
    state[CurrentFieldForeground] = state[CurrentFieldBackground] = -1;
    std::string entry = typed;
    if (static_cast<int>(entry.size()) < f.width) entry.resize(static_cast<std::size_t>(f.width), ' ');
    text[EntryText] = entry;
    text[EntryDisplay] = entry;
    text[EntryBlank] = std::string(static_cast<std::size_t>(f.width), '_');
    text[CurrentMapLine] = text[MapLines(f.line)];
    editor.TypedValue = ReadDecimal(typed);
    shared.StatusCode = 0;
    shared.MessageText.clear();
    shared.LastMessageCode = 0;
    platform->screen.Clear();
  }
  void Run(int routine) {
    state[RoutineCode] = static_cast<std::int16_t>(routine);
    ASSERT_TRUE(routines.Run(routine, state, text)) << "R" << routine << " is in the table";
  }
  // The text of an archive place of block `block` as the file holds it.
  std::string Stored(int table, int row, int column, int length, int block = 1) {
    return FileRecord(RecordOf(table, row, block)).substr(static_cast<std::size_t>(column - 1),
                                                          static_cast<std::size_t>(length));
  }
  FormsProgram program;
  ProgramRoutines<FormsProgram> routines;
  FormState state;
  FormText text;
  std::vector<ReturnField> fields;
  std::string description_;
};

}  // namespace kevul::testsupport
