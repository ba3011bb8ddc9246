// PrepareFormData: the D item of a map row, through the map index and the
// map file.
#include "print/formdata.h"

#include <cmath>
#include <cstring>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/mapfile.h"
#include "common/engine/mapitem.h"
#include "common/engine/viewline.h"
#include "common/frame/library.h"
#include "common/frame/program.h"
#include "common/screen/message.h"
#include "common/screen/wait.h"
#include "print/places.h"
#include "print/printjob.h"
#include "print/printprogram.h"

namespace kevul {

namespace {

// Finds the D item of a map row and spreads its digits over the RowItem places. MapRow selects the
// service: either a special value (return to the layout, forget the cache, locate a form) or a row
// of the map given by PrintForm and PrintFormPage. The positions of the maps are loaded once per
// map set, and the rows of the last map read stay cached. One line reader serves both the map file
// and the layout, so after reading a map the code returns to the layout at the position in
// ResumeHigh and ResumeLow, which the caller must have set.
constexpr std::size_t kRowDigits = 20;
constexpr std::size_t kIndexEntryBytes = 8;
constexpr int kPartsPerForm = 100;
constexpr int kPositionSplit = 1000;
constexpr int kIndexFileColumn = kFirstItemColumn + 5;  // after "F", the file digit and its record length
constexpr int kSecondMapSetFrom = 6;

FormDataCache& Cache(PrintProgram& p) { return p.lib.ProgramModule<FormDataCache>(); }

bool IsItemLine(const std::string& line, char letter) {
  return line.size() >= static_cast<std::size_t>(kFirstItemColumn) && line[kFirstItemColumn - 1] == letter;
}

int Digits(std::string_view s) {
  // A character that is not a digit counts as 0 and keeps its place: "1 2" gives 102.
  int v = 0;
  for (char c : s) v = v * 10 + (text::IsDigit(c) ? c - '0' : 0);
  return v;
}

void Show(Library& lib, std::string text) {
  lib.shared.MessageText = std::move(text);
  ShowMessage(lib);
}

// The map index named by the map file's F line, in ProgramDir; empty when
// the header names none.
std::string IndexName(PrintProgram& p) {
  StartReading(p, kMapFileNumber, 1);
  std::string line;
  double position = 0;
  while (NextLine(p, line, position)) {
    // The header ends at the first M line, so an F line after it is not considered.
    if (IsItemLine(line, 'M')) break;
    if (IsItemLine(line, 'F') && line.size() > static_cast<std::size_t>(kFirstItemColumn) &&
        line[kFirstItemColumn] == '0' + kMapFileNumber) {
      const std::string name(text::Trim(text::Mid(line, kIndexFileColumn + 1)));
      if (!name.empty()) return name;
    }
  }
  return {};
}

// The index's entries; read from the map file when the index is missing
// or holds no entry.
std::vector<MapIndexEntry> IndexEntries(PrintProgram& p) {
  Library& lib = p.lib;
  FileTable& files = lib.platform.files;
  std::vector<MapIndexEntry> out;
  const std::string name = IndexName(p);
  if (!name.empty()) {
    const int number = files.FreeNumber();
    if (number != 0 && files.Open(number, lib.shared.ProgramDir + name,
                                  {FileMode::Binary, Access::Read, Share::DenyNone, static_cast<int>(kIndexEntryBytes)}) ==
                           DosError::None) {
      std::string bytes;
      files.ReadBytes(number, 1, bytes, static_cast<std::size_t>(files.Lof(number)));
      files.Close(number);
      // Each entry is an 8-byte double; an incomplete one at the end is ignored, so 20 bytes give
      // two entries.
      for (std::size_t at = 0; at + kIndexEntryBytes <= bytes.size(); at += kIndexEntryBytes) {
        double entry = 0;
        std::memcpy(&entry, bytes.data() + at, kIndexEntryBytes);
        const MapIndexEntry e = MapIndexEntry::Decode(entry);
        if (e.linePosition > 0) out.push_back(e);
      }
    }
  }
  // The slow way: the whole map file is read, and each M line gives the entry the index would have
  // held.
  if (out.empty()) {
    StartReading(p, kMapFileNumber, 1);
    std::string line;
    double position = 0;
    while (NextLine(p, line, position))
      if (IsItemLine(line, 'M')) out.push_back(MapIndexEntry::OfMLine(line, position));
  }
  return out;
}

// 5 gives set 2, 6 and above set 1, and 0 to 4 set 0.
int SetOf(int mapSet) { return mapSet == mapset::kAccounting ? 2 : mapSet >= kSecondMapSetFrom ? 1 : 0; }

void LoadSet(PrintProgram& p, FormDataCache::MapSet& set) {
  FormState& s = p.state;
  if (s[PreparationShown] == 0) {
    Show(p.lib, "Preparazione dati. Attendere...");
    s[PreparationShown] = 1;
  }
  set = {};
  // Set before the entries are read, so a set that turns out empty is not loaded again until it is
  // forgotten.
  set.loaded = true;
  for (const MapIndexEntry& e : IndexEntries(p)) {
    set.maps.emplace(e.mapNumber, e.linePosition);
    const int form = e.mapNumber / kPartsPerForm, part = e.mapNumber % kPartsPerForm;
    // Map 2301 is form 23, part 1, and can become the form's first map; 2302 is found only through
    // maps. The first entry wins, and 0 stays the sign of a form without a map.
    if (form >= 0 && form < formdata::kForms && part <= 1 && set.firstMap[static_cast<std::size_t>(form)] == 0)
      set.firstMap[static_cast<std::size_t>(form)] = e.linePosition;
  }
}

// The D items of the map (form * 100 + part).
void ReadRows(PrintProgram& p, const FormDataCache::MapSet& set, int map, std::map<int, std::string>& rows) {
  rows.clear();
  const auto found = set.maps.find(map);
  if (found == set.maps.end()) return;
  StartReading(p, kMapFileNumber, found->second);
  std::string line;
  double position = 0;
  bool first = true;
  while (NextLine(p, line, position)) {
    // The map's own M line is the first one read and may carry items too; the next M line belongs
    // to another map.
    if (!first && IsItemLine(line, 'M')) break;
    first = false;
    CutComment(line);
    CollectRowItems(line, rows);
  }
}

void BackToLayout(PrintProgram& p) { StartReading(p, kLayoutFileNumber, ResumeAt(p)); }

}  // namespace

void CollectRowItems(std::string line, std::map<int, std::string>& rows) {
  if (line.size() < static_cast<std::size_t>(kFirstItemColumn)) return;
  ExpandRepeatItems(line);
  for (std::size_t i = kFirstItemColumn - 1; i < line.size(); ++i) {
    if (line[i] != 'D') continue;
    std::size_t end = i + 1;
    while (end < line.size() && end - i <= kRowDigits && text::IsDigit(line[end])) ++end;
    // An item needs 20 digits after the D; a shorter run is skipped. The first two digits are the
    // row, so "D07..." is stored under 7, and a later item for the same row replaces the earlier
    // one.
    if (end - i - 1 < kRowDigits) continue;
    std::string digits = line.substr(i + 1, kRowDigits);
    rows[Digits(std::string_view(digits).substr(0, 2))] = std::move(digits);
    i = end - 1;
  }
}

void PrepareFormData(PrintProgram& p) {
  FormState& s = p.state;
  FormDataCache& cache = Cache(p);
  const int row = s[MapRow];
  if (row == formdata::kBackToLayout) {
    BackToLayout(p);
    return;
  }
  if (row == formdata::kForgetFirstMaps || row == formdata::kForgetAll) {
    for (auto& set : cache.sets) set = {};
    // Forgetting the first maps drops the positions of all sets but keeps the cached rows; only
    // kForgetAll drops those too.
    if (row == formdata::kForgetAll) {
      cache.rowsOf = -1;
      cache.rows.clear();
    }
    return;
  }
  FormDataCache::MapSet& set = cache.sets[static_cast<std::size_t>(SetOf(s[MapSet]))];
  if (!set.loaded) LoadSet(p, set);
  if (row == formdata::kLocateForm) {
    const int form = s[LocateForm];
    // A form outside the table is refused before firstMap is indexed. The job is then stopped with
    // 99, which callers must test, since nothing is returned.
    if (form < 0 || form >= formdata::kForms || set.firstMap[static_cast<std::size_t>(form)] == 0) {
      Show(p.lib, s[MapSet] == mapset::kAccounting ? "*File KEVULTRA non disponibile o non valido"
                                                    : "*Stampa non disponibile");
      s[JobStop] = kJobStopped;
      WaitSeconds(p.lib, 3);
    }
    BackToLayout(p);
    return;
  }
  // Cleared first, so that a row without an item leaves zeros and not the values of the row
  // before.
  s.Clear(RowItem);
  const int map = s[PrintForm] * kPartsPerForm + s[PrintFormPage];
  // The key is form * 100 + part: form 23, part 2 is 2302. Further rows of the same map come from
  // the cache without reading the file.
  if (map != cache.rowsOf) {
    ReadRows(p, set, map, cache.rows);
    cache.rowsOf = map;
    BackToLayout(p);
  }
  const auto found = cache.rows.find(row);
  if (found == cache.rows.end()) return;
  std::size_t at = 0;
  // The width table runs alongside the digits: the character at a field's first digit is its
  // width, and blanks are passed over together with their digits. With a table starting "2 3", for
  // instance, the first place would take digits 1 and 2, the second digits 3 to 5.
  for (int place = 0; place < RowItem.Count(); ++place) {
    while (at < kRowItemWidths.size() && kRowItemWidths[at] == ' ') ++at;
    const auto width = static_cast<std::size_t>(kRowItemWidths[at] - '0');
    s[RowItem[place]] = ClampInt16(Digits(std::string_view(found->second).substr(at, width)));
    at += width;
  }
}

void StartReading(PrintProgram& p, int fileNo, double position) {
  std::int16_t file = ClampInt16(fileNo);
  // A negative position makes ReadViewLine start there instead of reading on; positions below 1
  // become 1, so 0 is passed as -1.
  double at = -std::max(position, 1.0);
  std::string none;
  ReadViewLine(p.lib, file, at, none);
}

bool NextLine(PrintProgram& p, std::string& line, double& position) {
  std::int16_t one = 1;
  position = 0;
  ReadViewLine(p.lib, one, position, line);
  // False only for a line that is just the end-of-file mark; an empty line is still a line.
  return !(line.size() == 1 && line[0] == kEndOfFileMark);
}

double AfterCurrentLine(const PrintProgram& p) {
  const LineReaderState& r = *p.lib.lineReader;
  return static_cast<double>(r.position + (r.hasCurrent ? r.currentSpan : 0));
}

double ResumeAt(const PrintProgram& p) {
  return static_cast<double>(p.state[ResumeHigh]) * kPositionSplit + p.state[ResumeLow];
}

void KeepResume(PrintProgram& p, double position) {
  const auto whole = static_cast<long long>(position);
  // A FormState place holds 16 bits, so the position is split: 123456 is kept as 123 and 456, and
  // ResumeAt joins them again. The largest position that fits is 32767999.
  p.state[ResumeHigh] = ClampInt16(whole / kPositionSplit);
  p.state[ResumeLow] = ClampInt16(whole % kPositionSplit);
}

}  // namespace kevul
