// The company list, the first map of the forms program: one row a company,
// activity or partner of the forms archive (the entry number, the
// description, the kind, one status letter a form), from which the operator
// types the companies in, moves the status letters within narrow rules,
// opens a form with Enter, asks for prints and instructions, and leaves.
//
// Its routines by phase: R0002 to R0007 (map lines), R3001 (a row is
// painted), R6902 (before input), R8017 (after input), R9001 (keys).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/base/blocks.h"
#include "common/engine/formstate.h"
#include "forms/formsprogram.h"
#include "platform/cp437.h"

namespace kevul {

// The forms of the list columns (entries 1-28, the list's first part; 29-50
// its second part, empty) and the status texts (entries 51-72: a letter's
// code - 46), each a four-digit first map and the form's title; "*" or a
// title beginning "*" marks a form that cannot be opened.
inline constexpr int kFormTableEntries = 72;
inline constexpr int kFirstStatusEntry = 51;
std::string_view FormTableEntry(int entry);
// The status entry of a letter on the list.
inline constexpr int StatusEntryOf(char letter) { return static_cast<unsigned char>(letter) - 46; }

// The list record's columns.
inline constexpr int kListBlockColumn = 14;    // 14-15 the company block
inline constexpr int kDescriptionColumn = 16;  // 16-30
inline constexpr int kDescriptionLength = 15;
inline constexpr int kKindColumn = 31;
inline constexpr int kFirstFormColumn = 32;
inline constexpr int kFrontispieceColumn = 34;
inline constexpr int kPaintedBlankColumn = 70;  // 70-77 blanked when a row is painted
inline constexpr int kPaintedBlankLength = 8;
// The open-form marker in the record ListRecord.
inline constexpr int kOpenFormMarkerColumn = 21;
inline constexpr int kOpenFormMarkerLength = 20;
// The fields of a list row: entry number, description, kind, then the forms.
inline constexpr int kDescriptionField = 2;
inline constexpr int kKindField = 3;
inline constexpr int kFirstFormField = 4;
inline constexpr int kListRowsAPage = 15;
// List entry n is record CompanyListOffset + 8 + n of the archive.
inline constexpr int kListHeaderRecords = 8;
// The character a blank status letter shows as after the first drawing.
inline constexpr char kEmptyLetter = kevul::literals::operator""_cp<"·">()[0];

// What the list keeps for the run of the program.
struct CompanyListState {
  bool formTableRead = false;
  // For each screen column, the record column shown there (0 none) and the
  // colour attribute of that cell on the first list row.
  std::array<int, 81> recordColumn{};
  std::array<int, 81> attribute{};
  // The form page's message kept aside when a form is opened.
  std::string formMessage;
};

void R0002(FormsProgram& program, FormState& state, FormText& text);
void R0003(FormsProgram& program, FormState& state, FormText& text);
void R0004(FormsProgram& program, FormState& state, FormText& text);
void R0005(FormsProgram& program, FormState& state, FormText& text);
void R0006(FormsProgram& program, FormState& state, FormText& text);
void R0007(FormsProgram& program, FormState& state, FormText& text);
void R3001(FormsProgram& program, FormState& state, FormText& text);
void R6902(FormsProgram& program, FormState& state, FormText& text);
void R8017(FormsProgram& program, FormState& state, FormText& text);
void R9001(FormsProgram& program, FormState& state, FormText& text);

// F4: the cursor to the first free row after it (the last row of the list
// at most). F7: the cursor to the next group of form columns.
void FindFirstFreeCompany(FormsProgram& program, FormState& state, FormText& text);
void CycleListColumns(FormsProgram& program, FormState& state, FormText& text);

// Ctrl-F2 on the list or a form page: the screen cleared, the notice, the
// program ends without a chain.
void ForcedEnd(FormsProgram& program);

// Opens the form of the list cell under the cursor (Enter on a form
// column): the form's letter turns upper case, the open-form marker is
// written, and the engine goes to the form's page.
void OpenForm(FormsProgram& program, FormState& state, FormText& text);

// The list record of the form this program has open, locked while it is.
struct OpenFormLock {
  std::int32_t record = 0;  // 0: none
};

// The company-list record of list entry n (from 1).
inline std::int32_t ListEntryRecord(const SharedBlock& shared, int entry) {
  return shared.CompanyListOffset + kListHeaderRecords + entry;
}

// The record lock that tells the operators that a form is open: the
// company-list record of the form, held while the form is open.
bool LockOpenForm(FormsProgram& program, std::int32_t listRecord);
void UnlockOpenForm(FormsProgram& program, std::int32_t listRecord);
// Whether another operator holds the lock of that record.
bool OpenedElsewhere(FormsProgram& program, std::int32_t listRecord);

}  // namespace kevul
