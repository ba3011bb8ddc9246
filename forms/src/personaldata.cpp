/*
 * Derives personal data from a fiscal code entered on a form page, and compares fields typed by
 * hand with it. When the tax code field is checked, a calculation list tells which page field
 * takes which decoded item; the items are remembered with a leading digit for their kind and,
 * except for the names, shown and stored. When another field is checked, its remembered text is
 * compared with the typed one and a mismatch becomes the field's error. This memory belongs to one
 * page of one open form and is cleared when either changes.
 */
#include "forms/personaldata.h"

#include <cstdlib>
#include <string>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/text/dates.h"
#include "common/text/taxid.h"
#include "forms/archive.h"
#include "forms/calclists.h"
#include "forms/fieldanswers.h"
#include "forms/fieldchecks.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

constexpr int kFirstPersonalForm = 20;
constexpr int kTaxIdType = 9;
constexpr int kEntryItems = 9;
constexpr int kItems = 7;
constexpr int kFirstRedirect = 100;
// Field numbers in the list carry flags. Below -100 the sex is a single letter, and 100 is added
// back: -112 becomes -12, field 12. A number from -1 to -100 means two boxes for the sex, and a
// negative birth date field takes a four-digit year.
constexpr int kSingleLetter = -100;
constexpr int kLongTaxIdField = 16;
enum Item { kSurname = 1, kName = 2, kSex = 3, kBirthDate = 4, kPostcode = 5, kProvince = 6, kTown = 7 };
constexpr int kVatOffice = 8;
struct ItemPlace {
  std::size_t start;
  std::size_t length;
};
// Start columns, counted from 1, and lengths in the decoded text, in the order of Item. Column 21
// belongs to no item.
constexpr std::array<ItemPlace, kItems> kItemPlaces{
    {{1, 3}, {4, 3}, {7, 1}, {8, 6}, {14, 5}, {19, 2}, {22, 40}}};
// Indexed by kind minus one; the eighth label is for the VAT office, which takes the place of the
// town when the code is a VAT number.
constexpr std::array<const char*, 8> kLabels{"Cognome", "Nome",      "Sesso",         "Data nascita",
                                              "Cap",     "Provincia", "Comune nascita", "Ufficio IVA"};
constexpr int kShownFg = 14, kShownBg = 0;
constexpr int kEmptyPassesMode = 4, kDisplayModes = 5;
constexpr std::size_t kVatOfficeMessageColumn = 33;
// The payment form's copies of the declarant's data.
constexpr double kPayerBirthDate = PlaceRef(60, 1, 59, 8);
constexpr double kPayerProvince = PlaceRef(60, 9, 48, 2);
// The payer's municipality is as wide as the F24 page's field that shows
// it: 24 characters, nothing written past them.
constexpr int kPayerTownWidth = 24;
constexpr double kPayerTown = PlaceRef(60, 8, 48, kPayerTownWidth);
constexpr std::array kMapsWithPayer{2001, 2101};

// Whether field f has a place for its expected content.
bool HasExpectedPlace(int field) {
  // Slot 0 does not belong to a field: it holds the highest field number in use as text, so fields
  // start at 1.
  return field >= 1 && ExpectedContent.index + field <= ExpectedContents.last.index;
}

// The fields follow the order of Item and still carry their sign flags; 0 means the page has no
// field for that item.
struct PersonalEntry {
  bool found = false;
  std::array<int, kItems> fields{};
};

// The page's entry for the fiscal code field in list 3.
PersonalEntry FindEntry(FormsProgram& program, FormState& s) {
  PersonalEntry entry;
  // The list is read in groups of nine: map, fiscal code field, then seven target fields. The map
  // number in the state is changed during the search and put back at the end.
  const std::int16_t map = s[MapNumber];
  bool redirected = false;
  int listMap = map;
  for (;;) {
    s[MapNumber] = ClampInt16(listMap);
    if (!StartCalcList(program.lists, program.lib, s, calclist::kPersonalData)) break;
    bool switched = false;
    for (;;) {
      std::array<int, kEntryItems> items{};
      bool ended = false;
      for (int& item : items) {
        // The list's end, or anything but a plain number, ends the search, and a group cut short
        // is dropped.
        const CalcListItem i = NextCalcItem(program.lists, program.lib, s);
        if (i.kind != CalcListItem::Kind::Plain) {
          ended = true;
          break;
        }
        item = i.value;
      }
      if (ended) break;
      // A second number of 100 or more is no field but another map whose list is to be used. It is
      // followed once, so two lists that name each other cannot loop forever.
      if (items[1] >= kFirstRedirect && !redirected) {
        listMap = items[1];
        redirected = switched = true;
        break;
      }
      // Compared with the original map, also while another map's list is being read.
      if (items[0] == map && items[1] == s[CurrentField]) {
        entry.found = true;
        for (int k = 0; k < kItems; ++k) entry.fields[static_cast<std::size_t>(k)] = items[static_cast<std::size_t>(k + 2)];
        break;
      }
    }
    if (!switched) break;
  }
  s[MapNumber] = map;
  return entry;
}

// Shows a value at a field of the page and writes it into the field's
// record.
void ShowAndStore(FormsProgram& program, FormState& s, FormText& t, int field, const std::string& shown,
                  const std::string& value, bool pair = false) {
  Library& lib = program.lib;
  s[FieldSelector] = ClampInt16(field);
  s[DescLine] = 0;
  FindFieldDescriptor(s, t);
  s[FieldSelector] = 0;
  // Column 0 means the field has no place on this page, so nothing is shown or stored.
  if (s[DescColumn] == 0) return;
  const int line = s[DescLine];
  PrintInColors(lib, line, s[DescColumn], shown, kShownFg, kShownBg);
  // The map text in memory gets the same characters as the screen, so a later redraw does not
  // bring back the old ones. The line being edited has a copy of its own, updated next.
  text::Overlay(t[MapLines(line)], s[DescColumn], shown, kMapTextColumns);
  if (line == s[InputRow]) text::Overlay(t[CurrentMapLine], s[DescColumn], shown, kMapTextColumns);
  if (pair) {
    // The two boxes are the field's character and the one after it.
    if (ReadRow(lib, s, t, s[DescTable], s[DescRecord])) {
      text::Overlay(t[RecordText], s[DescPosition], value, s[DescPosition] + static_cast<int>(value.size()) - 1);
      WriteRow(program, s, t);
    }
    return;
  }
  t[FieldValueText] = text::LeftIn(value, static_cast<std::size_t>(std::max<int>(s[DescLength], 0)));
  t[FieldShowText].clear();
  WriteFieldBack(program.fields, s, t);
  t[FieldValueText].clear();
}

std::string TodayKey(Library& lib) { return DateKey(lib.platform.clock().DateText()); }

void FillFromCode(FormsProgram& program, FormState& s, FormText& t) {
  Library& lib = program.lib;
  EditorBlock& editor = lib.editor;
  const PersonalEntry entry = FindEntry(program, s);
  // Decoding is requested when the page has fields to fill and no error stands so far. The flag is
  // lowered after R8001 so that later checks of other codes do not decode.
  editor.DecodeRequest = entry.found && s[FieldError] < status::kEmpty ? 1 : 0;
  R8001(program, s, t);
  editor.DecodeRequest = 0;
  if (s[FieldError] > status::kEmpty) return;
  const bool vat = editor.EditOption != static_cast<std::int16_t>(TaxIdKind::PersonalCode);
  // A VAT number in a field wide enough for a personal code gives no personal data, so the decoded
  // text is emptied and the remembered items are cleared below.
  if (vat && s[InputLength] >= kLongTaxIdField) t[SearchText].clear();
  if (!entry.found) return;
  const std::string decoded = t[SearchText];
  const bool any = !text::AllBlank(decoded);
  int highest = std::atoi(t[ExpectedContent].c_str());
  std::string birthDate, province, town;
  for (int k = 1; k <= kItems; ++k) {
    int f = entry.fields[static_cast<std::size_t>(k - 1)];
    if (f == 0) continue;
    const bool single = f < kSingleLetter;
    if (single) f -= kSingleLetter;
    const bool special = f < 0;
    const int field = std::abs(f);
    // Tested one field ahead because the sex may take two neighbouring slots.
    if (!HasExpectedPlace(field + 1)) continue;
    const ItemPlace place = kItemPlaces[static_cast<std::size_t>(k - 1)];
    const std::string item(any ? text::TrimRight(text::Mid(decoded, place.start, place.length)) : "");
    highest = std::max(highest, field + (k == kSex && special && !single ? 1 : 0));
    // For a VAT number the place of the town holds the office, which needs its own label and
    // message.
    const int kind = vat && k == kTown ? kVatOffice : k;
    // The digit tells the later check what to compare: a town ROMA is remembered as "7ROMA".
    const std::string digit(1, static_cast<char>('0' + kind));
    if (k == kSex && special && !single) {
      // M ticks the first box and F the second. If neither is known, both are emptied and the
      // printed letters M and F are shown again.
      const std::string pair = item == "M" ? "X " : item == "F" ? " X" : "  ";
      if (any)
        ShowAndStore(program, s, t, field, std::string(pair == "X " ? "X│_"_cp : pair == " X" ? "_│X"_cp : "M│F"_cp),
                     pair, true);
      // Each box is remembered as a field of its own, so for M the first expects "3X" and the
      // second "3" and a blank.
      t[ExpectedContent + field] = any ? "3" + pair.substr(0, 1) : "";
      t[ExpectedContent + field + 1] = any ? "3" + pair.substr(1, 1) : "";
    } else {
      t[ExpectedContent + field] = any ? digit + item : "";
      // Surname and name are remembered but not filled in, since the code holds three letters of
      // each and not the full text.
      if (any && k >= kSex) {
        std::string shown = item, value = item;
        if (k == kBirthDate && item.size() == 6) {
          const std::string century = BirthCentury(item, TodayKey(lib));
          // For 150362 a field with a flag shows "15 03 1962" and stores 15031962; one without
          // shows "15 03 62" and stores 150362. The payer's copy has the century in both cases.
          shown = item.substr(0, 2) + " " + item.substr(2, 2) + " " + (special ? century : "") + item.substr(4, 2);
          value = special ? item.substr(0, 4) + century + item.substr(4, 2) : item;
          birthDate = item.substr(0, 4) + century + item.substr(4, 2);
        }
        ShowAndStore(program, s, t, field, shown, value);
      }
    }
    if (k == kSex) t[DecodedSex] = item;
    if (k == kBirthDate) t[DecodedBirthDate] = item;
    if (k == kProvince) province = t[DecodedProvince] = item;
    if (k == kTown) town = t[DecodedTown] = item;
  }
  t[ExpectedContent] = std::to_string(highest);
  const int map = s[MapNumber];
  if (any && std::find(kMapsWithPayer.begin(), kMapsWithPayer.end(), map) != kMapsWithPayer.end()) {
    // Each item is copied when it was found, so a missing one does not blank the payment form's
    // value.
    if (!birthDate.empty()) WriteArchiveText(program, s, t, kPayerBirthDate, birthDate);
    if (!province.empty()) WriteArchiveText(program, s, t, kPayerProvince, province);
    if (!town.empty()) WriteArchiveText(program, s, t, kPayerTown, text::LeftIn(town, kPayerTownWidth));
  }
}

// A field typed by hand against what the fiscal code implies.
void CheckAgainstCode(FormsProgram& program, FormState& s, FormText& t, const std::string& expected) {
  Library& lib = program.lib;
  // The first character is the kind written by FillFromCode, so expected must not be empty; R8002
  // tests that before calling.
  const int kind = expected[0] - '0';
  const std::string want = expected.substr(1);
  std::string typed(text::TrimRight(t[EntryText]));
  // An empty field passes, except in display mode 4 of 5, where it goes on and is reported as
  // missing.
  if (typed.empty() && s[ItemDisplayMode] % kDisplayModes != kEmptyPassesMode) return;
  std::string have = typed;
  // A full name cannot be compared with three letters, so it is first reduced by the same rule the
  // fiscal code uses, which differs between surname and name.
  if (kind == kSurname || kind == kName) have = FiscalNameCode(kind == kName ? 2 : 1, typed);
  if (kind == kBirthDate) {
    std::string digits;
    for (const char c : typed)
      if (text::IsDigit(c)) digits += c;
    // The century is left out of the comparison: 15031962 becomes 150362, the form in which the
    // code gives the date.
    if (digits.size() == 8) digits = digits.substr(0, 4) + digits.substr(6, 2);
    have = std::string(text::Right(digits, 6));
  }
  // An empty box counts as a blank, so the box that is not ticked matches its expected blank.
  if (kind == kSex) have = typed.empty() ? " " : typed.substr(0, 1);
  const std::string wanted = kind == kSex && want.empty() ? " " : want;
  if (have == wanted) return;
  const std::string label = kLabels[static_cast<std::size_t>(kind - 1)];
  std::string message = "- " + label + (typed.empty() && kind != kSex ? " mancante" : " incompatibile con cod.fiscale");
  // The wording up to "con " takes 32 characters with this label, so "cod.fiscale" is cut off and
  // "partita IVA" put in its place. The shorter "mancante" message stays under 33 and is not
  // changed.
  if (kind == kVatOffice && message.size() >= kVatOfficeMessageColumn)
    message = message.substr(0, kVatOfficeMessageColumn - 1) + "partita IVA";
  ShowAsFieldError(lib, s, message);
  s[PreviousField] = 0;
}

}  // namespace

// Takes six digits, day first, and today's date as a year-first key. With today 20010315, 100301
// gives 20010310 and "20", while 150362 gives 20620315, still to come, and "19". A birth date of
// today counts as the 2000s.
std::string BirthCentury(const std::string& ddmmyy, const std::string& todayKey) {
  const std::string key = "20" + ddmmyy.substr(4, 2) + ddmmyy.substr(2, 2) + ddmmyy.substr(0, 2);
  return key <= todayKey ? "20" : "19";
}

// Runs when a field is checked, from form 20 on, and stays out if an error above kEmpty or a
// negative one is already set. The tax code field fills the memory; another field is compared when
// something is remembered for it.
void R8002(FormsProgram& program, FormState& s, FormText& t) {
  if (s[FormNumber] < kFirstPersonalForm || s[FieldError] < 0 || s[FieldError] > status::kEmpty) return;
  PersonalDataState& memory = program.lib.ProgramModule<PersonalDataState>();
  // The memory is indexed by field number, and the same number means another field on another
  // page, so old content must go before it is used.
  if (memory.map != s[MapNumber] || memory.entry != s[OpenFormEntry]) {
    t.Clear(ExpectedContents);
    memory.map = s[MapNumber];
    memory.entry = s[OpenFormEntry];
  }
  const std::int16_t map = s[MapNumber];
  const int field = s[CurrentField];
  if (s[ItemValueType] == kTaxIdType) {
    FillFromCode(program, s, t);
  } else if (HasExpectedPlace(field) && !t[ExpectedContent + field].empty()) {
    CheckAgainstCode(program, s, t, t[ExpectedContent + field]);
  }
  // Restored after both branches, so the caller goes on with its own map whatever the calls did.
  s[MapNumber] = map;
}

}  // namespace kevul
