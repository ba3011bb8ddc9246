// BuildF24TelematicFile: the header, the company and payment records of
// every company that is ready, and the trailer, from the layout table.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/frame/pathcheck.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/accountingarchive.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/keyboardpoll.h"
#include "forms/messagerequest.h"
#include "telematic/companylabel.h"
#include "telematic/f24file.h"
#include "telematic/f24layout.h"
#include "telematic/formsservices.h"
#include "telematic/places.h"

namespace kevul {

namespace {

// The telematic file is not file 5: the accounting product's open, which
// the accounting flag of a company asks, closes its journal's number 5
// whenever it fails.
constexpr std::int16_t kLayoutFileNo = 3, kTelematicFileNo = 6;
constexpr std::int16_t kLayoutOpen = 150;     // close first, text input shared
constexpr std::int16_t kTelematicOpen = 129;  // close first, random exclusive, emptied
// The status letter in this column of the directory record decides whether a company is taken, and
// is rewritten after an accepted build.
constexpr int kStatusColumn = 39;
constexpr char kReady = 'c', kTransmitted = 't', kBox = 'X';
constexpr std::size_t kNameLength = 8, kDateLength = 8, kCodeLength = 6;
constexpr std::string_view kCrLf = "\r\n";
// The line end takes columns 1899 and 1900, which is why the placing of values stops at
// kF24LastDataColumn.
constexpr int kCrLfColumn = 1899;
// In payment records a number of this width is an amount and is written in hundredths.
constexpr int kHundredthsWidth = 15;
constexpr std::int16_t kLeavePages = 5, kBuildEnded = -2, kRedrawAfterBuild = 4;
constexpr double kCompanyPause = 1, kCancelPause = 1;
constexpr std::string_view kTelematicFolder = "\\ZAZAVE\\";
constexpr int kMessageLineEnd = 81;
constexpr std::string_view kInterrupted = "*Preparazione file telematico interrotta";

// Computed values.
constexpr int kProgressive = 1, kAccountingFlag = 2, kPresent = 3, kFilerKind = 4, kRememberedAmount = 5;
constexpr int kPaymentDateShown = 6, kPaymentDateStored = 7, kFilerText = 8, kCompaniesInHeader = 9;
constexpr int kSkipEnd = 10, kPersonBranch = 11, kCompanyBranch = 12, kWrittenSoFar = 13, kLabel = 14;
constexpr int kMarkedKind = 15;
// Computed value 04: the company's tax code, and the two kinds of filer.
constexpr int kTaxCodeTable = 20, kTaxCodeRow = 121, kTaxCodeColumn = 14, kTaxCodeLength = 16;
constexpr std::string_view kPersonFiler = "04", kCompanyFiler = "14";
constexpr std::string_view kAmountPicture = "ZZZ.ZZZ.ZZ9,99";
// Computed value 07: the payment date of the company's F24.
constexpr double kF24DateField = 6041388;
// Computed value 15: the marks of table 60.
constexpr int kMarksTable = 60, kMarksFirstRow = 3, kTextMarkColumn = 62, kNumberMarkColumn = 63;
constexpr int kMarkedTextWidth = 3;
constexpr char kMark = '*';

// The summary window and what is written into it.
constexpr int kSummaryWindow = 346;
constexpr int kYellow = 14, kBlack = 0, kCyan = 3, kBlue = 1;
constexpr int kKindRow = 2, kKindColumn = 43, kNameRow = 3, kNameColumn = 68;
constexpr int kCountRow = 5, kCountEnd = 75, kDateRow = 6, kDateColumn = 34;
constexpr int kCancelRow = 10, kCancelColumn = 45;
constexpr std::string_view kDateLabel = "-data di versamento ........... ";

// Everything one build shares between its steps. A step that fails sets the error text, and the
// passes and the company loop stop as soon as it is not empty. The counters and the list of
// entries to mark are trusted only at the end, when the outcome is known.
struct Build {
  Build(Library& l, FormState& s, FormText& t, FormsProgram& f, F24FileState& m)
      : lib(l), state(s), text(t), forms(f), memory(m) {}
  Library& lib;
  FormState& state;
  FormText& text;
  FormsProgram& forms;
  F24FileState& memory;

  std::string filer, name, path;
  // When set, companies already marked as transmitted are taken again.
  bool rebuild = false;
  std::string paymentDate;  // ddmmyyyy
  // Today in the form DateKey gives, so that dates can be compared as text.
  std::string todayKey;
  std::vector<F24LayoutLine> lines;
  // Set once the file has been opened and emptied; until then a failed build has no file to
  // delete.
  bool fileBegun = false;
  std::string error;  // the message that ends the build

  // Directory entries with a code or a name, those ready for the file, those dropped for a blank
  // required field, and those with at least one company record in the file.
  int archiveCompanies = 0, taken = 0, discarded = 0, written = 0;
  std::int64_t records = 0;
  // Where the header wants the number of companies, which is known only after the last of them.
  int countPosition = 0, countWidth = 0;
  std::vector<std::pair<int, int>> toMark;  // table and row of each list entry written

  // The pass under way.
  bool skip = false, person = false;
  double remembered = 0;
  std::string chosenDate;  // ddmmyyyy, of the last computed value 06
  // The company under way.
  std::string code;
  int entryTable = 0, entryRow = 0;
  // These three are reset for each company, so that it is counted and listed once however many
  // records it has.
  bool incomplete = false, discardCounted = false, companyWritten = false;

  // The record is the text place the telematic file is bound to, so whatever is placed here is
  // what the next write puts out.
  std::string& record() { return text[F24RecordText]; }
  void Blank() { record().assign(kF24RecordLength, ' '); }
};

std::string Digits(int n, int width) { return FormatF24Value(f24kind::kZeroFilled, std::to_string(n), width); }

void Place(Build& b, const F24LayoutLine& line, std::string_view value, bool right = false) {
  // A line without a position or a width places nothing. The value is fitted to the full width, so
  // shorter text also clears what stood there.
  if (line.position <= 0 || line.width <= 0) return;
  const auto w = static_cast<std::size_t>(line.width);
  text::Overlay(b.record(), line.position, right ? text::RightIn(value, w) : text::LeftIn(value, w),
                kF24LastDataColumn);
}

// FormatF24Field on a field of the archive; `width` 0 places nothing and
// only reads the value. Returns the value as the archive holds it.
std::string Field(Build& b, int table, int row, int column, int length, int position, int width, int kind,
                  std::string_view description) {
  // The arguments go through places of the state, which is how FormatF24Field takes them.
  FormState& s = b.state;
  s[F24ValueTable] = ClampInt16(table);
  s[F24ValueRow] = ClampInt16(row);
  s[F24ValueColumn] = ClampInt16(column);
  s[F24ValueLength] = ClampInt16(length);
  s[F24FieldPosition] = ClampInt16(position);
  s[F24FieldWidth] = ClampInt16(width);
  s[F24FieldKind] = ClampInt16(kind);
  // No window is asked for, so a blank required value gives a message and a pause; the -1 that
  // comes back then marks the company as incomplete.
  s[F24MissingWindow] = 0;
  b.text[F24FieldDescription] = std::string(description);
  FormatF24Field(b.lib, s, b.text);
  if (s[F24MissingWindow] < 0) b.incomplete = true;
  // Emptied so that a later request does not inherit the demand for a value.
  b.text[F24FieldDescription].clear();
  // The result is the text as stored, not as formatted: callers test it for letters, boxes and
  // signs.
  return text::FieldOf(b.memory.lastRecord, column, length);
}

std::string LineValue(Build& b, const F24LayoutLine& line, int kind, bool place, bool required) {
  return Field(b, line.table, line.row, line.column, line.length, line.position, place ? line.width : 0, kind,
               required ? std::string_view(line.description) : std::string_view());
}

// The accounting product's flag of the company: "1" when it reports a
// closing recorded.
std::string AccountingFlag(Build& b) {
  // A code that is not six characters long has no accounting archive to ask, and the answer is
  // "0".
  if (b.code.size() != kCodeLength) return "0";
  FormState& s = b.state;
  // The open reports through FieldError, so the old value is put back: an archive that does not
  // open means "0", not a failed build.
  const std::int16_t kept = s[FieldError];
  b.text[AccountingCode] = b.code;
  s[FieldSelector] = 1;
  s[DescColumn] = -1;
  s[DescWidth] = 0;
  s[Currency] = 0;
  OpenAccountingArchive(b.forms.accounting, b.lib, s, b.text);
  const bool flag = s[FieldError] == 0 && s[ClosingRecorded] != 0;
  if (b.lib.platform.files.IsOpen(kProductFile)) b.lib.platform.files.Close(kProductFile);
  s[FieldError] = kept;
  return flag ? "1" : "0";
}

// 31122024 with '-' gives 31-12-2024. The text must have all eight characters.
std::string ShownDate(std::string_view ddmmyyyy, char separator) {
  const std::string d(ddmmyyyy);
  return d.substr(0, 2) + separator + d.substr(2, 2) + separator + d.substr(4);
}

// Only the form is checked, not whether the day exists.
bool EightDigits(std::string_view s) {
  if (s.size() != kDateLength) return false;
  for (char c : s)
    if (!text::IsDigit(c)) return false;
  return true;
}

void Computed(Build& b, const F24LayoutLine& line, bool takes) {
  // Reads the value of the line without placing it. When the line takes nothing the text is empty,
  // and the cases below treat that as no value.
  const auto value = [&] { return takes ? LineValue(b, line, f24kind::kBlanks, false, false) : std::string(); };
  switch (line.computed) {
    case kProgressive:
      // The company under way is already counted as taken, so the first gets 1. After three taken
      // and one discarded the number is 2, which leaves no gaps for dropped companies.
      Place(b, line, Digits(b.taken - b.discarded, line.width));
      break;
    case kAccountingFlag:
      Place(b, line, AccountingFlag(b));
      break;
    case kPresent:
      if (std::string(text::Trim(value())) > "0") {
        Place(b, line, "1");
      } else {
        Place(b, line, "0");
        // Leaves out the lines that depend on this value until computed value 10 ends the skip.
        b.skip = true;
      }
      break;
    case kFilerKind: {
      const std::string v = value();
      if (ReadDecimal(v) > 0) {
        // A second read, which replaces the row and the typed value of the first; that is why the
        // amount is kept in v. A tax code beginning with a letter means kind 04, any other kind
        // 14.
        const std::string taxCode =
            Field(b, kTaxCodeTable, kTaxCodeRow, kTaxCodeColumn, kTaxCodeLength, 0, 0, f24kind::kBlanks, {});
        Place(b, line, text::IsLetter(taxCode.front()) ? kPersonFiler : kCompanyFiler);
        // Kept for computed value 05, which has to come later in the layout.
        b.remembered = ReadDecimal(v);
      } else {
        b.skip = true;
      }
      break;
    }
    case kRememberedAmount: {
      std::string picture(kAmountPicture);
      Place(b, line, text::TrimLeft(FormatNumber(b.remembered, picture)));
      break;
    }
    case kPaymentDateShown: {
      const std::string own(text::Trim(value()));
      // The company's own date counts only if it has eight digits and is not before today;
      // otherwise the date of the build is used.
      b.chosenDate = EightDigits(own) && DateKey(own) >= b.todayKey ? own : b.paymentDate;
      Place(b, line, ShownDate(b.chosenDate, '-'));
      break;
    }
    case kPaymentDateStored: {
      Place(b, line, b.chosenDate);
      // The date chosen by computed value 06 is written back into the company's forms, so that the
      // archive agrees with the file. Without an earlier value 06 in the pass it is the date of
      // the build.
      b.lib.shared.FieldRef = kF24DateField;
      b.state[FieldSelector] = 0;
      b.text[FieldValueText] = b.chosenDate;
      PutFieldValue(b.forms.fields, b.state, b.text);
      break;
    }
    case kFilerText:
      // The filer record has its text at the same columns as the telematic record, so the line's
      // position and width serve for both.
      Place(b, line, text::FieldOf(b.filer, line.position, line.width));
      break;
    case kCompaniesInHeader:
      // Nothing is placed yet: the end of the trailer fills in the number.
      b.countPosition = line.position;
      b.countWidth = line.width;
      break;
    case kSkipEnd:
      b.skip = false;
      break;
    case kPersonBranch: {
      const std::string v = value();
      // Remembered for computed value 12, which leaves out its lines when this one found a person.
      // Value 10 has to end the skip between the two branches.
      b.person = !v.empty() && text::IsLetter(v.front());
      if (!b.person) b.skip = true;
      break;
    }
    case kCompanyBranch:
      if (b.person) b.skip = true;
      break;
    case kWrittenSoFar:
      Place(b, line, Digits(b.written, line.width));
      break;
    case kLabel:
      Place(b, line, b.memory.label);
      break;
    case kMarkedKind: {
      if (!takes) break;
      // Two marks decide how the line is written, the first for a width of 3 and the second for
      // the others. Without its mark a text becomes blanks and a number zeros.
      const std::string marks = Field(b, kMarksTable, line.rowOffset + kMarksFirstRow, kTextMarkColumn, 2, 0, 0,
                                      f24kind::kBlanks, {});
      const int kind = line.width == kMarkedTextWidth ? (marks[0] == kMark ? f24kind::kText : f24kind::kBlanks)
                                                      : (marks[1] == kMark ? f24kind::kZeroFilled : f24kind::kZeros);
      LineValue(b, line, kind, true, false);
      break;
    }
    default:
      break;
  }
}

bool WriteRecord(Build& b, std::int64_t number) {
  if (b.lib.platform.files.Put(kTelematicFileNo, number) == DosError::None) return true;
  b.error = "*Errore di scrittura del file telematico " + b.name;
  return false;
}

// Ends the record under way: adds the line end, writes it under the next number and blanks it for
// the following lines. For a company found incomplete the record is dropped, and so are the later
// ones of that company.
void EndOfRecord(Build& b, const F24LayoutLine& line) {
  const bool companyRecord = line.type == f24record::kCompany || line.type == f24record::kPayment;
  if (companyRecord && b.incomplete) {
    // The company is counted as discarded once, at its first company record that is dropped;
    // payment records do not count.
    if (line.type == f24record::kCompany && !b.discardCounted) {
      ++b.discarded;
      b.discardCounted = true;
    }
    b.Blank();
    return;
  }
  text::Overlay(b.record(), kCrLfColumn, kCrLf);
  b.record().resize(kF24RecordLength, ' ');
  // The number goes up with each write, so records follow one another from 1, the header.
  if (!WriteRecord(b, ++b.records)) return;
  // The first company record written is what makes a company count as written and puts its
  // directory entry on the list to mark.
  if (line.type == f24record::kCompany && !b.companyWritten) {
    b.companyWritten = true;
    ++b.written;
    b.toMark.emplace_back(b.entryTable, b.entryRow);
  }
  if (line.type == f24record::kTrailer && b.countWidth > 0) {
    // The header was written first: it gets the number of companies now.
    if (b.lib.platform.files.Get(kTelematicFileNo, 1) != DosError::None) {
      b.error = "*Errore di lettura del file telematico " + b.name;
      return;
    }
    // The read has put the header in place of the trailer, which is already in the file, so only
    // the count is overlaid before record 1 is written back.
    text::Overlay(b.record(), b.countPosition, Digits(b.written, b.countWidth), kF24LastDataColumn);
    if (!WriteRecord(b, 1)) return;
  }
  b.Blank();
}

void RunLine(Build& b, const F24LayoutLine& line) {
  // A value is taken only if the line names a full place in the archive and no skip is on.
  const bool takes = line.fromArchive && line.table > 0 && line.column > 0 && line.length > 0 && !b.skip;
  const bool companyLine = line.type == f24record::kCompany;
  switch (line.command) {
    case f24command::kText:
    case f24command::kOptionalText:
      // A plain text is required in company lines; the optional one never makes a company
      // incomplete.
      if (takes) LineValue(b, line, f24kind::kText, true, companyLine && line.command == f24command::kText);
      break;
    case f24command::kNumber:
      // During a skip the columns stay blank instead of being filled with zeros.
      if (b.skip) break;
      if (takes) {
        LineValue(b, line, f24kind::kZeroFilled, true, companyLine);
        // The value just placed is replaced by its hundredths, from the number FormatF24Field left
        // in TypedValue: 12.34 becomes 1234 and is written as 000000000001234. The half follows
        // the sign, so negative amounts round away from zero too.
        if (line.type == f24record::kPayment && line.width == kHundredthsWidth) {
          const double v = b.lib.editor.TypedValue;
          const double hundredths = std::trunc(v * 100 + (v < 0 ? -0.5 : 0.5));
          Place(b, line, FormatF24Value(f24kind::kZeroFilled, DecimalText(hundredths), line.width));
        }
      }
      // A number that was not taken from the archive still needs digits, so blank columns become
      // zeros.
      if (text::AllBlank(text::FieldOf(b.record(), line.position, line.width)))
        Place(b, line, std::string(static_cast<std::size_t>(std::max(line.width, 0)), '0'));
      break;
    case f24command::kBoxes:
      if (takes) {
        const std::string v = LineValue(b, line, line.kind, true, companyLine);
        // The two characters are a pair of boxes: the first ticked gives M, the second F. Any
        // other content stays as it was placed.
        if (v == "X ") Place(b, line, "M");
        if (v == " X") Place(b, line, "F");
      }
      break;
    case f24command::kSign:
      if (takes) {
        const std::string v = LineValue(b, line, line.kind, true, companyLine);
        // The sign and the ten characters after it, from the row LineValue has just read. A minus
        // gives N, a blank sign before ten zeros gives P, and a plus or anything else a blank.
        const std::string wide = text::FieldOf(b.memory.lastRecord, line.column, 11);
        std::string_view sign = " ";
        if (std::string(text::Trim(v)) == "-") {
          sign = "N";
        } else if (std::string(text::Trim(v)) != "+" && wide == " 0000000000") {
          sign = "P";
        }
        Place(b, line, sign);
      }
      break;
    case f24command::kConstant:
      Place(b, line, line.constant);
      break;
    case f24command::kEndOfRecord:
      EndOfRecord(b, line);
      break;
    case f24command::kComputed:
      Computed(b, line, takes);
      break;
    default:
      break;
  }
  // A failed read shows only as a flag, so it is turned into the error that stops the build here,
  // after each line; an earlier error is kept.
  if (b.memory.readFailed && b.error.empty()) b.error = "*Errore di lettura dell'archivio: ditta " + b.memory.label;
}

// A pass over the lines of some record types; the header pass ends after
// the first end of record.
void Pass(Build& b, std::string_view types, bool untilFirstRecord) {
  // Skip, branch and chosen date start afresh, so nothing of one company reaches the next.
  b.skip = false;
  b.person = false;
  b.chosenDate = b.paymentDate;  // until a computed value 06 chooses another
  b.Blank();
  for (const F24LayoutLine& line : b.lines) {
    // Lines of several types keep the order of the layout, so company and payment records come out
    // as the table arranges them.
    if (types.find(line.type) == std::string_view::npos) continue;
    RunLine(b, line);
    if (!b.error.empty()) return;
    if (untilFirstRecord && line.command == f24command::kEndOfRecord) return;
  }
}

// Reads the whole layout into memory before any record is built, since it is run through again for
// each company.
bool ReadLayout(Build& b) {
  std::string name(kF24LayoutFile);
  std::int16_t mode = kLayoutOpen, number = kLayoutFileNo, length = 0;
  OpenWithRetry(b.lib, name, mode, number, length);
  FileTable& files = b.lib.platform.files;
  if (b.lib.shared.StatusCode != 0) {
    if (files.IsOpen(kLayoutFileNo)) files.Close(kLayoutFileNo);
    b.error = "*File KEVULF24 non accessibile";
    return false;
  }
  std::string line;
  while (files.LineInput(kLayoutFileNo, line) == DosError::None) b.lines.push_back(ParseF24LayoutLine(line));
  files.Close(kLayoutFileNo);
  return true;
}

// Settles the name, opens the file empty and binds the record to it. The rebuild box goes before
// the new one and takes the last name used; with neither ticked the name stays empty and is
// refused.
bool OpenTelematicFile(Build& b) {
  const std::string& f = b.filer;
  b.rebuild = text::FieldOf(f, f24filer::kRebuildBox, 1)[0] == kBox;
  if (b.rebuild) {
    b.name = text::Trim(text::FieldOf(f, f24filer::kLastName, kNameLength));
  } else if (text::FieldOf(f, f24filer::kNewBox, 1)[0] == kBox) {
    b.name = text::Trim(text::FieldOf(f, f24filer::kNewName, kNameLength));
  }
  // The name comes from the register, a file of data: only a plain name of
  // letters, digits and "_" is taken, so that the file emptied is always
  // one of the telematic folder.
  const bool plain = std::all_of(b.name.begin(), b.name.end(),
                                 [](char c) { return text::IsLetter(c) || text::IsDigit(c) || c == '_'; });
  // A name made up of "_" alone is refused as well.
  if (b.name.empty() || b.name.find_first_not_of('_') == std::string::npos || !plain) {
    b.error = "*Nome del file telematico non definito";
    return false;
  }
  if (PathCheck(b.lib, std::string(kTelematicFolder) + "*.*") == 0) {
    b.error = "*ZAZAVE non installato";
    return false;
  }
  b.path = std::string(kTelematicFolder) + b.name;
  std::string path = b.path;
  std::int16_t mode = kTelematicOpen, number = kTelematicFileNo, length = kF24RecordLength;
  OpenWithRetry(b.lib, path, mode, number, length);
  const std::int16_t status = b.lib.shared.StatusCode;
  if ((status != 0 && status <= status::kCreated) || !b.lib.platform.files.IsOpen(kTelematicFileNo)) {
    b.error = "*File telematico " + b.name + " non accessibile";
    return false;
  }
  b.fileBegun = true;
  b.lib.platform.files.BindRecord(kTelematicFileNo, &b.record());
  return true;
}

// Goes through the directory and runs one pass for each company that is ready. Esc stops the build
// between companies and during the pause on each name; an error from a pass stops it too.
void Companies(Build& b) {
  Library& lib = b.lib;
  FormState& s = b.state;
  for (int entry = 1; entry <= lib.shared.CompanyCount; ++entry) {
    if (EscPressed(lib)) {
      b.error = kInterrupted;
      return;
    }
    s[FieldSelector] = directory::kEntry;
    s[DescColumn] = ClampInt16(entry);
    CompanyDirectory(b.forms.directory, lib, s, b.text);
    // The answers are copied at once, because the steps below use the same places for other
    // requests.
    const int block = s[FieldSelector];
    const std::string code = b.text[DirectoryCode];
    const std::string name = b.text[DirectoryName];
    if (code.empty() && text::AllBlank(name)) continue;
    ++b.archiveCompanies;
    const char status = text::FieldOf(b.text[DirectoryRecord], kStatusColumn, 1)[0];
    // A company already transmitted is taken only when the file is rebuilt.
    if (status != kReady && !(b.rebuild && status == kTransmitted)) continue;
    // Kept so that MarkTransmitted can find the directory entry again after all passes are over.
    b.entryTable = s[DescTable];
    b.entryRow = s[DescRecord];
    b.code = code;
    b.memory.label = CompanyLabel(code, name);
    lib.shared.MessageText = "Ditta " + b.memory.label;
    ShowMessage(lib);
    // The key that ends the pause is the operator's too: Esc there stops
    // the build as it does between companies.
    if (KeyCodeOf(PauseForKey(lib, kCompanyPause)) == keycode::kEsc) {
      b.error = kInterrupted;
      return;
    }
    // Set before the pass, which reads and writes fields of this company.
    s[CurrentActivity] = ClampInt16(block);
    lib.shared.CurrentCompany = ClampInt16(block);

    // Counted before the pass, because the progressive number placed in it includes this company.
    ++b.taken;
    b.incomplete = b.discardCounted = b.companyWritten = false;
    // Emptied so that no value of the company before can be read as this one's.
    b.memory.lastRecord.clear();
    Pass(b, "MV", false);
    if (!b.error.empty()) return;
  }
}

// The summary of a build that wrote companies; false when the operator
// gave it up (Esc, offered only when companies were discarded).
bool Summary(Build& b) {
  Library& lib = b.lib;
  lib.shared.MessageText = ArchiveMessage(kSummaryWindow, lib.shared.MonoDisplay != 0);
  ShowMessage(lib);
  TextScreen& screen = lib.platform.screen;
  screen.SetColor(kYellow, kCyan);
  screen.PrintAt(kKindRow, kKindColumn, "F24");
  screen.SetColor(kYellow, kBlack);
  screen.PrintAt(kNameRow, kNameColumn, b.name);
  const std::string count = std::to_string(b.written);
  // Right-aligned on column 75: the count "12" starts at 75 - 2 + 1 = 74.
  screen.PrintAt(kCountRow, kCountEnd - static_cast<int>(count.size()) + 1, count);
  screen.SetColor(kBlack, kCyan);
  screen.PrintAt(kDateRow, kDateColumn, kDateLabel);
  screen.SetColor(kYellow, kBlack);
  screen.PrintAt(kDateRow, kDateColumn + static_cast<int>(kDateLabel.size()), ShownDate(b.paymentDate, ' '));
  if (b.discarded > 0) {
    screen.SetColor(kBlue, kCyan);
    screen.PrintAt(kCancelRow, kCancelColumn, "ESC=rinuncia");
  }
  const bool esc = KeyCodeOf(WaitForAnyKey(lib)) == keycode::kEsc;
  // Without discarded companies Esc works as any other key and the build is accepted.
  return !(esc && b.discarded > 0);
}

// Runs only after the summary has been accepted, so a build given up leaves the companies ready.
// Each row is read again before the letter is changed, as the record place has held other rows
// since; a row that cannot be read is left as it is.
void MarkTransmitted(Build& b) {
  FormState& s = b.state;
  for (const auto& [table, row] : b.toMark) {
    s[RecordTypeArg] = ClampInt16(table);
    s[RecordNoArg] = ClampInt16(row);
    if (!ReadTableRow(b.lib, s, b.text)) continue;
    text::Overlay(b.text[RecordText], kStatusColumn, std::string(1, kTransmitted));
    WriteArchiveRecord(b.lib, s, b.text);
  }
}

// Chooses the closing message and, for an accepted build, does the marking and the log. A message
// that begins with '*' means no valid file, and the caller deletes the file on that sign.
std::string Ending(Build& b) {
  if (!b.error.empty()) return b.error;
  if (b.written == 0)
    return b.archiveCompanies == 0 ? "*Nessuna ditta in archivio" : "*Nessuna ditta predisposta per F24 telematico";
  std::string message = "File F24 preparato. " + std::to_string(b.written) + " ditte";
  if (b.discarded > 0) message += " valide, " + std::to_string(b.discarded) + " scartate";
  // The operator may give up here, before any company has been marked.
  if (!Summary(b)) {
    b.lib.shared.MessageText = "*Operazione annullata";
    ShowMessage(b.lib);
    PauseOrKey(b.lib, kCancelPause);
    return "*Operazione annullata";
  }
  MarkTransmitted(b);
  b.state[PopupState] = kRedrawAfterBuild;
  // The log is a service set from outside; when there is none this is reported, and the build
  // still stands.
  if (const F24FileServices& services = F24FileServicesOf(b.lib); services.logBuild) {
    services.logBuild(b.lib, b.name, b.written, b.discarded);
  } else {
    ReportMissingService(b.lib, "registro F24");
  }
  return message;
}

}  // namespace

// Whoever provides the build log sets it in this object of the program module before a build.
F24FileServices& F24FileServicesOf(Library& lib) { return lib.ProgramModule<F24FileServices>(); }

// Runs the whole build: opens the telematic file, reads the layout, writes the header, the
// companies and the trailer, then settles the outcome. An error skips the steps that follow but
// not the end, which releases the directory, closes the files and puts the state back.
void BuildF24TelematicFile(Library& lib, FormState& state, FormText& text) {
  F24FileState& memory = lib.ProgramModule<F24FileState>();
  // Cleared first, since a read failure left from an earlier build would stop this one at its
  // first line.
  memory = {};
  Build b(lib, state, text, FormsServicesOf(lib), memory);
  b.filer = text[EditedFilerRecord];
  const std::string today = lib.platform.clock().DateText();
  b.todayKey = DateKey(today);
  const std::string filerDate = text::FieldOf(b.filer, f24filer::kPaymentDate, kDateLength);
  // A filer without a payment date gets today's, turned into eight digits.
  b.paymentDate = text::AllBlank(filerDate) ? Date6To8(AddDays(today, 0)) : filerDate;

  // The record routines address exact rows of the forms archive here.
  const std::int16_t keptFile = state[RecordFileNo], keptPerEntry = state[RecordsPerEntry];
  state[RecordFileNo] = kArchiveFile;
  state[RecordsPerEntry] = 0;
  state[RoutineResult] = 0;

  // The layout is read only after the telematic file is open, and the trailer is written only when
  // the companies ended without an error, since its end also completes the header.
  if (OpenTelematicFile(b) && ReadLayout(b)) {
    Pass(b, std::string_view(&f24record::kHeader, 1), true);
    if (b.error.empty()) Companies(b);
    if (b.error.empty()) Pass(b, std::string_view(&f24record::kTrailer, 1), false);
  }
  state[FieldSelector] = directory::kRelease;
  CompanyDirectory(b.forms.directory, lib, state, text);
  std::string message = Ending(b);

  FileTable& files = lib.platform.files;
  // The files have to be closed before the telematic one can be deleted below.
  for (int number : {kLayoutFileNo, static_cast<std::int16_t>(kProductFile), kTelematicFileNo})
    if (files.IsOpen(number)) files.Close(number);
  // Blanks up to column 80 wipe the rest of an older, longer message: from column 1 the text is
  // filled to 80 characters.
  const int width = kMessageLineEnd - lib.shared.MessageColumn;
  if (static_cast<int>(message.size()) < width) message.resize(static_cast<std::size_t>(width), ' ');
  if (message.front() == '*' && b.fileBegun) DeleteIfFree(lib, b.path);
  lib.shared.MessageText = message;
  ShowMessage(lib);
  lib.shared.MessageText = message;

  state[RecordFileNo] = keptFile;
  state[RecordsPerEntry] = keptPerEntry;
  // The same code is set for every outcome; the message line is what tells success from failure.
  state[FieldError] = kBuildEnded;
  state[FieldKey] = kLeavePages;
  state[FilerPageMark] = 0;
  // No company stays current after the build, whether it ended well or was stopped halfway.
  state[CurrentActivity] = 0;
  lib.shared.CurrentCompany = 0;
  lib.shared.ActivityFlag = 0;
  lib.shared.MessageWidth = 0;
}

}  // namespace kevul
