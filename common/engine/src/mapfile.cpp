// The map file and its index.
#include "common/engine/mapfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/formengine.h"
#include "common/engine/mapitem.h"
#include "common/engine/packedcodes.h"
#include "common/engine/viewline.h"
#include "common/frame/library.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"

namespace kevul {

namespace {

constexpr std::size_t kItems = kFirstItemColumn - 1;  // index of column 81
constexpr int kEntryBytes = 8;
constexpr int kMaxIndexCount = 32767;
// Lines read beyond a map's 25 only to find the items they continue.
constexpr std::size_t kMaxRawLines = 2 * kMaxMapLines;

bool IsMLine(const std::string& line) { return line.size() > kItems && line[kItems] == 'M'; }
bool InItem(char c) { return (c >= '0' && c <= '9') || c == '-'; }

std::string TrimRight(const std::string& s) { return std::string(text::TrimRight(s)); }

// The reader on the map file at a byte position, with no current line.
void StartReader(FormEngine& e, double position) {
  std::int16_t file = ClampInt16(e.map.fileNo);
  double at = -std::max(position, 1.0);
  std::string none;
  ReadViewLine(e.lib, file, at, none);
}

// The next line of the map file, comment cut; false at the end.
bool NextLine(FormEngine& e, std::string& line, double& position) {
  std::int16_t one = 1;
  position = 0;
  ReadViewLine(e.lib, one, position, line);
  if (line.size() == 1 && line[0] == kEndOfFileMark) return false;
  CutComment(line);
  return true;
}

void Show(Library& lib, std::string text) {
  lib.shared.MessageText = std::move(text);
  ShowMessage(lib);
}

double SaneEntry(double entry) { return std::isfinite(entry) && entry >= 0 && entry < 1e13 ? entry : 0; }

// An F header line: data file d with its record length and name.
void DeclareFile(FormEngine& e, const std::string& line) {
  const char digit = line.size() > kItems + 1 ? line[kItems + 1] : ' ';
  if (digit < '1' || digit > '9') return;  // a damaged F line declares nothing
  const int d = digit - '0';
  const std::string lengthText = line.size() > kItems + 2 ? line.substr(kItems + 2, 4) : std::string();
  const int length = static_cast<int>(std::clamp(ReadDecimal(lengthText), -32767.0, 32767.0));
  const std::string name = line.size() > kItems + 6 ? TrimRight(line.substr(kItems + 6)) : std::string();
  FormState& s = e.state;
  if (d == e.map.fileNo) {
    e.map.indexName = name;
    return;
  }
  if (name.empty()) {
    s[FileRecordLength(d)] = ClampInt16(-length);
    return;
  }
  FileTable& files = e.lib.platform.files;
  const unsigned bit = 1u << d;
  if (e.map.openedFiles & bit) files.Close(d);  // the header is read again
  e.map.openedFiles &= ~bit;
  s[FileRecordLength(d)] = 0;
  DosError err = DosError::FileAlreadyOpen;
  if (!files.IsOpen(d))
    err = length < 1 ? DosError::BadFileMode
                     : files.Open(d, name, {FileMode::Random, Access::Default, Share::Compatibility, length});
  if (err != DosError::None) {
    Show(e.lib, err == DosError::FileNotFound || err == DosError::PathNotFound ? "*File " + name + " non trovato"
                                                                               : "*Impossibile accedere a " + name);
    return;
  }
  files.BindRecord(d, &e.text[FileBuffers(d)]);
  e.map.openedFiles |= bit;
  s[FileRecordLength(d)] = ClampInt16(length);
}

// A C or R header line: every item of it, at the file level.
void DecodeHeaderItems(FormEngine& e, const std::string& line) {
  FormState& s = e.state;
  e.text[ParseKey] = "*";
  e.text[ParseText] = line;
  s[ItemScanPos] = kFirstItemColumn;
  while (s[ItemScanPos] != 0) {
    s[TemplateBase] = kHeaderTemplateBase;
    s[ParseMode] = kParseDecode;
    ParseMapItem(s, e.text);
    if (s[ItemFound] == 0) break;
  }
}

void PutEntry(std::string& record, double entry) {
  record.assign(kEntryBytes, '\0');
  std::memcpy(record.data(), &entry, kEntryBytes);
}

double GetEntry(const std::string& record) {
  double entry = 0;
  if (record.size() >= kEntryBytes) std::memcpy(&entry, record.data(), kEntryBytes);
  return SaneEntry(entry);
}

// Writes one entry for each map of the map file into the index file open
// as `number`, for this program alone; the line reader is put back after.
void RebuildIndex(FormEngine& e, int number) {
  FileTable& files = e.lib.platform.files;
  Show(e.lib, "Riorganizzazione indici in corso. Attendere...");
  files.Close(number);
  files.Kill(e.map.indexName);
  if (files.Open(number, e.map.indexName, {FileMode::Random, Access::ReadWrite, Share::DenyReadWrite, kEntryBytes}) ==
      DosError::None) {
    const LineReaderState reader = *e.lib.lineReader;
    std::string record;
    files.BindRecord(number, &record);
    std::int64_t k = 0;
    if (e.map.firstMapPosition > 0) {
      StartReader(e, e.map.firstMapPosition);
      std::string line;
      double position = 0;
      while (NextLine(e, line, position) && k < kMaxIndexCount)
        if (IsMLine(line)) {
          PutEntry(record, MapIndexEntry::OfMLine(line, position).Code());
          if (files.Put(number, ++k) != DosError::None) break;
        }
    }
    *e.lib.lineReader = reader;
  } else {
    // Another operator is rebuilding it: the maps are found by reading.
    files.Open(number, e.map.indexName, {FileMode::Random, Access::Read, Share::DenyNone, kEntryBytes});
  }
  Show(e.lib, "@");
}

// Appends the next map after the last indexed one, read from the map file;
// false at the end of the file.
bool ExtendIndex(FormEngine& e) {
  FormState& s = e.state;
  const int count = s[IndexCount];
  if (count >= kMaxIndexCount) return false;
  double from = e.map.firstMapPosition;
  if (count > 0) from = MapIndexEntry::Decode(e.map.index[static_cast<std::size_t>(count)]).linePosition;
  if (from <= 0) return false;
  StartReader(e, from);
  std::string line;
  double position = 0;
  bool skip = count > 0;  // the last indexed map's own M line
  while (NextLine(e, line, position)) {
    if (!IsMLine(line)) continue;
    if (skip) {
      skip = false;
      continue;
    }
    if (e.map.index.size() < static_cast<std::size_t>(count) + 2) e.map.index.resize(static_cast<std::size_t>(count) + 2);
    e.map.index[static_cast<std::size_t>(count) + 1] = MapIndexEntry::OfMLine(line, position).Code();
    s[IndexCount] = ClampInt16(count + 1);
    return true;
  }
  return false;
}

std::optional<FoundMap> At(const FormEngine& e, int i) {
  const MapIndexEntry entry = MapIndexEntry::Decode(e.map.index[static_cast<std::size_t>(i)]);
  return FoundMap{i, entry.mapNumber, entry.linePosition};
}

// Removes from a continuation line the items it gave to the line before:
// up to and including its first ";" and the blanks after it (all of them
// when it has no ";").
void StripJoinedItems(std::string& line) {
  if (line.size() <= kItems) return;
  const std::size_t semi = line.find(';', kItems);
  if (semi == std::string::npos) {
    line.resize(kItems);
    return;
  }
  std::size_t k = semi + 1;
  while (k < line.size() && line[k] == ' ') ++k;
  line.erase(kItems, k - kItems);
}

bool ItemsEndWithComma(const std::string& line) {
  if (line.size() <= kItems) return false;
  const std::size_t last = line.find_last_not_of(' ');
  return last != std::string::npos && last >= kItems && line[last] == ',';
}

// Grows a number of the item text at [at, at + width) by step, kept at its
// width with leading zeros; false when it is no number or no longer fits.
bool Grow(std::string& item, std::size_t at, std::size_t width, int step) {
  if (step == 0 || item.size() < at + width) return true;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (item[i] < '0' || item[i] > '9') return false;
    value = value * 10 + (item[i] - '0');
  }
  value += step;
  int limit = 1;
  for (std::size_t i = 0; i < width; ++i) limit *= 10;
  if (value < 0 || value >= limit) return false;
  for (std::size_t i = at + width; i-- > at; value /= 10) item[i] = static_cast<char>('0' + value % 10);
  return true;
}

int DigitsAt(const std::string& s, std::size_t at, std::size_t width) {
  return at < s.size() ? static_cast<int>(ReadDecimal(s.substr(at, width))) : 0;
}

}  // namespace

MapIndexEntry MapIndexEntry::Decode(double entry) {
  entry = SaneEntry(entry);
  const double key = std::floor(entry / kEntryPositionScale);
  MapIndexEntry out;
  out.mapNumber = static_cast<int>(std::floor(entry / (kEntryPositionScale * kKindFactor)));
  out.kind = static_cast<int>(key) - out.mapNumber * kKindFactor;
  out.linePosition = entry - key * kEntryPositionScale;
  return out;
}

double MapIndexEntry::Code() const {
  return static_cast<double>(mapNumber * kKindFactor + kind) * kEntryPositionScale + linePosition;
}

MapIndexEntry MapIndexEntry::OfMLine(const std::string& mLine, double position) {
  int key = 0;
  for (std::size_t i = kItems + 1; i <= kItems + 5; ++i) {
    const char c = i < mLine.size() ? mLine[i] : '0';
    key = key * 10 + (text::IsDigit(c) ? c - '0' : 0);
  }
  return {key / kKindFactor, key % kKindFactor, position};
}

int MapIndexEntry::Form() const { return MapNumberCode::Decode(mapNumber).form; }

void CutComment(std::string& line) {
  const std::size_t at = line.find('\'', kItems);
  if (at != std::string::npos) line.resize(at);
}

void ExpandRepeatItems(std::string& line) {
  std::size_t from = kItems;
  for (;;) {
    const std::size_t e = line.find('E', from);
    if (e == std::string::npos) return;
    std::size_t end = e + 1;
    while (end < line.size() && end - e <= 6 && InItem(line[end])) ++end;
    const std::string digits = line.substr(e + 1, end - e - 1);
    const std::string rest = line.substr(end);
    // The D item it repeats: before it, with no separator between.
    std::size_t d = std::string::npos;
    for (std::size_t i = e; i-- > kItems;) {
      if (line[i] == ',' || line[i] == ';') break;
      if (line[i] == 'D') {
        d = i;
        break;
      }
    }
    std::string out = line.substr(0, e);
    if (d != std::string::npos) {
      out = TrimRight(out);
      std::string copy = TrimRight(line.substr(d, e - d));
      const int count = DigitsAt(digits, 0, 2);
      const int fieldStep = DigitsAt(digits, 2, 1), columnStep = DigitsAt(digits, 3, 1);
      const int recordStep = DigitsAt(digits, 4, 1), positionStep = DigitsAt(digits, 5, 1);
      for (int k = 1; k < count; ++k) {
        // Copies past the last column the decoder reads would never be found.
        if (out.size() + 1 + copy.size() > static_cast<std::size_t>(kLastItemColumn)) break;
        if (!Grow(copy, 1, 2, fieldStep) || !Grow(copy, 3, 2, columnStep) || !Grow(copy, 13, 3, recordStep) ||
            !Grow(copy, 16, 3, positionStep))
          break;
        out += ',';
        out += copy;
      }
    }
    from = out.size();
    line = out + rest;
  }
}

void ReadMapHeader(FormEngine& e, int fileNo) {
  MapFileState& map = e.map;
  map.fileNo = fileNo;
  map.indexName.clear();
  map.indexBound = kDefaultIndexBound;
  map.firstMapPosition = 0;
  map.headerRead = true;
  StartReader(e, 1);
  std::string line;
  double position = 0;
  while (NextLine(e, line, position)) {
    if (line.size() <= kItems) continue;
    switch (line[kItems]) {
      case 'M':
        map.firstMapPosition = position;
        StartReader(e, position);
        return;
      case 'A': {
        const double bound = ReadDecimal(line.substr(kItems + 1));
        map.indexBound = bound >= 1 ? static_cast<int>(std::min(bound, 32767.0)) : kDefaultIndexBound;
        break;
      }
      case 'F': DeclareFile(e, line); break;
      case 'C': case 'R': DecodeHeaderItems(e, line); break;
      default: break;
    }
  }
}

void LoadMapIndex(FormEngine& e) {
  if (e.map.indexName.empty()) return;
  FileTable& files = e.lib.platform.files;
  const int number = files.FreeNumber();
  if (number == 0) return;
  if (files.Open(number, e.map.indexName, {FileMode::Random, Access::Default, Share::DenyNone, kEntryBytes}) !=
      DosError::None)
    return;  // no index this time: maps are found by reading the map file
  if (files.Lof(number) < kEntryBytes) RebuildIndex(e, number);
  const std::int64_t records = std::min<std::int64_t>(files.Lof(number) / kEntryBytes, kMaxIndexCount);
  std::string record;
  files.BindRecord(number, &record);
  e.map.index.assign(static_cast<std::size_t>(std::max<std::int64_t>(records, e.map.indexBound) + 1), 0.0);
  std::int64_t k = 0;
  while (k < records && files.Get(number, k + 1) == DosError::None) {
    ++k;
    e.map.index[static_cast<std::size_t>(k)] = GetEntry(record);
  }
  e.state[IndexCount] = ClampInt16(k);
  files.Close(number);
}

std::optional<FoundMap> FindMap(FormEngine& e, bool byPosition) {
  FormState& s = e.state;
  // IndexCount is a place the routines can write: it never reaches past
  // the entries held.
  const int held = static_cast<int>(std::max<std::size_t>(e.map.index.size(), 1) - 1);
  s[IndexCount] = ClampInt16(std::clamp(static_cast<int>(s[IndexCount]), 0, held));
  if (s[IndexCount] == 0 && !ExtendIndex(e)) return std::nullopt;
  const auto numberAt = [&](int i) { return MapIndexEntry::Decode(e.map.index[static_cast<std::size_t>(i)]).mapNumber; };
  const int target = s[TargetMap];
  const int part = MapNumberCode::Decode(target).part;
  // A number ending in 00 or 99 that the search passes or does not reach
  // by the end of the file is the last map before.
  const bool lastBefore = part == MapNumberCode::kFirstPart || part == MapNumberCode::kLastPart;
  if (byPosition || s[TargetMapPos] != s[MapPos]) {
    const int want = s[TargetMapPos];
    if (want < 1) return std::nullopt;
    while (s[IndexCount] < want)
      if (!ExtendIndex(e)) return lastBefore ? At(e, s[IndexCount]) : std::nullopt;
    return At(e, want);
  }
  int last = 0;  // the last map met below the target
  int i = std::clamp(static_cast<int>(s[MapPos]), 1, static_cast<int>(s[IndexCount]));
  if (numberAt(i) <= target) {
    for (;; ++i) {
      if (i > s[IndexCount] && !ExtendIndex(e)) break;
      const int n = numberAt(i);
      if (n == target) return At(e, i);
      if (n > target) break;
      last = i;
    }
  } else {
    for (; i >= 1; --i) {
      const int n = numberAt(i);
      if (n == target) return At(e, i);
      if (n < target) {
        last = i;
        break;
      }
    }
  }
  if (last != 0 && lastBefore) return At(e, last);
  return std::nullopt;
}

FoundMap FirstMapOfForm(const FormEngine& e, int indexPos) {
  const int held = static_cast<int>(std::max<std::size_t>(e.map.index.size(), 1) - 1);
  if (held < 1) return {};
  int i = std::clamp(indexPos, 1, held);
  const auto entry = [&](int k) { return MapIndexEntry::Decode(e.map.index[static_cast<std::size_t>(k)]); };
  const int form = entry(i).Form();
  while (i > 1 && entry(i - 1).Form() == form) --i;
  return {i, entry(i).mapNumber, entry(i).linePosition};
}

std::string ReadMapLineAt(FormEngine& e, double linePosition) {
  StartReader(e, linePosition);
  std::string line;
  double position = 0;
  return NextLine(e, line, position) ? line : std::string();
}

std::vector<std::string> ReadMapLines(FormEngine& e, double linePosition) {
  std::vector<std::string> raw;
  StartReader(e, linePosition);
  std::string line;
  double position = 0;
  while (raw.size() < kMaxRawLines && NextLine(e, line, position)) {
    if (!raw.empty() && IsMLine(line)) break;
    raw.push_back(line);
  }
  std::vector<bool> joined(raw.size(), false);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < raw.size() && lines.size() < static_cast<std::size_t>(kMaxMapLines); ++i) {
    std::string l = raw[i];
    if (joined[i]) StripJoinedItems(l);
    if (ItemsEndWithComma(l)) {
      l = TrimRight(l);
      for (std::size_t j = i + 1; j < raw.size(); ++j) {
        joined[j] = true;
        const std::string items = raw[j].size() > kItems ? raw[j].substr(kItems) : std::string();
        const std::size_t semi = items.find(';');
        l += semi == std::string::npos ? items : items.substr(0, semi + 1);
        if (semi != std::string::npos) break;
      }
    }
    ExpandRepeatItems(l);
    if (l.size() > static_cast<std::size_t>(kLastItemColumn)) l.resize(static_cast<std::size_t>(kLastItemColumn));
    lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace kevul
