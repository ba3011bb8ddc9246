// The form status letters of the company list, kept current while forms
// are filled in.
//
// CheckSectionFilled judges one form by a list of its fields: nothing
// entered, started or complete. PropagateFormStatus turns that into the
// form's letter in the company-list record held in RecordText.
#pragma once

#include <cstdint>
#include <span>

#include "common/engine/formstate.h"
#include "forms/places.h"
#include "forms/fieldvalues.h"

namespace kevul {

// The lists of fields that decide whether a form is complete, by list
// number (1 annual return, 2 form 27, 4 communication, 5 F24, 6 F23); an
// empty span for any other number. Items as CheckSectionFilled reads them.
std::span<const std::int32_t> SectionFieldList(int list);

// With the list number in SectionList: SectionResult = 0 nothing entered,
// 1 started, 2 complete. An optional run (an item n of 1 to 100 before a
// reference) counts only when its first reference holds a value: empty, the
// run is left out and does not make the form incomplete. The F24 list also
// warns (FieldError -2) of a balance without its payment date.
void CheckSectionFilled(FieldServices& services, FormState& state, FormText& text);

// The end test of a list after its items: whether the ten F24 amounts are
// judged too (one of them negative: started; none positive: not complete),
// and whether a balance without its payment date is warned of.
struct SectionEndTest {
  bool amounts = false;
  bool paymentDateWarning = false;
};
inline constexpr SectionEndTest kNoEndTest{};
inline constexpr SectionEndTest kF24EndTest{true, true};

// The judgement of CheckSectionFilled on a list of items of the caller's
// (the operations program's own lists).
void JudgeSectionList(FieldServices& services, FormState& state, FormText& text, std::span<const std::int32_t> items,
                      SectionEndTest endTest);

// Recomputes the status letter at column FormStatusColumn of the
// company-list record in RecordText (columns 32, 33, 35, 39 and 40; others
// are left alone). RecordHigh, RecordLow become ListRecordHigh,
// ListRecordLow. The letter found there is read whatever its case (an upper
// case one only marks an open form), and the letter of an open form is made
// upper case after every other rule. A complete annual return runs the
// services' carryToF24.
void PropagateFormStatus(FieldServices& services, FormState& state, FormText& text);

// The bookkeeping of a form page after one of its fields was stored: the
// field's fill digit in the page's fill record, and the form's marks in its
// mark record, after the page's bookkeeping list (S1 to S9). The record
// write's hook on form pages.
void UpdateFormStatus(FieldServices& services, FormState& state, FormText& text);

}  // namespace kevul
