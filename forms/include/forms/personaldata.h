// The declarant's personal data from the fiscal code (R8002): sex, date
// of birth, postcode, province and municipality filled from the decoded
// code into the fields of the page that list 3 of the page names, and the
// fields typed by hand checked against what the code implies.
//
// After R8001 has decoded a fiscal code, SearchText holds the data at fixed
// places: surname code (1, 3), name code (4, 3), sex (7, 1), date of birth
// ddmmyy (8, 6), postcode (14, 5), province (19, 2), municipality or, for a
// VAT number, its VAT office (22, 40).
//
// List 3 of the page, nine items an entry: the map, the field holding the
// fiscal code (100 or more: the map whose list applies instead), then for
// items 1 to 7 the field receiving it (0 none; negative: the sex as two
// boxes, or the date with its century; below -100: the sex as one letter,
// after adding 100).
#pragma once

#include <array>
#include <string>

#include "common/engine/formstate.h"
#include "forms/places.h"

namespace kevul {

struct FormsProgram;

// The expected content of field f: FormText(ExpectedContent + f), a kind
// digit (the item's number, 8 for a VAT office) and the text; the highest
// field concerned in FormText(ExpectedContent) as text.
inline constexpr TextPlace ExpectedContent{100};
inline constexpr TextRange ExpectedContents{{100}, {189}};
// The sex, the date, the province and the municipality last decoded.
inline constexpr TextPlace DecodedSex{73};
inline constexpr TextPlace DecodedBirthDate{74};
inline constexpr TextPlace DecodedProvince{76};
inline constexpr TextPlace DecodedTown{77};

inline constexpr std::array kPersonalDataTexts{PlaceSpan{DecodedSex.index, 2}, PlaceSpan{DecodedProvince.index, 2},
                                               PlaceSpan{ExpectedContent.index, 90}};
static_assert(OwnTextPlacesFit(kPersonalDataTexts));

// The century of a birth date ddmmyy: a date of this century that is not
// after today, else the last one ("20" or "19"); today is a date key
// yyyymmdd.
std::string BirthCentury(const std::string& ddmmyy, const std::string& todayKey);

// What R8002 keeps: the map and the open form's entry the expected
// contents belong to.
struct PersonalDataState {
  int map = -1;
  int entry = -1;
};

void R8002(FormsProgram& program, FormState& state, FormText& text);

}  // namespace kevul
