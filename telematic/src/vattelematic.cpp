/*
 * Builds the telematic file of VAT returns or communications from the companies whose archive
 * status says they are ready. BuildVatTelematicFile keeps the caller's record arguments aside and
 * runs one VatFileBuild. Prepare settles the names and opens a work file, Companies feeds the
 * fitting entries through a layout table to the writer, and Run closes the work file and gives it
 * its final name. The operator then sees a summary and, unless the run is cancelled, the companies
 * are marked as sent. Outcomes and errors reach the caller as text in MessageText.
 */
#include "telematic/vattelematic.h"

#include <optional>
#include <string>
#include <vector>

#include "common/base/colors.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "common/screen/input.h"
#include "common/text/dates.h"
#include "common/text/numtext.h"
#include "forms/archive.h"
#include "forms/companydirectory.h"
#include "forms/fieldanswers.h"
#include "forms/keyboardpoll.h"
#include "forms/registers.h"
#include "telematic/companylabel.h"
#include "telematic/places.h"
#include "telematic/telematicrecords.h"
#include "telematic/telematicregisters.h"

namespace kevul {

using text::FieldOf;

namespace {

constexpr int kVatStatusColumn = 32, kCommunicationStatusColumn = 35;
constexpr int kActivityColumn = 31;
// Two pairs in the filer's record: the last file name with the tick that asks for a rebuild, and
// the next name with the tick for a new file.
constexpr int kLastNameColumn = 333, kRebuildColumn = 341, kNextNameColumn = 342, kNewFileColumn = 350;
// Company takes entries with kReady, and in a rebuild those with kSent as well; Mark writes kSent.
constexpr char kReady = 'c', kSent = 't', kTicked = 'X';
constexpr int kAccountingCodeLength = 6;
constexpr std::int16_t kPagesLeft = 5;
constexpr std::int16_t kMessageStays = -2;
constexpr std::int16_t kMarksShown = 4;  // PopupState: the list shows the marks written
constexpr std::string_view kWorkExtension = ".$$$";
// Close first; random exclusive; emptied.
constexpr std::int16_t kOpenTelematicFile =
    OpenModeCode{false, 0, BeforeOpen::Close, OpenKind::RandomExclusive, AfterOpen::EmptyTheFile}.Code();
// Close first; text input, shared.
constexpr std::int16_t kOpenLayoutTable =
    OpenModeCode{false, 0, BeforeOpen::Close, OpenKind::TextInput, AfterOpen::Nothing}.Code();
// The summary window and what is printed over it.
constexpr std::string_view kSummaryWindow = "KEVULMSG@@346";
constexpr int kNameRow = 3, kNameColumn = 68, kCountRow = 5, kDiscardRow = 6, kDiscardColumn = 34;
constexpr int kCountEnd = 75, kEscRow = 10, kEscColumn = 45;
constexpr int kNameForeground = 14, kDiscardForeground = 12, kEscForeground = 8, kEscBackground = 3, kBlack = 0;
constexpr std::string_view kDiscardLine = "-numero ditte scartate    ________";
constexpr std::string_view kCancelled = "*Operazione annullata";
constexpr std::string_view kInterrupted = "*Preparazione file telematico interrotta";
constexpr double kCompanyPause = 1.0, kMissingPause = 4.0, kCancelPause = 1.0;

// One entry of the company list taken for the file.
struct Taken {
  int table = 0, row = 0;
};

// State of one build, made for a single call of Run. Steps that answer false have put the reason
// in MessageText through Fail.
class VatFileBuild {
 public:
  VatFileBuild(Library& lib, FormState& state, FormText& text) : lib_(lib), state_(state), text_(text) {}
  void Run();

 private:
  bool Fail(std::string message) {
    lib_.shared.MessageText = std::move(message);
    return false;
  }
  bool Prepare();
  bool Companies();
  bool Company(int entry);
  bool ReadLayout(std::vector<telematic::LayoutLine>& lines);
  std::optional<std::string> ArchiveRecord(int table, int row);
  void Summary(bool& cancelled);
  void Mark();
  void Discard(const std::string& label, const std::string& missing);

  Library& lib_;
  FormState& state_;
  FormText& text_;
  bool communication_ = false;
  // The bare file name, its full path, and the path the records are written under until the build
  // succeeds, after the name of the layout table.
  std::string table_, name_, file_, work_;
  TelematicNaming naming_;
  int statusColumn_ = 0;
  bool rebuild_ = false;
  std::string stamp_, logTime_;
  // Empty until Prepare has opened the work file. Its callback holds this object's address and a
  // reference to a text buffer, so the object must not be copied or moved afterwards.
  std::optional<telematic::TelematicFileWriter> writer_;
  std::int64_t records_ = 0;
  // The first count includes entries that are not ready, which tells an empty archive from one
  // with nothing to send.
  int counted_ = 0, discarded_ = 0;
  std::vector<Taken> taken_;
  // The archive callback can answer a failure with nothing but an empty optional, so the reason
  // waits here for Company to report.
  std::string readError_;
};

// A pause of 0 leaves the message on the screen and returns at once.
void Show(Library& lib, std::string message, double pause) {
  lib.shared.MessageText = std::move(message);
  ShowMessage(lib);
  if (pause > 0) PauseOrKey(lib, pause);
}

// The folder counts as installed when the search finds at least one entry; an empty result is
// treated like a missing folder.
bool TelematicFolderInstalled(Library& lib) {
  std::vector<DirEntry> found;
  return lib.platform.files.FindFiles(std::string(kTelematicFolder) + "*.*", 0, found) == DosError::None &&
         !found.empty();
}

// Reads the status left by the last open, so it has to be called straight after OpenWithRetry.
bool Opened(Library& lib) { return !status::IsDosError(lib.shared.StatusCode); }

}  // namespace

// True means that the work file is open and writer_ is set. Run relies on this to decide whether
// there is a work file to close and, after a failure, to delete.
bool VatFileBuild::Prepare() {
  const std::int16_t kind = state_[OperationVariant];
  if (kind != kVatReturnRegister && kind != kCommunicationRegister)
    return Fail("*Errore P%(499)=" + DecimalText(kind));
  communication_ = kind == kCommunicationRegister;
  table_ = std::string(communication_ ? kCommunicationLayoutTable : kVatLayoutTable);
  statusColumn_ = communication_ ? kCommunicationStatusColumn : kVatStatusColumn;
  naming_ = NamingOf(VatKindOf(kind), state_[TaxYear]);

  const std::string& filer = text_[EditedFilerRecord];
  rebuild_ = FieldOf(filer, kRebuildColumn, 1)[0] == kTicked;
  const bool fresh = FieldOf(filer, kNewFileColumn, 1)[0] == kTicked;
  // A rebuild wins when both are ticked. With neither tick the name stays empty and goes to the
  // check below.
  if (rebuild_ || fresh)
    name_ = std::string(text::TrimRight(FieldOf(filer, rebuild_ ? kLastNameColumn : kNextNameColumn, kTelematicNameLength)));
  if (!UsableFileName(name_)) return Fail("*Nome del file telematico non definito");
  if (!TelematicFolderInstalled(lib_)) return Fail("*ZAZAVE non installato");

  file_ = std::string(kTelematicFolder) + name_;
  work_ = file_ + std::string(kWorkExtension);
  std::string open = work_;
  std::int16_t mode = kOpenTelematicFile, number = kTelematicFile,
               length = static_cast<std::int16_t>(telematic::kTelematicRecordLength);
  OpenWithRetry(lib_, open, mode, number, length);
  if (!Opened(lib_)) return Fail("*File telematico " + name_ + " non accessibile");
  std::string& buffer = text_[FileBuffers(kTelematicFile)];
  lib_.platform.files.BindRecord(kTelematicFile, &buffer);
  // Put writes what lies in the bound buffer, so each record is copied there first. Record numbers
  // start at 1.
  writer_.emplace(communication_, [this, &buffer](const std::string& record) {
    buffer = record;
    return lib_.platform.files.Put(kTelematicFile, ++records_) == DosError::None;
  });

  Clock& clock = lib_.platform.clock();
  std::string day = ShowDate(clock.DateText());
  if (!day.empty() && day.front() == ' ') day.front() = '0';
  const std::string time = clock.TimeText();
  // Takes the hours and minutes and leaves out the separator: 14:35 goes in as 1435. Company adds
  // six characters to this common part.
  stamp_ = day + " " + time.substr(0, 2) + time.substr(3, 2) + " ";
  logTime_ = LogDateTime(clock);
  return true;
}

// Runs afresh for each company taken. Once opened, the table is closed on success and on a read
// error, because the next company opens it again under the same number.
bool VatFileBuild::ReadLayout(std::vector<telematic::LayoutLine>& lines) {
  std::string name = table_;
  std::int16_t mode = kOpenLayoutTable, number = kLayoutTableFile, length = 0;
  OpenWithRetry(lib_, name, mode, number, length);
  if (!Opened(lib_)) return Fail("File " + table_ + " non accessibile");
  FileTable& files = lib_.platform.files;
  std::string line;
  while (!files.Eof(kLayoutTableFile)) {
    if (files.LineInput(kLayoutTableFile, line) != DosError::None) {
      files.Close(kLayoutTableFile);
      return Fail("File " + table_ + " non accessibile");
    }
    if (std::optional<telematic::LayoutLine> l = telematic::ParseLayoutLine(line)) lines.push_back(std::move(*l));
  }
  files.Close(kLayoutTableFile);
  return true;
}

// Serves both the writer's requests and Mark. It overwrites the record arguments in the shared
// state, which BuildVatTelematicFile puts back at the end.
std::optional<std::string> VatFileBuild::ArchiveRecord(int table, int row) {
  state_[RecordFileNo] = kArchiveFile;
  state_[RecordTypeArg] = static_cast<std::int16_t>(table);
  state_[RecordNoArg] = static_cast<std::int16_t>(row);
  state_[RoutineResult] = 0;
  if (ReadTableRow(lib_, state_, text_)) return text_[RecordText];
  // The row is written as three digits in two parts: table 12 and row 345 give 12345.
  readError_ = "*Errore di lettura dell'archivio " + text::TwoDigits(table) + text::TwoDigits(row / 10) +
               std::to_string(row % 10);
  return std::nullopt;
}

// The first message names what is missing and waits for the pause or a key; the second stays on
// the screen while the build goes on.
void VatFileBuild::Discard(const std::string& label, const std::string& missing) {
  ++discarded_;
  Show(lib_, "*Ditta " + label + " manca " + std::string(text::TrimRight(missing)), kMissingPause);
  Show(lib_, "*Ditta " + label + " scartata", 0);
}

// True means go on, also for an entry that was skipped or discarded; false ends the whole build.
bool VatFileBuild::Company(int entry) {
  state_[FieldSelector] = directory::kEntry;
  state_[DescColumn] = static_cast<std::int16_t>(entry);
  CompanyDirectory(lib_.ProgramModule<CompanyDirectoryState>(), lib_, state_, text_);
  const std::int16_t block = state_[FieldSelector];
  const Taken where{state_[DescTable], state_[DescRecord]};
  const std::string record = text_[DirectoryRecord];
  const std::string code = text_[DirectoryCode];
  const std::string name = text_[DirectoryName];
  if (code.empty() && text::AllBlank(name)) return true;
  ++counted_;
  const char status = FieldOf(record, statusColumn_, 1)[0];
  if (status != kReady && !(rebuild_ && status == kSent)) return true;

  const int activity = std::max(1, static_cast<int>(ReadDecimal(FieldOf(record, kActivityColumn, 1))));
  const std::string label(text::TrimRight(CompanyLabel(code, name)));
  Show(lib_, "Ditta " + label, 0);
  if (KeyCodeOf(PauseForKey(lib_, kCompanyPause)) == keycode::kEsc) return Fail(std::string(kInterrupted));
  // Set before the writer runs, since its archive reads go through this same state.
  state_[CurrentActivity] = block;
  lib_.shared.CurrentCompany = block;

  std::vector<telematic::LayoutLine> lines;
  if (!ReadLayout(lines)) return false;
  telematic::CompanyInput input;
  input.archiveRecord = [this](int table, int row) { return ArchiveRecord(table, row); };
  input.filer = text_[EditedFilerRecord];
  // A code that is not six characters long gives way to the first six of the name.
  input.stamp = stamp_ + (code.size() == static_cast<std::size_t>(kAccountingCodeLength) ? code : FieldOf(name, 1, 6));
  input.activity = activity;
  const telematic::CompanyOutcome outcome = writer_->Company(lines, input);
  if (outcome.failed) return Fail(readError_.empty() ? "*File telematico " + name_ + " non accessibile" : readError_);
  if (outcome.discarded) {
    Discard(label, outcome.missing);
  } else if (outcome.wrote) {
    // Places are collected here and marked later, so a build that fails further on leaves the
    // statuses in the archive untouched.
    taken_.push_back(where);
  }
  return true;
}

bool VatFileBuild::Companies() {
  // The list as the archive holds it now, not as an earlier reader kept it.
  state_[FieldSelector] = directory::kRelease;
  CompanyDirectory(lib_.ProgramModule<CompanyDirectoryState>(), lib_, state_, text_);
  for (int entry = 1; entry <= lib_.shared.CompanyCount; ++entry) {
    if (EscPressed(lib_)) return Fail(std::string(kInterrupted));
    if (!Company(entry)) return false;
  }
  // Finish comes after the last company and before the test for data. A file without company data
  // counts as failed, and Run deletes it.
  if (!writer_->Finish()) return Fail("*File telematico " + name_ + " non accessibile");
  if (!writer_->companyDataWritten())
    return Fail(counted_ == 0 ? "*Nessuna ditta in archivio" : "*Nessuna ditta pronta per la trasmissione");
  return true;
}

// ESC cancels just when companies were discarded, the case in which the window offers it;
// otherwise it goes on like another key.
void VatFileBuild::Summary(bool& cancelled) {
  SharedBlock& shared = lib_.shared;
  const int written = writer_->companiesWritten();
  shared.MessageText = std::string(state_[MonoFlag] != 0 ? "09M" : "09C") + std::string(kSummaryWindow);
  ShowMessage(lib_);
  // Gives the column where a number must start in order to end at kCountEnd: 125 has three digits
  // and starts at 73.
  const auto rightTo = [](int number) { return static_cast<int>(kCountEnd - std::to_string(number).size() + 1); };
  PrintInColors(lib_, kNameRow, kNameColumn, name_, kNameForeground, kBlack);
  PrintInColors(lib_, kCountRow, rightTo(written), std::to_string(written), kNameForeground, kBlack);
  if (discarded_ > 0) {
    PrintInColors(lib_, kDiscardRow, kDiscardColumn, kDiscardLine, kDiscardForeground, kBlack);
    PrintInColors(lib_, kDiscardRow, rightTo(discarded_), std::to_string(discarded_), kDiscardForeground, kBlack);
    PrintInColors(lib_, kEscRow, kEscColumn, "ESC=rinuncia", kEscForeground, kEscBackground);
  }
  const std::string key = WaitForAnyKey(lib_);
  cancelled = discarded_ > 0 && KeyCodeOf(key) == keycode::kEsc;
}

void VatFileBuild::Mark() {
  for (const Taken& t : taken_) {
    // Reading the record again puts the new status on its present contents, and also sets the
    // table and row for the write below. A record that cannot be read is passed over.
    if (!ArchiveRecord(t.table, t.row)) continue;
    std::string& record = text_[RecordText];
    record.resize(kArchiveRecordLength, ' ');
    record[static_cast<std::size_t>(statusColumn_ - 1)] = kSent;
    WriteArchiveRecord(lib_, state_, text_);
  }
  state_[PopupState] = kMarksShown;
}

void VatFileBuild::Run() {
  FileTable& files = lib_.platform.files;
  bool built = Prepare();
  // Remembers that there is a work file even if Companies then fails.
  const bool opened = built;
  if (built) built = Companies();
  if (opened) {
    const DosError closed = files.Close(kTelematicFile);
    // The work file takes the final name after a good build and a good close; until then an
    // earlier file of that name stays as it was.
    if (built && (closed != DosError::None || files.Replace(work_, file_) != DosError::None))
      built = Fail("*File telematico " + name_ + " non accessibile");
    if (!built) files.Kill(work_);
  }
  if (built) {
    bool cancelled = false;
    Summary(cancelled);
    const int written = writer_->companiesWritten();
    // A cancelled run skips Mark, so the companies keep their status, and its log line counts 0
    // written. A failed build adds no log line.
    if (cancelled) {
      Show(lib_, std::string(kCancelled), kCancelPause);
      lib_.shared.MessageText = kCancelled;
    } else {
      Mark();
      lib_.shared.MessageText = discarded_ > 0 ? "File preparato: " + std::to_string(written) + " ditte, " +
                                                     std::to_string(discarded_) + " scartate"
                                               : "File telematico preparato: " + std::to_string(written) + " ditte";
    }
    AppendRegisterLogLine(lib_, naming_, RegisterLogLine(name_, logTime_, cancelled ? 0 : written, discarded_));
  }
  files.Close(kRegisterFile);
  files.Close(kLayoutTableFile);
  // Done after failures too. Releasing the directory here keeps a list read before Mark from being
  // used afterwards.
  state_[FieldSelector] = directory::kRelease;
  CompanyDirectory(lib_.ProgramModule<CompanyDirectoryState>(), lib_, state_, text_);
}

void BuildVatTelematicFile(Library& lib, FormState& state, FormText& text) {
  // The record routines' arguments are the caller's.
  const std::int16_t fileNo = state[RecordFileNo], type = state[RecordTypeArg], row = state[RecordNoArg];
  const std::int16_t perEntry = state[RecordsPerEntry], result = state[RoutineResult];
  const std::string recordText = text[RecordText];
  state[RecordsPerEntry] = 0;
  lib.shared.MessageText.clear();
  VatFileBuild(lib, state, text).Run();
  state[RecordFileNo] = fileNo;
  state[RecordTypeArg] = type;
  state[RecordNoArg] = row;
  state[RecordsPerEntry] = perEntry;
  state[RoutineResult] = result;
  text[RecordText] = recordText;
  state[FieldError] = kMessageStays;
  state[FieldKey] = kPagesLeft;
  state[FilerPageMark] = 0;
  // Company leaves the block of the last company it took here.
  state[CurrentActivity] = 0;
  lib.shared.MessageWidth = 0;
  lib.shared.ActivityFlag = 0;
}

}  // namespace kevul
