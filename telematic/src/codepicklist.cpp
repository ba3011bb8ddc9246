/*
 * Turns the lines of a text table into fixed-length records of a random-access pick file and
 * reports their number in EntryCount. CodePickRecord decides which lines qualify and shapes them;
 * BuildCodePickList writes them on its first call and afterwards only hands out the count it kept.
 */
#include "telematic/codepicklist.h"

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/files/fileopen.h"
#include "common/screen/message.h"
#include "telematic/operationsprogram.h"

namespace kevul {

namespace {

const char* const kCodeTable = "KETAB10";
const char* const kPickList = "KETAB10.LST";
constexpr int kFromColumn = 22, kTextLength = 29, kCodeLength = 3;
constexpr char kPickMark = '-';
constexpr std::string_view kSeat = "sede ";
constexpr int kSeatColumn = 9, kSeatLetterColumn = 12;
constexpr int kLineBuffer = 2048;

}  // namespace

std::string CodePickRecord(std::string_view line) {
  if (line.empty() || static_cast<unsigned char>(line[0]) <= ' ') return {};
  if (line.size() < kFromColumn || line[kFromColumn - 1] != kPickMark) return {};
  std::string record = text::LeftIn(line.substr(kFromColumn - 1), kTextLength);
  // Columns 9 to 13 holding "sede " become "sedi ", since column 12 is the last letter of the
  // word.
  if (text::FieldOf(record, kSeatColumn, static_cast<int>(kSeat.size())) == kSeat)
    record[kSeatLetterColumn - 1] = 'i';
  // The code moves from the front of the line to columns 30 to 32, behind the 29 of text.
  return record + text::LeftIn(line.substr(0, kCodeLength), kCodeLength);
}

void BuildCodePickList(OperationsProgram& p, FormState& s, FormText& t) {
  Library& lib = p.lib;
  CodePickListState& list = lib.ProgramModule<CodePickListState>();
  if (!list.built) {
    // Set before the files are tried, so a failed build is not repeated and later calls report the
    // count reached.
    list.built = true;
    list.count = 0;
    FileTable& files = lib.platform.files;
    files.Close(kCodePickFile);
    files.Close(kCodeTableFile);
    // Without this, records of a longer earlier list would remain behind the new ones.
    files.Kill(kPickList);
    const DosError table = files.Open(kCodeTableFile, kCodeTable, OpenSpecOf(OpenKind::TextInput, kLineBuffer));
    const DosError pick = files.Open(kCodePickFile, kPickList, OpenSpecOf(OpenKind::RandomShared, kCodePickRecordLength));
    if (pick == DosError::None) {
      files.BindRecord(kCodePickFile, &t[FileBuffers(kCodePickFile)]);
      s[FileRecordLength(kCodePickFile)] = kCodePickRecordLength;
    }
    if (table != DosError::None) {
      lib.shared.MessageText = std::string("*File ") + kCodeTable + " non trovato";
      ShowMessage(lib);
    } else if (pick == DosError::None) {
      std::string line;
      while (!files.Eof(kCodeTableFile) && files.LineInput(kCodeTableFile, line) == DosError::None) {
        const std::string record = CodePickRecord(line);
        if (record.empty()) continue;
        t[FileBuffers(kCodePickFile)] = record;
        // The count grows only after a successful write, so it matches the records written.
        if (files.Put(kCodePickFile, list.count + 1) != DosError::None) break;
        ++list.count;
      }
    }
  }
  s[EntryCount] = static_cast<std::int16_t>(list.count);
}

}  // namespace kevul
