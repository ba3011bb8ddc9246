/*
 * Prints the company directory as a paged list, one line per entry with its number, code, name and
 * six form status marks. PrintCompaniesList asks the directory for entries 1, 2, 3 and so on, and
 * for each one lets FormatListField leave code and name in the list texts and FormStatusMark
 * translate the status letters. FieldSelector carries both the request and the answer of the
 * directory, so it is set anew before each call.
 */
#include "telematic/companieslist.h"

#include <array>
#include <string>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/text/dates.h"
#include "common/text/picture.h"
#include "forms/companydirectory.h"
#include "forms/fieldvalues.h"
#include "forms/places.h"
#include "platform/cp437.h"
#include "telematic/linkoperation.h"
#include "telematic/otheroperations.h"
#include "telematic/places.h"
#include "telematic/printrequests.h"

#include "listprint.h"

namespace kevul {

using namespace kevul::literals;
using listprint::Print;
using listprint::PrinterStopped;
using listprint::Put;

namespace {

constexpr int kCompaniesRoutine = 8707;
constexpr const char* kPageTitle = "ELENCO DITTE";
constexpr const char* kJobTitle = "LISTA DITTE";
constexpr int kCodeLength = 6, kNameLength = 15;
constexpr char kFill = '_';
// The archive's name fields of a company, read (negative references).
constexpr double kNameRow5 = -20051415, kNameRow2 = -20021415, kNameRow3 = -20031415;

constexpr int kLineWidth = 79;
constexpr int kPageLines = 49;
constexpr std::int16_t kEntryNumberCode = 303;  // three columns, blank-filled
constexpr std::int16_t kPageNumberCode = 302;   // two columns, blank-filled
constexpr int kNameColumn = 5;
// Paired by index with kPrintColumns: the status in record column 35 is the third, so it prints in
// column 44. The print columns lie under the headings in Header, so the two must move together.
constexpr std::array<int, 6> kMarkColumns{32, 33, 35, 39, 40, 47};   // of the list record
constexpr std::array<int, 6> kPrintColumns{32, 38, 44, 50, 56, 62};  // of the line
constexpr char kStarted = 'i', kHoliday = 'h';
constexpr char kNoMark = "·"_cp[0];
constexpr char kFormFeed = '\x0c', kReturn = '\x0d';
constexpr int kYearColumn = 22, kDateColumn = 42, kTimeColumn = 56, kPageColumn = 66;

// A name field of the company's forms archive, trimmed.
std::string ArchiveName(Library& lib, FormState& s, FormText& t, double reference) {
  FieldServices services(lib);
  lib.shared.FieldRef = reference;
  // This overwrites the directory's answer in FieldSelector, so a caller that still needs the
  // company must have saved it before.
  s[FieldSelector] = 0;
  PutFieldValue(services, s, t);
  return std::string(text::Trim(t[FieldValueText]));
}

}  // namespace

char FormStatusMark(char status) {
  // Blank has to be tested first, because it also sorts below 'A' and would come out as started. A
  // digit such as '3' gives 'i', and 'C' gives 'c'.
  if (status == ' ') return kNoMark;
  if (status == kHoliday || status < 'A') return kStarted;
  if (status >= 'A' && status <= 'Z') return static_cast<char>(status - 'A' + 'a');
  return status;
}

namespace {

std::string Header(Library& lib, const FormState& s, int page) {
  std::string line1 = "KEVUL moduli fiscali xx - Lista ditte e status aggiornamento moduli";
  Put(line1, kYearColumn, text::TwoDigits(s[TaxYear] % 100));
  std::string line2 = "                          emessa in data xx.xx.xx, ore xx.xx Pag.  ";
  Put(line2, kDateColumn, listprint::TodayShown(lib));
  Put(line2, kTimeColumn, listprint::TimeShown(lib));
  std::int16_t pageCode = kPageNumberCode;
  Put(line2, kPageColumn, FixedWidthNumber(page, pageCode));
  const std::string lines[] = {
      line1,
      line2,
      "Status moduli: i = iniziato",
      "               c = completato",
      "               r = estratti dati da contabilita' KEDRO",
      "               e = estrazione dati da contabilita' KEDRO interrotta",
      "               s = stampato",
      "               t = trasferito al file telematico",
      std::string(67, '-'),
      "n.  n.KEDRO Ditta            IVA11 Rimb.  CD    F24   F23  Rimb.",
      "--- -----------------------  ----- ann.- ----- ----- ----- trim-",
      "",
  };
  std::string out;
  for (const std::string& l : lines) out += l + kReturn;
  return out;
}

}  // namespace

// A code of six characters gets a dot, "123456" becoming "123.456"; any other length gives seven
// fill characters, which keeps the width. The archive's row 5 name wins over rows 2 and 3 joined,
// and the directory's own name stays when rows 5 and 2 are both empty. Blanks are filled too, so
// "ALFA BETA" starts "ALFA_BETA".
void FormatListField(Library& lib, FormState& s, FormText& t) {
  const std::string code(text::Trim(t[DirectoryCode]));
  std::string name(text::Trim(t[DirectoryName]));
  t[ListCodeText] = code.size() == kCodeLength ? code.substr(0, 3) + "." + code.substr(3) : std::string(7, kFill);
  if (!name.empty()) {
    const std::string row5 = ArchiveName(lib, s, t, kNameRow5);
    if (!row5.empty()) {
      name = row5;
    } else if (const std::string row2 = ArchiveName(lib, s, t, kNameRow2); !row2.empty()) {
      name = row2 + " " + ArchiveName(lib, s, t, kNameRow3);
    }
  }
  name = text::LeftIn(name, kNameLength);
  for (char& c : name)
    if (c == ' ') c = kFill;
  t[ListNameText] = name;
}

void PrintCompaniesList(Library& lib, FormState& s, FormText& t) {
  SharedBlock& sh = lib.shared;
  // Nothing is printed until the options page is the current map; before that the call only
  // requests the page and returns.
  if (s[MapNumber] != kListOptionsPageMap)
    return RequestListOptionsPage(s, t, kListOptionsPageMap, kCompaniesRoutine, kPageTitle);
  lib.editor.FieldAuxText = kJobTitle;
  sh.PrintCommand = printcmd::kJobStart;
  PrintLine(lib);
  CompanyDirectoryState& directory = lib.ProgramModule<CompanyDirectoryState>();
  // Starting above the page limit makes the first entry print a header.
  int lines = kPageLines + 1, page = 0, result = linkresult::kDone;
  bool begun = false;
  for (int n = 1;; ++n) {
    s[FieldSelector] = directory::kEntry;
    s[OperationSubKind] = ClampInt16(n);
    CompanyDirectory(directory, lib, s, t);
    if (s[FieldSelector] == 0) break;
    sh.CurrentCompany = s[FieldSelector];
    const std::string record = text::LeftIn(t[DirectoryRecord], kMarkColumns.back());
    if (++lines > kPageLines) {
      ++page;
      Print(lib, (page > 1 ? std::string(1, kFormFeed) : std::string()) + Header(lib, s, page));
      begun = true;
      if (PrinterStopped(lib)) {
        result = sh.StatusCode;
        break;
      }
      lines = 1;
    }
    std::string line(kLineWidth, ' ');
    std::int16_t code = kEntryNumberCode;
    Put(line, 1, FixedWidthNumber(n, code));
    for (std::size_t k = 0; k < kMarkColumns.size(); ++k)
      line[static_cast<std::size_t>(kPrintColumns[k] - 1)] = FormStatusMark(record[static_cast<std::size_t>(kMarkColumns[k] - 1)]);
    FormatListField(lib, s, t);
    // Seven columns of code, a blank and 15 of name take columns 5 to 27, clear of the first mark
    // at 32.
    Put(line, kNameColumn, t[ListCodeText] + " " + t[ListNameText]);
    Print(lib, line + kReturn);
    begun = true;
    if (PrinterStopped(lib)) {
      result = sh.StatusCode;
      break;
    }
  }
  // Reached at the end of the list and after a printer stop alike, so the directory is released
  // either way.
  s[FieldSelector] = directory::kRelease;
  CompanyDirectory(directory, lib, s, t);
  FinishPrintedList(lib, s, result, begun);
}

}  // namespace kevul
