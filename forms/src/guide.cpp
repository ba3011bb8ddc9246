/*
 * Shows the operating guide in a window and prints it whole or as an extract. R6001 is called once
 * per key: with GuideOpen at 0 it opens the guide, reads the index and finds the section for the
 * current map and field, and on later calls it moves through the text and redraws. F9 hands the
 * range to R6011, which works in two calls: the first sets up the print options page, the second,
 * made with that page as the current map, prints. Positions live in GuideState between calls, and
 * the text is read through GuideReader.
 */
#include "forms/guide.h"

#include <algorithm>
#include <string>

#include "common/base/textutil.h"
#include "common/engine/viewline.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/screen/input.h"
#include "common/text/numtext.h"
#include "forms/formsprogram.h"
#include "forms/paymentplaces.h"
#include "payment/numbered.h"

namespace kevul {

namespace {

constexpr int kTextWidth = 69;
constexpr std::int16_t kUnboundedEntries = 32767;
constexpr int kOptionsPage = 206;
constexpr int kFirstFormMap = 2000;
constexpr int kClosingKey = 5;
constexpr std::int16_t kDescriptionAtOnce = -5;
constexpr int kRefreshMessage = 6902;
constexpr char kEndOfSection = '.';
constexpr std::string_view kWholeTitle = "GUIDA OPERATIVA";
constexpr std::string_view kExtractTitle = "Estratto GUIDA";
constexpr std::string_view kExtractHeading =
    " Programma KEVUL - Gestione moduli di fine anno - Estratto dalla Guida Operativa";
constexpr int kPageLines = 57, kPageLinesBeforeSeparator = 49, kLastLineOfPage = 61, kBreakLine = 62;
constexpr std::string_view kIndent = "       ";  // 7 blanks
constexpr char kCr = '\r', kFormFeed = '\f';

// What the window and the print keep between calls.
struct GuideState {
  std::int64_t textStart = 1, sectionStart = 1, current = 1, nextPage = 1, end = 0;
  // The print range, kept while the print options are asked.
  bool whole = false;
  std::int64_t printStart = 1, printEnd = 0;
};

// The line reader on KEVULDOC, put back on the map file when done.
class GuideReader {
 public:
  // Copies the library's line reader state here and writes it back in the destructor. Readers may
  // be nested, as when R6001 calls ShowRows while its own is alive, because they are undone in
  // reverse order. Copying is forbidden, since a copy would restore the state a second time.
  explicit GuideReader(Library& lib) : lib_(lib), saved_(*lib.lineReader) {}
  ~GuideReader() { *lib_.lineReader = saved_; }
  GuideReader(const GuideReader&) = delete;
  GuideReader& operator=(const GuideReader&) = delete;

  // Places the reader at a position (no line read yet).
  void At(std::int64_t position) {
    // A negative position tells ReadViewLine to place itself, with the file number where a line
    // count would otherwise go.
    std::int16_t file = kGuideFile;
    double p = -static_cast<double>(position);
    std::string none;
    ReadViewLine(lib_, file, p, none);
    position_ = position;
  }
  // Moves n lines (n > 0 forward, < 0 back) and reads the line there.
  std::string Move(int n) {
    // ReadViewLine changes p, so position_ ends up at the line just read. After At, the first
    // Move(1) reads the line at that very position, and a second one reaches the line below.
    std::int16_t count = static_cast<std::int16_t>(n);
    double p = static_cast<double>(position_);
    std::string line;
    ReadViewLine(lib_, count, p, line);
    position_ = static_cast<std::int64_t>(p);
    return line;
  }
  std::int64_t Position() const { return position_; }

 private:
  Library& lib_;
  LineReaderState saved_;
  std::int64_t position_ = 1;
};

bool IsEnd(const std::string& line) { return line.size() == 1 && line[0] == kEndOfFileMark; }

// Reads the index; the text starts at the first line that is not an index
// line.
std::vector<GuideIndexEntry> ReadIndex(GuideReader& reader, std::int64_t& textStart) {
  std::vector<GuideIndexEntry> index;
  reader.At(1);
  // An index line is "@", a name in columns 2 to 7 and a position from column 8: "@2004  350"
  // gives name "2004" at position 350. The first line of another kind has already been read when
  // the loop ends, so the reader's position is the start of the text.
  for (;;) {
    const std::string line = reader.Move(1);
    if (IsEnd(line) || line.empty() || line[0] != '@') break;
    index.push_back({std::string(text::TrimRight(text::Mid(line, 2, 6))),
                     static_cast<std::int64_t>(ReadDecimal(text::Mid(line, 8)))});
  }
  textStart = reader.Position();
  return index;
}

// Pads with zeros on the left to n digits; a negative value becomes 0 and a longer one is not cut.
// Map 2004 and field 5 make the search key "200405".
std::string Digits(int value, int n) {
  std::string s = std::to_string(std::max(0, value));
  return std::string(static_cast<std::size_t>(std::max<int>(0, n - static_cast<int>(s.size()))), '0') + s;
}

// Shows the window's rows from the current position.
void ShowRows(Library& lib, FormState& state, GuideState& g) {
  GuideReader reader(lib);
  reader.At(g.current);
  const int rows = state[GuideRows];
  TextScreen& screen = lib.platform.screen;
  screen.SetColor(state[ColorSet(MapColorSets, colorset::kDataFields, colorset::kForeground)],
                  state[ColorSet(MapColorSets, colorset::kDataFields, colorset::kBackground)]);
  bool ended = false;
  // nextPage becomes either the line that ends the section or the first line below the window. The
  // rows after an end are still printed as blanks, to cover what stood there before.
  g.nextPage = 0;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    if (!ended) {
      line = reader.Move(1);
      if (IsEnd(line) || line == std::string(1, kEndOfSection)) {
        ended = true;
        g.nextPage = reader.Position();
        // If the index gave no end for the section, the first end line shown supplies it; until
        // then the key that jumps to the end does nothing.
        if (g.end == 0) g.end = g.nextPage;
        line.clear();
      }
    }
    screen.PrintAt(state[WindowTop] + 1 + r, state[WindowLeft] + 1, text::LeftIn(line, kTextWidth));
  }
  if (!ended) {
    reader.Move(1);
    g.nextPage = reader.Position();
  }
  screen.SetColor(7, 0);
}

}  // namespace

// An entry matches when its name is the beginning of the key, and the last match wins, so "2004"
// has to stand before "200405" in the index for the field's own text to be found. After a match,
// "200499" gives the position of the general part of map 2004. With no match the section is the
// start of the text and general stays 0.
GuideSection FindGuideSection(const std::vector<GuideIndexEntry>& index, std::int64_t textStart, std::string_view key) {
  GuideSection s{textStart, 0};
  std::string matched;
  for (const GuideIndexEntry& e : index) {
    const std::size_t n = e.name.size();
    if (n > 0 && key.substr(0, n) == std::string_view(e.name)) {
      s.start = e.position;
      matched = e.name;
    } else if (!matched.empty() && n == 6 && e.name.substr(4) == "99" && e.name.substr(0, 4) == matched.substr(0, 4)) {
      s.general = e.position;
    }
  }
  return s;
}

void R6001(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  GuideState& g = lib.ProgramModule<GuideState>();
  if (state[GuideOpen] == 0) {
    lib.platform.files.Close(kGuideFile);
    const OpenSpec spec{FileMode::Binary, Access::Read, Share::DenyNone, 1};
    if (lib.platform.files.Open(kGuideFile, lib.shared.ProgramDir + std::string(kGuideFileName), spec) !=
        DosError::None) {
      // The closing key is set with the message, so the window does not stay open without a guide
      // to show.
      lib.shared.MessageText = "*File " + lib.shared.ProgramDir + std::string(kGuideFileName) + " non trovato";
      state[FieldKey] = kClosingKey;
      return;
    }
    state[CloseFileAfter] = kGuideFile;
    state[FieldKey] = 0;
    state[GuideOpen] = -1;
    const int rows = state[WindowBottom] - state[WindowTop] - 1;
    state[GuideRows] = static_cast<std::int16_t>(rows);
    state[GuideRowsAgain] = static_cast<std::int16_t>(rows);
    state[GuideEntryCount] = kUnboundedEntries;
    state[GuideStep] = 1;
    GuideReader reader(lib);
    std::int64_t textStart = 1;
    const std::vector<GuideIndexEntry> index = ReadIndex(reader, textStart);
    const GuideSection s = FindGuideSection(index, textStart, Digits(state[MainMap], 4) + Digits(state[MainField], 2));
    // Starts from a fresh state, since the module keeps its values from an earlier opening of the
    // window.
    g = GuideState{};
    g.textStart = textStart;
    g.sectionStart = g.current = s.start;
    g.end = s.general;
    ShowRows(lib, state, g);
    return;
  }
  const int rows = state[GuideRows];
  switch (state[FieldKey]) {
    case keycode::kF9: {
      // Below map 2000 no form is open, and the whole text is printed; otherwise printing starts
      // at the section shown.
      const bool whole = state[OpenedFormMap] < kFirstFormMap;
      const std::int64_t start = whole ? g.textStart : g.sectionStart;
      state[GuideWhole] = static_cast<std::int16_t>(whole ? -1 : 0);
      // A place holds 16 bits, too few for a file position, so it is split by thousands: 123456
      // travels as 123 and 456, and R6011 puts it together again.
      state[GuideStartHigh] = static_cast<std::int16_t>(start / 1000);
      state[GuideStartLow] = static_cast<std::int16_t>(start % 1000);
      state[GuideEndHigh] = static_cast<std::int16_t>(g.end / 1000);
      state[GuideEndLow] = static_cast<std::int16_t>(g.end % 1000);
      R6011(program, state, text);
      return;
    }
    case 3: g.current = g.sectionStart; break;
    case 4:
      if (g.end > 0) g.current = g.end;
      break;
    case keycode::kUp:
    case keycode::kPgUp: {
      GuideReader reader(lib);
      reader.At(g.current);
      reader.Move(state[FieldKey] == keycode::kUp ? -1 : -(rows - 1));
      g.current = reader.Position();
      break;
    }
    case keycode::kDown: {
      GuideReader reader(lib);
      // Scrolls down only if the top line is not itself an end; the second Move then makes the
      // line below it the new top.
      reader.At(g.current);
      const std::string line = reader.Move(1);
      if (!IsEnd(line) && line != std::string(1, kEndOfSection)) {
        reader.Move(1);
        g.current = reader.Position();
      }
      break;
    }
    case keycode::kPgDn:
      if (g.nextPage > 0) g.current = g.nextPage;
      break;
    default:
      return;
  }
  // Going up may leave the section for the text before it, but stops where the index lines begin.
  g.current = std::max(g.current, g.textStart);
  const int row = lib.shared.MessageRow == 0 ? 1 : lib.shared.MessageRow;
  const int col = lib.shared.MessageColumn == 0 ? 33 : lib.shared.MessageColumn;
  if (lib.platform.screen.At(row, col).ch != '<') payment::RunNumbered(program, state, text, kRefreshMessage);
  ShowRows(lib, state, g);
}

void R6011(FormsProgram& program, FormState& state, FormText& text) {
  Library& lib = program.lib;
  GuideState& g = lib.ProgramModule<GuideState>();
  SharedBlock& shared = lib.shared;
  EditorBlock& editor = lib.editor;
  // First call: the range is taken over now, because it is needed again only after the operator
  // has answered the options page. CloseFileAfter is cleared so that the guide stays open until
  // then; the second call closes it.
  if (state[MapNumber] != kOptionsPage) {
    g.whole = state[GuideWhole] == -1;
    g.printStart = 1000LL * state[GuideStartHigh] + state[GuideStartLow];
    g.printEnd = 1000LL * state[GuideEndHigh] + state[GuideEndLow];
    editor.FieldAuxText = std::string(g.whole ? kWholeTitle : kExtractTitle);
    state[PopupMap] = -kOptionsPage;
    state[PopupKey] = kClosingKey;
    state[PrintRoutine] = 6011;
    state[OptionsListFile] = kGuideFile;
    state[DescriptionOff] = kDescriptionAtOnce;
    state[CloseFileAfter] = 0;
    text[OptionsTitle] = editor.FieldAuxText;
    return;
  }
  editor.FieldAuxText = std::string(g.whole ? kWholeTitle : kExtractTitle);
  if (state[PrintPrinter] >= 1 && state[PrintPrinter] <= 3) {
    shared.PrintCommand = state[PrintPrinter];
    PrintLine(lib);
  }
  bool started = false, begun = false;
  // Sends one piece and tells whether printing may go on. The status is looked at before and
  // after, so a stop by the printer or the operator ends the loop at once. The first piece starts
  // the job, and begun records that one got through.
  const auto send = [&](const std::string& line) {
    if (shared.StatusCode == printstate::kNotReady || shared.StatusCode == printstate::kInterrupted) return false;
    shared.PrintCommand = static_cast<std::int16_t>(started ? printcmd::kPrint : printcmd::kJobStart);
    started = true;
    editor.PrintText = line;
    PrintLine(lib);
    if (shared.StatusCode == printstate::kNotReady || shared.StatusCode == printstate::kInterrupted) return false;
    if (!begun) {
      begun = true;
      shared.StatusCode = printstate::kPrinting;
    }
    return true;
  };
  shared.StatusCode = 0;
  bool going = true;
  if (!g.whole) going = send(std::string(kExtractHeading) + kCr + std::string(80, '-') + kCr);

  GuideReader reader(lib);
  reader.At(g.printStart);
  int count = 0, page = 1, emptyRun = 0;
  bool pending = false, pastEnd = false;
  while (going) {
    std::string line = reader.Move(1);
    if (IsEnd(line)) break;
    if (!g.whole && line == std::string(1, kEndOfSection)) break;
    // Text that would begin beyond the window's width is not printed.
    if (line.size() > static_cast<std::size_t>(kTextWidth) && text::AllBlank(line.substr(0, kTextWidth))) line.clear();
    const bool separator = line.rfind("--", 0) == 0;
    // An extract does not stop right at printEnd but at the next line beginning with "--" after
    // it, or earlier at a line with a single full stop. When the whole guide is printed, neither
    // ends it.
    if (g.printEnd > 0 && reader.Position() > g.printEnd) pastEnd = true;
    if (separator && pastEnd && !g.whole) break;
    if (line.find('\x18') != std::string::npos) line.clear();
    // Control characters would reach the printer as commands, so a few become arrow-like signs and
    // the rest blanks.
    for (char& c : line) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u == 16) c = '>';
      else if (u == 17 || u == 27) c = '<';
      else if (u < 32) c = ' ';
    }
    if (text::AllBlank(line)) {
      // At most two blank lines in a row are printed; the others are dropped before they are
      // counted on the page.
      if (++emptyRun >= 3) continue;
      line.clear();
    } else {
      emptyRun = 0;
    }
    ++count;
    // A page is due for a break after 57 lines, or after 49 if a separator comes, but the break
    // waits for a line with a 7-blank margin.
    if (count > kPageLines || (separator && count > kPageLinesBeforeSeparator)) pending = true;
    if (pending) {
      if (line.rfind(kIndent, 0) == 0) {
        std::string breakLines;
        for (; count < kBreakLine; ++count) breakLines += kCr;
        if (!breakLines.empty() && !send(breakLines)) break;
        const bool nothingElse = text::AllBlank(text::Mid(line, 8));
        std::string number = std::to_string(page);
        if (number.size() < 2) number = " " + number;
        // The page number takes the place of the margin: "pag." and two digits on the old page,
        // then the form feed, and the rest of the line becomes the first of the new page.
        line = "pag." + number.substr(number.size() - 2) + kFormFeed + std::string(text::Mid(line, 8));
        ++page;
        pending = false;
        count = nothingElse ? 0 : 1;
      } else {
        line = std::string(kIndent) + line;
      }
    } else if (count > kLastLineOfPage) {
      line = std::string(kIndent) + line;
    }
    going = send(line + kCr);
  }
  // A printer that is not ready gets nothing more. Otherwise the last sheet is ejected, after a
  // closing text from FieldMask if a begun job was interrupted.
  if (shared.StatusCode != printstate::kNotReady) {
    if (shared.StatusCode == printstate::kInterrupted && begun) {
      editor.PrintText = editor.FieldMask;
      shared.PrintCommand = printcmd::kPrint;
      PrintLine(lib);
    } else {
      shared.StatusCode = printstate::kJobEnd;
    }
    editor.PrintText = std::string(1, kFormFeed);
    shared.PrintCommand = printcmd::kPrint;
    PrintLine(lib);
  }
  lib.platform.files.Close(kGuideFile);
  lib.platform.files.Close(kPrintChannel);
  state[FieldKey] = kClosingKey;
}

}  // namespace kevul
