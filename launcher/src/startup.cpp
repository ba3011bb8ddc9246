/*
 * Brings the shared block and the suite's files into the state the forms program starts from, in a
 * fixed order. The folder comes first because the paths are built on it, then the map file, then
 * the archive with its record bound to the shared block, and then the index, which is read through
 * that record. A failure in one of these steps leaves through Refuse before the later fields are
 * set. Files found open are kept, so the same path serves a first start and a return from another
 * program.
 */
#include "startup.h"

#include <string_view>

#include "common/base/colors.h"
#include "common/base/textutil.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"

namespace kevul::launcher {

namespace {

constexpr std::size_t kParameterRecordLength = 80;
constexpr int kParameterRecords = 2;
constexpr char kIndexMark = 'X';
constexpr std::size_t kTableColumn = 9;  // columns 9-10
constexpr int kLastListTable = 9;
constexpr int kMonochromeMode = 7;

// The records the archive index is read from: from record 1 while column 1
// is "X" and the table is at most 09, and the record after them.
std::string IndexedRecords(FileTable& files, const SharedBlock& shared) {
  std::string out;
  for (std::int64_t record = 1; files.Get(kArchiveFileNumber, record) == DosError::None; ++record) {
    // Get delivers into this field because StartProgram has bound it to the archive's file number;
    // without the binding the loop would see no new data.
    const std::string_view r = shared.ArchiveRecord;
    if (r.size() < kArchiveRecordLength) break;
    out.append(r.substr(0, kArchiveRecordLength));
    // The test follows the append, so the record that ends the run is kept too: an "X" record with
    // table 09 goes on, one with table 10 is added and stops the loop.
    if (r[0] != kIndexMark || text::TwoDigitValue(r, kTableColumn - 1) > kLastListTable) break;
  }
  return out;
}

std::string ParameterRecord(FileTable& files, const std::string& folder) {
  // The result is 160 characters whether or not the file can be opened; a file of 100 bytes leaves
  // the last 60 blank.
  std::string record(kParameterRecordLength * kParameterRecords, ' ');
  const int n = files.FreeNumber();
  if (files.Open(n, folder + kParameterFileName, {FileMode::Binary, Access::Read, Share::DenyNone, 1}) != DosError::None)
    return record;
  std::string bytes;
  files.ReadBytes(n, 0, bytes, record.size());
  files.Close(n);
  record.replace(0, bytes.size(), bytes);
  return record;
}

ProgramOutcome Refuse(Platform& platform, const std::string& text) {
  ShowChainFailure(platform, text);
  return ProgramOutcome::End(1);
}

}  // namespace

ProgramOutcome StartProgram(Platform& platform, SharedBlock& shared, const StartOptions& options) {
  FileTable& files = platform.files;
  const bool fresh = shared.CurrentProgram == 0;
  std::string folder = platform.dos.CurrentFolderText();
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  shared.ProgramDir = shared.DataDir = folder;
  if (!files.IsOpen(kMapFileNumber) &&
      files.Open(kMapFileNumber, folder + kMapFileName, {FileMode::Binary, Access::Read, Share::DenyNone, 1}) !=
          DosError::None)
    return Refuse(platform, "*File " + folder + kMapFileName + " non trovato");
  if (!files.IsOpen(kArchiveFileNumber)) {
    if (files.Open(kArchiveFileNumber, folder + kArchiveFileName,
                   {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}) != DosError::None)
      return Refuse(platform, "*File " + folder + kArchiveFileName + " non trovato");
    files.BindRecord(kArchiveFileNumber, &shared.ArchiveRecord);
  }
  ArchiveIndex index;
  if (!ReadArchiveIndex(IndexedRecords(files, shared), index))
    return Refuse(platform, "*Archivio " + folder + kArchiveFileName + " senza indice");
  UseArchiveIndex(shared, index);
  shared.UserNumber = options.userNumber;
  shared.MonoDisplay = VideoMode(platform) == kMonochromeMode ? -1 : 0;
  shared.KeepScreenOnce = 0;
  std::uint8_t attributes = 0;
  // Only the success of the call matters, as a test that the file exists; the attributes are not
  // used.
  shared.AccountingLink = files.GetAttributes(folder + kAccountingCodes, attributes) == DosError::None ? -1 : 0;
  // On a return from another program the block's parameters are kept, so changes made there are
  // not overwritten from the file.
  if (fresh || shared.ParameterRecord.empty()) shared.ParameterRecord = ParameterRecord(files, folder);
  return ProgramOutcome::ChainTo(folder + "KEVUL1");
}

ProgramOutcome EndProgram(Platform& platform, SharedBlock&) {
  platform.files.CloseAll();
  platform.screen.SetColor(7, 0);
  platform.screen.Clear();
  platform.Present();
  return ProgramOutcome::End(0);
}

}  // namespace kevul::launcher
