// The company list's map-line routines, the description of a cell's form
// and the row painter.
#include "forms/companylist.h"

#include <algorithm>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/pagekeys.h"
#include "forms/parameterrecord.h"
#include "forms/programplaces.h"
#include "forms/twobyteint.h"
#include "platform/cp437.h"

namespace kevul {

using namespace kevul::literals;

namespace {

// Forms and status texts share one table counted from 1. In a form entry two digits give the form,
// two its page, all four its first map, and the rest is the title: "6101versamento F23" is form
// 61, page 1, map 6101. A leading asterisk marks a form that cannot be used or a status that bars
// access, and is not shown.
constexpr std::string_view kFormTable[kFormTableEntries] = {
    // 1-28: the forms of the list's columns.
    "2001IVA-11", "2701", "2201IVA-Frontespizio", "2301IVA-Comunic.Dati Annuale", "2401", "2501*", "2601*",
    "6001versamento F24", "6101versamento F23", "6201", "6301", "6401", "6501", "6601", "6701",
    "6801IVA-Rimb.infrannuale", "7101", "7201", "7301", "7401", "7501", "7601", "8001", "8101", "8201", "8301",
    "8401", "8501",
    // 29-50: the list's second part.
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    // 51-72: the status texts, "a" to "v".
    "*in aggiornamento", "*non disponibile", "completato", "", ":estraz.KEDRO interrotta  ", "",
    "*Multi-attività"_cp, "", "iniziato", "", "", "", "", "", "", "", "ricalcolo", "dati KEDRO", "stampato",
    "trasmesso", "", "vuoto"};

constexpr int kEmptyStatus = 72;          // blank, "v" or above
constexpr int kStartedStatus = 59;        // "i", and the page letters
constexpr int kNoTextStatus = 54;         // an open form's upper-case letter
constexpr int kBeingUpdatedStatus = 51;   // "a": another operator has the form open
constexpr unsigned char kOpenShown = 'a';  // how the list shows an open form
constexpr int kUnavailableStatus = 52;    // "b"
constexpr int kPrintedStatus = 69, kTransmittedStatus = 70;
constexpr int kFormRefundEntry = 2;       // form 27, the annual refund
constexpr int kReturnEntry = 1;
constexpr int kSecondPartOffset = 28;
constexpr int kSecondPart = 2;
constexpr int kKeepAsideStep = 15;        // engine step from which the form's message is kept aside
constexpr int kAccessStepEnd = 14;
constexpr int kReturnForm = 20;
constexpr int kReturnRecords = 20;
constexpr int kMessageEnd = 81;
constexpr std::int16_t kDescriptionOffMark = -5;
constexpr int kWholeRow = 80;
constexpr int kRowItemsColumn = 81;  // the items of a map line
// The first item is shorter than the others: items start at columns 81, 98, 120, 142 and so on.
constexpr int kFirstItemStride = 17, kItemStride = 22;
constexpr int kItemColumnAt = 4, kItemRecordColumnAt = 17;
constexpr int kListLine = 8;               // the list's first row
// A field word is line times 1000 plus attribute times 100 plus column: attribute 7 in column 12
// gives 8712.
constexpr int kFieldWordLine = kListLine * 1000;
constexpr int kDrawnFirst = 4, kDrawnRest = 5;  // RoutineResult: skip the field, skip the rest of the entry
constexpr int kPaintedUpTo = 3;
constexpr int kColourComplete = 11, kColourPrinted = 12, kColourTransmitted = 14;
constexpr int kBlink = 16;
constexpr int kKeyLineRow = 25;
constexpr int kKeyLabel = 8;
constexpr int kKeyLineResult = 5;
constexpr int kUpArrowAt = 7, kDownArrowAt = 15;
constexpr char kUpArrow = 24, kDownArrow = 25;
constexpr int kYearAt = 23, kMessageAt = 27;

CompanyListState& List(FormsProgram& p) { return p.lib.ProgramModule<CompanyListState>(); }

// Room up to column 80: a message starting at column 27 has 54 characters.
int MessageWidthOf(const FormState& s) { return kMessageEnd - s[MessageColDefault]; }

// The title joined to its status text: one blank between them unless the
// title ends in one.
std::string Joined(const std::string& title, std::string_view status) {
  if (status.empty()) return title;
  return title + (!title.empty() && title.back() == ' ' ? "" : " ") + std::string(status);
}

// The status entry of the letter shown in a cell.
// The letter at `column` of a company-list record, read from the archive.
char ListRecordLetter(FormsProgram& p, std::int32_t record, int column) {
  // A record or column out of range, or a failed read, counts as a blank letter. The read replaces
  // the contents of the shared archive record.
  if (record < 1 || column < 1 || column > kArchiveRecordLength ||
      p.lib.platform.files.Get(kArchiveFile, record) != DosError::None)
    return ' ';
  return text::LeftIn(p.lib.shared.ArchiveRecord, kArchiveRecordLength)[static_cast<std::size_t>(column - 1)];
}

// 'a' is 97 and gives 97 - 46 = 51, 'v' gives 72. Upper-case letters land below 50 ('A' gives 19),
// which R0005 turns into the entry without text. The argument is unsigned so that characters above
// 127 count as empty, not as negative numbers.
int StatusEntryShown(unsigned char c) {
  if (c <= ' ' || c > 'v') return kEmptyStatus;
  if (c < 'A') return kStartedStatus;
  return c - 46;
}

}  // namespace

std::string_view FormTableEntry(int entry) {
  return entry >= 1 && entry <= kFormTableEntries ? kFormTable[entry - 1] : std::string_view{};
}

// Puts the arrows into the first two key labels, each only when the second column of its label
// holds text. The length test covers column 15, the last one written.
void R0002(FormsProgram&, FormState&, FormText& t) {
  std::string& line = t[CurrentMapLine];
  if (line.size() <= 15) return;
  if (line[1] != ' ') line[kUpArrowAt - 1] = kUpArrow;
  if (line[kKeyLabel + 1] != ' ') line[kDownArrowAt - 1] = kDownArrow;
}

// Paints the key line itself: the text in swapped colours, then columns 1, 9, 17 and so on and the
// columns just before them in normal colours, which sets the labels apart. In step 2 it does
// nothing, and RoutineResult stays as it was.
void R0003(FormsProgram& p, FormState& s, FormText& t) {
  if (s[EngineStep] == 2) return;
  s[RoutineResult] = kKeyLineResult;
  TextScreen& screen = p.lib.platform.screen;
  const std::string line = text::LeftIn(t[CurrentMapLine], TextScreen::kCols);
  int fg = s[ColorSet(FieldColorSets, colorset::kPageText, colorset::kForeground)];
  int bg = s[ColorSet(FieldColorSets, colorset::kPageText, colorset::kBackground)];
  const std::uint8_t kept = screen.Attribute();
  screen.SetColor(bg, fg);
  screen.PrintAt(kKeyLineRow, 1, line);
  screen.SetColor(fg, bg);
  for (int c = 1; c <= TextScreen::kCols; c += kKeyLabel) {
    screen.PrintAt(kKeyLineRow, c, line.substr(static_cast<std::size_t>(c - 1), 1));
    if (c > 1) screen.PrintAt(kKeyLineRow, c - 1, line.substr(static_cast<std::size_t>(c - 2), 1));
  }
  screen.SetAttribute(kept);
  t[KeyBar] = line;
}

void R0004(FormsProgram& p, FormState& s, FormText&) { s[EntryCount] = p.lib.shared.CompanyCount; }

// R0005 has to run first, because it leaves in MessageText the text placed here from column 27. At
// most 54 characters are taken, and they replace as many in the line, which keeps its length.
void R0006(FormsProgram& p, FormState& s, FormText& t) {
  R0005(p, s, t);
  s[Currency] = -2;
  std::string& line = t[CurrentMapLine];
  if (line.size() < static_cast<std::size_t>(TextScreen::kCols)) line.resize(TextScreen::kCols, ' ');
  line.replace(kYearAt - 1, 2, text::TwoDigits(s[TaxYear]));
  const std::string& m = p.lib.shared.MessageText;
  const std::size_t room = TextScreen::kCols - (kMessageAt - 1);
  line.replace(kMessageAt - 1, std::min(room, m.size()), m.substr(0, room));
}

// KeepScreenOnce is used up when it stops the clearing; step 2 returns before the test and leaves
// it pending.
void R0007(FormsProgram& p, FormState& s, FormText&) {
  if (s[EngineStep] == 2) return;
  if (p.lib.shared.KeepScreenOnce == 1) {
    s[ClearScreenFlag] = 0;
    p.lib.shared.KeepScreenOnce = 0;
  }
}

// Works out which form the cell under the cursor stands for and writes the message about it. The
// field number and the letter on the screen give a form entry and a status entry of kFormTable;
// checks on the form's records can then make it unavailable. CellForm, CellFormPage and
// FormStatusCode carry the result, and SavedListPosition + 2 gets the form's first map only when
// access is not refused. Several states return early without looking at a cell.
void R0005(FormsProgram& p, FormState& s, FormText& t) {
  SharedBlock& sh = p.lib.shared;
  CompanyListState& list = List(p);
  const int w = MessageWidthOf(s);
  const auto finish = [&] {
    if (static_cast<int>(sh.MessageText.size()) > w) sh.MessageText.resize(static_cast<std::size_t>(w));
    sh.MessageWidth = ClampInt16(kMessageEnd - sh.MessageColumn);
  };
  if (s[DescriptionOff] == kDescriptionOffMark) return finish();
  int index = 0, status = 0;
  if (s[MapNumber] == kListRequestMap) {
    index = s[CellFormIndex];
    status = kNoTextStatus;
  } else if (s[FormNumber] > 1) {
    // Brings back the message kept aside when the form was entered, unless other text is waiting
    // or ReturnStatus is -101 or lower.
    if (sh.MessageText.empty() && sh.ReturnStatus > -101) sh.MessageText = list.formMessage;
    return finish();
  } else if (!list.formTableRead) {
    // The first call to get this far only sets the flag and leaves the message untouched.
    list.formTableRead = true;
    return;
  } else if (s[EngineStep] < 10) {
    return finish();
  } else {
    s[SavedListPosition + 2] = 0;
    // Field 4 is the first form column, entry 1; in the second part the same field gives entry 29.
    index = s[CurrentField] - 3;
    const unsigned char c = static_cast<unsigned char>(p.lib.platform.screen.At(s[InputRow], s[ItemCol]).ch);
    status = StatusEntryShown(c);
    if (s[PartNumber] == kSecondPart) index += kSecondPartOffset;
    if (status < 50) status = kNoTextStatus;
    // The list shows an open form (an upper-case letter in its record) as
    // "a". Another operator's form holds the lock of its list record: it is
    // being updated. A form left open by a program that ended without
    // leaving it holds no lock: it opens again.
    if (c == kOpenShown) {
      // The screen letter alone cannot tell the cases apart. An upper-case letter in the archive
      // means open, and the lock then decides between entries 51 and 54; another letter keeps
      // entry 51.
      const std::int32_t listRecord = ListEntryRecord(sh, s[FirstEntry] + s[ListOffset]);
      const char letter = ListRecordLetter(p, listRecord, s[ItemPosition]);
      if (text::IsUpper(letter)) status = OpenedElsewhere(p, listRecord) ? kBeingUpdatedStatus : kNoTextStatus;
    }
  }
  const std::string entry(FormTableEntry(index));
  const int form = static_cast<int>(ReadDecimal(text::FieldOf(entry, 1, 2)));
  const int page = static_cast<int>(ReadDecimal(text::FieldOf(entry, 3, 2)));
  const int firstMap = static_cast<int>(ReadDecimal(text::FieldOf(entry, 1, 4)));
  std::string title = entry.size() > 4 ? entry.substr(4) : std::string();
  std::int32_t base = 0, next = 0;
  const bool known = TableBase(sh.QuadroBases, form, base) && TableBase(sh.QuadroBases, form + 1, next);
  // A form's size is the start of the next form less its own. With fewer records than the page
  // number, or fewer than 20 for form 20, it is unavailable.
  const std::int32_t records = next - base;
  s[CellForm] = ClampInt16(form);
  s[CellFormPage] = ClampInt16(page);
  const std::int16_t nextBase = Int16At(sh.QuadroBases, 2 * (form + 1) - 1);
  if (entry.empty() || !known || nextBase <= 0 || (form == kReturnForm && records < kReturnRecords) || records < page)
    status = kUnavailableStatus;
  // With a digit from 1 to 9 here, entry 1 gets the activity number in its title and entry 2 is
  // open to activity 1 only. Without a digit neither rule applies.
  const char kind = text::FieldOf(t[CurrentMapLine], 20, 1)[0];
  if ((index == kReturnEntry || index == kFormRefundEntry) && kind >= '1' && kind <= '9') {
    if (index == kReturnEntry) title += std::string(" Attività "_cp) + kind;
    if (index == kFormRefundEntry && kind != '1') status = kUnavailableStatus;
  }
  if (title == "*" || (!title.empty() && title[0] == '*')) {
    title.clear();
    status = kUnavailableStatus;
  }
  if (status == kUnavailableStatus) s[CellForm] = 0;
  s[FormStatusCode] = ClampInt16(status);
  std::string statusText(FormTableEntry(status));
  const char before = static_cast<char>(p.lib.platform.screen.At(s[InputRow], s[ItemCol] - 2).ch);
  bool refused = index == kFormRefundEntry && before == 'r';
  if (!statusText.empty() && statusText[0] == '*' && s[MapNumber] != kListRequestMap) {
    refused = true;
    statusText.erase(0, 1);
  }
  std::string m = Joined("Mod." + title, statusText);
  if (s[MapNumber] == kListRequestMap) {
    sh.MessageText = m;
    return finish();
  }
  if (refused) {
    m += ": accesso inibito";
    // A text of exactly w + 8 is rebuilt to end in the whole refusal: with w = 54, 62 characters
    // become 38 plus 16. Other lengths that do not fit are cut on the right by finish.
    if (static_cast<int>(m.size()) == w + 8) m = m.substr(0, static_cast<std::size_t>(w - 16)) + ":accesso inibito";
  } else {
    s[SavedListPosition + 2] = ClampInt16(firstMap);
    if (s[EngineStep] <= kAccessStepEnd) {
      // The prompts have 20 and 16 characters, and the long one is used when it fits. If the short
      // one goes over by one, two characters near the end of the title and status are taken out:
      // with w = 54, 55 become 53 and the prompt stays whole.
      m += static_cast<int>(m.size()) + 20 > w ? ": Invio=accedere" : ": Invio per accedere";
      if (static_cast<int>(m.size()) == w + 1)
        m = m.substr(0, static_cast<std::size_t>(w - 18)) + m.substr(static_cast<std::size_t>(w - 16));
    } else if (s[EngineStep] >= kKeepAsideStep) {
      // Shown again by the branch for an open form above. "Ditta " and the 15 characters after it
      // put "Mod." at index 22, so erasing 4 there removes just that word; if the text is still
      // too long, "Ditta " goes as well.
      std::string kept = "Ditta " + text::FieldOf(t[CurrentMapLine], 5, 15) + " Mod." + title;
      if (status == kPrintedStatus || status == kTransmittedStatus) kept += " solo visualizzaz.";
      kept = std::string(text::TrimRight(kept));
      if (static_cast<int>(kept.size()) > w && kept.size() > 26) kept.erase(22, 4);
      if (static_cast<int>(kept.size()) > w) kept.erase(0, 6);
      list.formMessage = kept;
    }
  }
  sh.MessageText = m;
  finish();
}

// Paints a whole list row at its first field and has the engine skip the rest. Before that it
// refreshes a derived letter in the record. On the first row of a first drawing it learns the
// columns from the map line and the colours from the screen, and later rows use that table from
// the list state. The painted row goes back into the map line, where R0005 reads it.
void R3001(FormsProgram& p, FormState& s, FormText& t) {
  CompanyListState& list = List(p);
  TextScreen& screen = p.lib.platform.screen;
  s[ListAreaRight] = kWholeRow;
  if (s[RoutineResult] > kDrawnRest) return;
  if (s[ItemFieldNo] <= 1) {
    if (s[RequestCode] > 0) {
      s[RequestCode] = 0;
      for (int i = 0; i < GotoTarget.Count(); ++i)
        s[GotoTarget[i]] = ParameterInt16(p.lib.shared, parameter::kGotoColumns + 2 * i);
    }
    // Column 33 is the live status letter of form 27: it is painted as it
    // stands, never blanked.
    std::string record = text::LeftIn(t[RecordText], kArchiveRecordLength);
    // The frontispiece's letter, worked out from the company's data.
    const char kept34 = record[kFrontispieceColumn - 1];
    if (record[kDescriptionColumn - 1] != ' ' && kept34 != 'S' && kept34 != 's') {
      // The field services move the record places and arguments: the
      // row's places are taken back whole afterwards.
      const FormState kept = s;
      const std::int16_t company = p.lib.shared.CurrentCompany;
      // The values below are read for the row's own company, so its block number stands in for the
      // current one.
      s[CurrentActivity] = p.lib.shared.CurrentCompany = Int16At(record, kListBlockColumn);
      const auto blank = [&](double ref) {
        p.lib.shared.FieldRef = -ref;
        s[FieldSelector] = 0;
        PutFieldValueKeep(p.fields, s, t);
        return text::Trim(t[FieldValueText]).empty();
      };
      // A blank first value gives a blank letter; otherwise a blank second value gives 'i' and a
      // filled one 'c'.
      const char letter = blank(2005141) ? ' ' : blank(2001471) ? 'i' : 'c';
      const std::string blanks(kPaintedBlankLength, ' ');
      // Has to come before R2001, which takes the record number from these places. CurrentCompany
      // lies outside them and is restored separately.
      s = kept;
      p.lib.shared.CurrentCompany = company;
      // An unchanged row is not written again when it is repainted.
      if (letter != kept34 || record.substr(kPaintedBlankColumn - 1, kPaintedBlankLength) != blanks) {
        record[kFrontispieceColumn - 1] = letter;
        record.replace(kPaintedBlankColumn - 1, kPaintedBlankLength, blanks);
        t[RecordText] = record;
        R2001(p.lib, s, t, p.fields.bookkeeping);
      }
    }
    t[RecordText] = record;
    // The column table, from the D items of the list's first row (its map
    // line, with the items of its continuation lines).
    const std::string line = t[MapLines(s[InputRow])];
    if (s[PageDrawn] != -1 && s[ListOffset] == 0) {
      list.recordColumn.fill(0);
      list.attribute.fill(0);
      int k = 0;
      for (int at = kRowItemsColumn; at <= static_cast<int>(line.size()) && line[static_cast<std::size_t>(at - 1)] == 'D';
           at += k == 1 ? kFirstItemStride : kItemStride) {
        ++k;
        const int c = static_cast<int>(ReadDecimal(text::FieldOf(line, at + kItemColumnAt - 1, 2)));
        int r = static_cast<int>(ReadDecimal(text::FieldOf(line, at + kItemRecordColumnAt - 1, 3)));
        // An item without a record column falls back to column 1. One with a screen column outside
        // 1 to 80 is skipped but still counted, so the fields after it keep their numbers.
        if (r == 0) r = 1;
        if (c < 1 || c > TextScreen::kCols) continue;
        const int attribute = screen.At(kListLine, c).attr;
        list.recordColumn[static_cast<std::size_t>(c)] = r;
        list.attribute[static_cast<std::size_t>(c)] = attribute;
        s[FieldCount] = ClampInt16(k);
        s[FieldWord(k)] = ClampInt16(kFieldWordLine + 100L * attribute + c);
      }
      s[GroupTable(1, grouptable::kLastColumn)] = kWholeRow;
    }
    if (s[RoutineResult] <= kPaintedUpTo) {
      const bool firstDrawing = s[PageDrawn] != -1;
      std::string shown = text::LeftIn(t[EntryDisplay], kWholeRow);
      int columnNo = 0;
      int last = 0;
      for (int c = 1; c <= TextScreen::kCols; ++c)
        if (list.recordColumn[static_cast<std::size_t>(c)] != 0) last = c;
      for (int c = 1; c <= last; ++c) {
        const int r = list.recordColumn[static_cast<std::size_t>(c)];
        if (r == 0) continue;
        ++columnNo;
        const int attribute = list.attribute[static_cast<std::size_t>(c)];
        int fg = attribute & 15, bg = 0;
        std::string value(1, record[static_cast<std::size_t>(r - 1)]);
        const bool status = columnNo >= kFirstFormField;
        if (columnNo == 1) {
          value = text::RightIn(std::to_string(s[FirstEntry] + s[ListOffset]), 3);
        } else if (columnNo == kDescriptionField) {
          std::string d(text::TrimRight(text::FieldOf(record, r, kDescriptionLength)));
          d.resize(kDescriptionLength, '_');
          value = d;
        } else if (status && value[0] == ' ') {
          if (firstDrawing) {
            // A first drawing prints nothing for a blank letter and stops once only blanks follow.
            // Later drawings print kEmptyLetter instead, which covers a letter painted before.
            bool rest = true;
            for (int c2 = c; c2 <= last; ++c2) {
              const int r2 = list.recordColumn[static_cast<std::size_t>(c2)];
              if (r2 != 0 && record[static_cast<std::size_t>(r2 - 1)] != ' ') rest = false;
            }
            if (rest) break;
            continue;
          }
          value[0] = kEmptyLetter;
        } else if (columnNo >= kKindField && value[0] != ' ') {
          char& v = value[0];
          if (status && static_cast<unsigned char>(v) < 'A') v = 'i';
          if (v == 'c') fg = kColourComplete;
          else if (v == 's') fg = kColourPrinted;
          else if (v == 't') fg = kColourTransmitted;
          else if (static_cast<unsigned char>(v) <= 'Z') {
            // In a form column a capital, an open form, becomes a blinking 'a' in swapped colours,
            // the same 'a' that R0005 checks against the record. A digit or capital in the kind
            // column is swapped too but keeps its character.
            std::swap(fg, bg);
            if (status) {
              fg += kBlink;
              v = 'a';
            }
          }
        }
        screen.SetColor(fg, bg);
        screen.PrintAt(s[InputRow], c, value);
        shown.replace(static_cast<std::size_t>(c - 1), value.size(), value);
      }
      screen.SetColor(7, 0);
      t[EntryDisplay] = shown;
      t[EntryText] = shown;
      // The row as painted is the row's map line (the list's routines read
      // its description and kind there).
      std::string& rowLine = t[MapLines(s[InputRow])];
      // Only the first 80 characters are replaced: the items from column 81 on are needed to build
      // the column table again.
      if (rowLine.size() < shown.size()) rowLine.resize(shown.size(), ' ');
      rowLine.replace(0, shown.size(), shown);
    }
  }
  // On the first row of a first drawing, fields 1 and 2 skip only themselves, so the engine goes
  // on to field 3; the test on ItemFieldNo keeps the later calls from painting again.
  s[RoutineResult] = s[PageDrawn] != -1 && s[ListOffset] == 0 && s[ItemFieldNo] < 3 ? kDrawnFirst : kDrawnRest;
}

}  // namespace kevul
