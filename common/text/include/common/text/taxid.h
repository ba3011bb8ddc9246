// Tax identifiers: the Italian personal tax code (16 characters), the
// Italian VAT number (11 digits) and the VAT numbers of other European
// countries (a two-letter country prefix and the country's pattern).
//
// CheckTaxId recognises which of the three a field holds, checks its
// characters, its check character or check digit and the office code of an
// Italian VAT number, builds the field's display form and, on request,
// decodes a personal tax code (name letters, sex, birth date and place) or
// a VAT number (its tax office) through the code tables KETAB01 and KETAB02.
// It shows no message: callers turn CursorColumn into one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/base/blocks.h"

namespace kevul {

class CodeTableFiles;

// EditOption after CheckTaxId.
enum class TaxIdKind : std::int16_t { PersonalCode = 0, VatNumber = -1, EuVatNumber = -2 };

// The check letter of the first 15 characters of a personal tax code.
char PersonalCodeCheckLetter(std::string_view first15);
// The check digit of the first 10 digits of a VAT number.
char VatCheckDigit(std::string_view first10);
// Whether an office code (three digits) is one that VAT numbers may carry.
bool ValidVatOffice(std::string_view office);

// Display groups: a personal code split after its 3rd, 6th and 11th
// characters ("BNC GPP 80A01 H501E"), a VAT number of 11 digits as 7, 3 and
// 1 digits ("0123456 123 9").
std::string PersonalCodeGroups(std::string_view code);
std::string VatNumberGroups(std::string_view digits);

// The outcome of the checks, without the blocks and the code tables.
struct TaxIdCheck {
  std::int16_t cursorColumn = 0;  // 0 valid or empty, else the column at fault
  TaxIdKind kind = TaxIdKind::PersonalCode;
  std::string text;     // normalised field text
  std::string display;  // display form
  std::string working;  // the squeezed text with digits in place of their letters
  bool empty = false;   // nothing but blanks (or zeros) was typed
  bool decodable = false;       // valid personal code or VAT number: decoding may follow
  std::string leftAlignedText;  // the text a decoding leaves in the field
};

// Checks a field text (its length is the field's length) against the empty
// display form of the field.
TaxIdCheck CheckTaxIdText(std::string_view fieldText, std::string_view mask);

// KeyText of a valid personal code: name letters, "M" or "F", day, month and
// year (two digits each), then from column 14 the place name.
std::string DecodePersonalCode(std::string_view working, std::string_view placeName);
// Record of KETAB01 that names the place of a personal code (working copy).
std::int64_t PersonalCodePlaceRecord(std::string_view working);
// KeyText of a valid VAT number: 21 blanks and the office name.
std::string DecodeVatNumber(std::string_view officeName);

// What CheckTaxId keeps for the program run.
struct TaxIdState {
  std::string lastText;       // text of the last call
  bool tableMissing = false;  // a code table was found missing: no more decoding
};

// The field routine: FieldText, FieldMask and DecodeRequest in; CursorColumn,
// EditOption, FieldText, FieldDisplay, KeyText and LastMessageCode (0 when
// the text differs from the last call's) out.
void CheckTaxId(SharedBlock& shared, EditorBlock& editor, TaxIdState& state, CodeTableFiles& tables);

// The three letters a surname (kind other than 2) or a first name (kind 2)
// gives a personal tax code; empty for an empty name.
std::string FiscalNameCode(std::int16_t kind, std::string_view name);
inline void FiscalNameCode(std::int16_t kind, std::string_view name, std::string& code) { code = FiscalNameCode(kind, name); }

}  // namespace kevul
