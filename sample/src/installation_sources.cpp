/*
 * Turns line-based UTF-8 sources into the CP437 bytes of map files, message archives, data files
 * and laser files. A source is first split into numbered lines without its "#" notes, then each
 * line is converted and laid out by the rules of its target. Faults are collected in the result
 * with file name and line number, so that one run reports many of them. The map, message and data
 * builders empty their bytes at the end if any fault was found, while the laser builder keeps
 * faults with the single file they belong to.
 */
#include "sample/installation_sources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/base/textutil.h"
#include "common/text/codetables.h"
#include "platform/cp437.h"

namespace kevul::sample {

namespace {

constexpr std::size_t kScreenColumns = 80;
constexpr std::size_t kMessageColumns = 80;
constexpr std::string_view kCrLf = "\r\n";
// Ends the screen text of a map line before column 81 (U+00A6).
constexpr std::string_view kItemsMark = "\xC2\xA6";

// The number counts notes too, so it matches the line an editor shows.
struct Line {
  int number;
  std::string text;  // UTF-8, without its line end
};

// The lines of a source that are not notes.
std::vector<Line> ContentLines(std::string_view text) {
  // An empty line is kept, since it stands for a blank record or row; only a "#" in the first
  // column makes a note.
  std::vector<Line> out;
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number;
    if (line.empty() || line[0] != '#') out.push_back({number, std::move(line)});
    // Stepping past the line feed means that a final one adds no empty line: "a\nb\n" gives two
    // lines, not three.
    at = end + 1;
  }
  return out;
}

std::string Where(const SourceFile& f, int line) { return f.name + " riga " + std::to_string(line); }

// A UTF-8 text as CP437; a character without a CP437 byte is a fault.
bool ToCp437(std::string_view utf8, std::string& out) {
  // NUL is the replacement for what has no CP437 byte, so finding one afterwards reveals the
  // failure. A NUL in the source itself is refused the same way.
  out = cp437::FromUtf8(utf8, '\0');
  return out.find('\0') == std::string::npos;
}

// "= N": the number of the next record.
bool RecordNumberLine(const std::string& line, long& number) {
  // A text that itself begins with "= " and then holds only digits cannot be written as a record;
  // it is taken as a number line.
  if (line.size() < 3 || line[0] != '=' || line[1] != ' ') return false;
  const std::string digits(text::Trim(std::string_view(line).substr(2)));
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), text::IsDigit)) return false;
  number = std::stol(digits);
  return true;
}

// Records of a fixed length, each made by `make` from a source line;
// "= N" lines place the next one.
template <typename Make>
void FixedRecords(const SourceFile& f, const std::vector<Line>& lines, std::size_t length, BuiltFile& out, Make make) {
  // The number, from 1, that the next source line will get; a faulty line does not advance it.
  long next = 1;
  for (const Line& l : lines) {
    long n = 0;
    if (RecordNumberLine(l.text, n)) {
      if (n < next) out.problems.push_back(Where(f, l.number) + ": il numero " + std::to_string(n) + " torna indietro");
      else
        out.bytes.append(static_cast<std::size_t>(n - next) * length, ' ');
      // After a step back the count stays where it was. With length 20 and next 1, "= 4" appends
      // 60 blanks, and the following line becomes record 4 at byte offset 60.
      next = std::max(next, n);
      continue;
    }
    std::string record;
    if (!ToCp437(l.text, record)) {
      out.problems.push_back(Where(f, l.number) + ": carattere non CP437");
      continue;
    }
    std::string problem;
    std::string bytes = make(record, problem);
    if (!problem.empty()) {
      out.problems.push_back(Where(f, l.number) + ": " + problem);
      continue;
    }
    out.bytes += bytes;
    ++next;
  }
}

// An overlong record is reported through `problem`, which makes FixedRecords drop the returned
// bytes.
std::string Padded(const std::string& record, std::size_t length, std::string& problem) {
  if (record.size() > length) problem = "oltre " + std::to_string(length) + " colonne";
  return text::LeftIn(record, length);
}

}  // namespace

// All maps are joined in the order given. A row is 80 columns of screen text followed directly by
// its items, so short text must be padded before items are added.
BuiltFile BuildMapFile(std::span<const SourceFile> maps) {
  BuiltFile out;
  for (const SourceFile& f : maps) {
    for (const Line& l : ContentLines(f.text)) {
      std::string screen = l.text, items;
      if (const std::size_t mark = l.text.find(kItemsMark); mark != std::string::npos) {
        screen = l.text.substr(0, mark);
        items = l.text.substr(mark + kItemsMark.size());
      }
      std::string line;
      if (!ToCp437(screen, line) || !ToCp437(items, items)) {
        out.problems.push_back(Where(f, l.number) + ": carattere non CP437");
        continue;
      }
      // Without items after a mark, whatever lies past column 80 counts as items: a line of 85
      // columns gives 80 of screen text and 5 of items.
      if (items.empty() && line.size() > kScreenColumns) {
        items = line.substr(kScreenColumns);
        line.resize(kScreenColumns);
      }
      if (line.size() > kScreenColumns) {
        out.problems.push_back(Where(f, l.number) + ": testo oltre la colonna 80");
        continue;
      }
      // Only blanks past column 80 are trimmed afterwards, so a row never gets shorter than 80.
      // "AB" with items "12" becomes AB, 78 blanks, then 12.
      line = text::LeftIn(line, kScreenColumns) + items;
      while (line.size() > kScreenColumns && line.back() == ' ') line.pop_back();
      out.bytes += line;
      out.bytes += kCrLf;
    }
  }
  if (!out.ok()) out.bytes.clear();
  return out;
}

// Numbering runs on across the sources, so their order decides the message numbers. Each record
// takes 82 bytes with its CR LF, which puts message n at byte offset (n - 1) * 82.
BuiltFile BuildMessageArchive(std::span<const SourceFile> messages) {
  BuiltFile out;
  long next = 1;
  for (const SourceFile& f : messages) {
    for (const Line& l : ContentLines(f.text)) {
      long n = 0;
      if (RecordNumberLine(l.text, n)) {
        if (n < next) {
          out.problems.push_back(Where(f, l.number) + ": il messaggio " + std::to_string(n) + " torna indietro");
          continue;
        }
        // Skipped numbers become blank messages with their own CR LF, keeping later offsets right.
        for (; next < n; ++next) out.bytes.append(std::string(kMessageColumns, ' ')).append(kCrLf);
        continue;
      }
      std::string record;
      if (!ToCp437(l.text, record)) {
        out.problems.push_back(Where(f, l.number) + ": carattere non CP437");
        continue;
      }
      if (record.size() > kMessageColumns) {
        out.problems.push_back(Where(f, l.number) + ": messaggio oltre la colonna 80");
        continue;
      }
      out.bytes.append(text::LeftIn(record, kMessageColumns)).append(kCrLf);
      ++next;
    }
  }
  if (!out.ok()) out.bytes.clear();
  return out;
}

// The first line that is not a note names the layout, and the remaining lines are read by it.
BuiltFile BuildDataFile(const SourceFile& source) {
  BuiltFile out;
  std::vector<Line> lines = ContentLines(source.text);
  if (lines.empty()) {
    out.problems.push_back(source.name + ": manca la prima riga (text, record, places, offices)");
    return out;
  }
  std::istringstream kind(lines.front().text);
  std::string word, crlf;
  long length = 0;
  kind >> word;
  // The lines left keep their own numbers, so faults still point to the right place.
  lines.erase(lines.begin());
  if (word == "text") {
    for (const Line& l : lines) {
      std::string record;
      if (!ToCp437(l.text, record)) out.problems.push_back(Where(source, l.number) + ": carattere non CP437");
      out.bytes.append(record).append(kCrLf);
    }
  } else if (word == "record" && (kind >> length) && length > 2) {
    kind >> crlf;
    const bool lineEnd = crlf == "crlf";
    const auto size = static_cast<std::size_t>(length);
    FixedRecords(source, lines, size, out, [&](const std::string& r, std::string& problem) {
      // The record length includes the line end: "record 34 crlf" leaves 32 columns for text.
      return lineEnd ? Padded(r, size - 2, problem) + std::string(kCrLf) : Padded(r, size, problem);
    });
  } else if (word == "columns") {
    // As text, with "¦" ending the first 80 columns early.
    for (const Line& l : lines) {
      std::string textPart = l.text, items;
      if (const std::size_t mark = l.text.find(kItemsMark); mark != std::string::npos) {
        textPart = l.text.substr(0, mark);
        items = l.text.substr(mark + kItemsMark.size());
      }
      std::string record, tail;
      if (!ToCp437(textPart, record) || !ToCp437(items, tail))
        out.problems.push_back(Where(source, l.number) + ": carattere non CP437");
      if (record.size() > kScreenColumns) out.problems.push_back(Where(source, l.number) + ": oltre 80 colonne");
      // Padding happens only when a tail follows, so that it starts in column 81; other lines keep
      // their own length.
      if (!tail.empty()) record.resize(kScreenColumns, ' ');
      out.bytes.append(record).append(tail).append(kCrLf);
    }
  } else if (word == "places" || word == "offices") {
    std::vector<PlaceEntry> places;
    std::vector<OfficeEntry> offices;
    for (const Line& l : lines) {
      std::string record;
      std::istringstream in(l.text);
      std::string code, letter, name;
      in >> code;
      if (word == "offices") in >> letter;
      // Takes the rest of the line, so a name may contain blanks; the blank before it is trimmed
      // below.
      std::getline(in, name);
      if (!ToCp437(text::Trim(name), name) || code.empty() || (word == "offices" && letter.size() != 1)) {
        out.problems.push_back(Where(source, l.number) + ": riga non valida");
        continue;
      }
      if (word == "places") {
        places.push_back({code, name});
      } else if (std::all_of(code.begin(), code.end(), text::IsDigit) && code.size() <= 3) {
        // At most three digits reach the conversion, so "007" gives 7 and it cannot overflow. A
        // "-" stands for a blank letter, which could not be read as a word.
        offices.push_back({std::stoi(code), name, letter == "-" ? ' ' : letter[0]});
      } else {
        out.problems.push_back(Where(source, l.number) + ": codice non valido");
      }
    }
    out.bytes = word == "places" ? BuildPlaceTable(places) : BuildOfficeTable(offices);
  } else {
    out.problems.push_back(source.name + ": prima riga non valida: " + lines.front().text);
  }
  if (!out.ok()) out.bytes.clear();
  return out;
}

// A folder that cannot be opened gives an empty list, not an exception. Subfolders are not
// entered.
std::vector<SourceFile> ReadSources(const std::filesystem::path& folder) {
  std::vector<SourceFile> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    out.push_back({entry.path().filename().string(),
                   std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  // Directory order is unspecified; sorting by name keeps joined maps and message numbers the same
  // on every host.
  std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
  return out;
}

std::filesystem::path SampleSourceFolder() { return KEVUL_SAMPLE_SOURCES; }

// Each line makes one file: its name up to the first blank, then the content, closed with CR LF. A
// name alone gives a file holding just the line end.
std::vector<NamedFile> BuildLaserFiles(const SourceFile& source) {
  std::vector<NamedFile> out;
  for (const Line& l : ContentLines(source.text)) {
    const std::size_t blank = l.text.find(' ');
    NamedFile f;
    f.name = l.text.substr(0, blank);
    std::string bytes;
    if (f.name.empty() || !ToCp437(blank == std::string::npos ? "" : l.text.substr(blank + 1), bytes))
      f.built.problems.push_back(Where(source, l.number) + ": riga non valida");
    else
      f.built.bytes = bytes + std::string(kCrLf);
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace kevul::sample
