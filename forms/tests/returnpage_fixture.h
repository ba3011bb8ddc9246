// The routines of the return's pages over a small generated archive: one
// company block with the return's tables (20 of 175 rows, 21 and 23 of 4),
// the forms program's context, and the engine's two arrays as a page of the
// return leaves them.
#pragma once

#include <string>

#include "common/text/codetables.h"
#include "forms/formsprogram.h"
#include "forms/places.h"
#include "generated_archive.h"

namespace kevul::testsupport {

inline constexpr const char* kReturnTables = "table 20 175\ntable 21 4\ntable 23 4\ntable 25 3\nlist 4\n";

struct ReturnPageFixture : GeneratedArchiveFixture {
  ReturnPageFixture() : program(*lib) {}

  // The archive: the return's tables, then the description's companies and
  // fields (block n is list row n).
  void Archive(const std::string& companies) {
    Generate(std::string(kReturnTables) + companies);
    shared.CurrentCompany = 1;
    state[CurrentActivity] = 1;
  }
  // The text at TT/RRR/CC:LL of block 1 as the file holds it now.
  std::string Stored(int table, int row, int column, int length, int block = 1) {
    return FileRecord(RecordOf(table, row, block)).substr(static_cast<std::size_t>(column - 1),
                                                          static_cast<std::size_t>(length));
  }
  std::string FileText() { return folder.Read("KEVULARC"); }
  void Offices(std::initializer_list<OfficeEntry> offices) {
    folder.Write("KETAB02", BuildOfficeTable(std::span<const OfficeEntry>(offices.begin(), offices.size())));
  }
  // A message archive whose record n reads "MSG n".
  void Messages(int last) {
    std::string all;
    for (int n = 1; n <= last; ++n) {
      std::string record = "MSG " + std::to_string(n);
      record.resize(80, ' ');
      all += record + "\r\n";
    }
    folder.Write("KEVULMSG", all);
  }

  FormsProgram program;
  FormState state;
  FormText text;
};

}  // namespace kevul::testsupport
