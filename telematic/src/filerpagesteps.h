// The steps that the filer pages of the VAT files and of the F24 share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/engine/formstate.h"
#include "telematic/telematicregisters.h"

namespace kevul::filerpages {

inline constexpr int kF2 = 2;
inline constexpr std::int16_t kLeavePages = 5;  // FieldKey: the pages are left
inline constexpr int kNoKey = 0;
inline constexpr std::int16_t kKeepField = 99;
// A FieldError that keeps the field in edit; 101 is a message of the
// operations list, not of the field.
inline constexpr int kKeptAbove = 2;
inline constexpr int kListMessage = 101;

// The first call of a page's routine: Esc leaves; otherwise the files of
// other years are deleted, the page is asked for as a pop-up, the register
// opened by `openRegister` gives its record 1 to the filer record, and the
// names proposed go into it (a new file ticked).
void OpenFilerPage(Library& lib, FormState& state, FormText& text, const TelematicNaming& naming, int map,
                   const std::function<void(Library&, FormState&, FormText&)>& openRegister);

// A map asked for as a pop-up on top of the filer pages.
void RequestPage(FormState& state, int map);

// The text written into the filer record at the current field's item.
void StoreInFiler(const FormState& state, FormText& text, const std::string& value);

// The two boxes of the page of the last or a new file (fields 2 and 4, the
// latter on the next row), at these columns of the filer record: exactly
// one is ticked. With yesNo "S" and "N" are taken for "X" and blank, and
// kept for confirmation. True when Enter asks for the build.
bool ChooseFile(Library& lib, FormState& state, FormText& text, int rebuildColumn, int newColumn, bool yesNo);

// A refused entry: a beep, and the field kept.
void Refuse(Library& lib, FormState& state);

// The end of a field routine of a filer page: an error keeps the field, no
// key goes on to the next field; the fresh-page mark goes after an error or
// any key but Enter.
void EndFilerField(FormState& state);
// Only the fresh-page mark's part of it (the pages of the last or a new
// file keep their keys).
void EndFreshPage(FormState& state);

}  // namespace kevul::filerpages
