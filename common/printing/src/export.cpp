// The export back-end of the printer driver: the lines of a form's print
// become rows of a table for a spreadsheet program.
//
// The layout file KEDROEXC holds one block per form and layout code: a
// header line with the flags, then pairs of a pattern line and its output
// template, then the column line. A print line that matches a pattern is
// rewritten after its template; at the job end the output file is rewritten
// with the column separators in their places.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/printing/printer.h"
#include "common/screen/wait.h"
#include "common/text/numtext.h"

namespace kevul {

namespace {

using namespace std::string_view_literals;
using text::Code;
using text::IsDigit;

constexpr char kMarkerChar = static_cast<char>(135);
constexpr int kOutputChannel = kPrintChannel, kWorkChannel = 9;
constexpr std::size_t kMaxBlockLines = 50, kMaxSeparators = 10;
constexpr unsigned char kDate = '}', kDigits = '{', kSign = 241, kFill = 183, kFillStars = 184;
constexpr std::size_t kFormNameLength = 8;
// FieldDisplay names the output file from column 5 when it is longer than 7.
constexpr std::size_t kDisplayNameColumn = 5, kDisplayNameAfter = 7;
constexpr std::string_view kNoLayout = "*Trasferimento a Excel non ancora attivato";

bool IsLineEnd(char c) { return c == '\f' || c == '\r' || c == '\n' || c == '\0'; }
bool IsSeparator(char c) { return c == ';' || c == '|' || Code(c) == 160; }
bool IsContinuation(char c) { return Code(c) >= 183 && Code(c) <= 186; }
bool IsPicture(char c) { return Code(c) > 'z' && Code(c) != 255 && !IsContinuation(c); }
bool IsAmount(char c) { return Code(c) >= 156 && Code(c) <= 159; }
bool IsText(char c) { return Code(c) == 174 || Code(c) == 175; }
// ASCII letters and the accented letters of code page 437.
bool IsLetter(char c) { return text::IsLetter(c) || (Code(c) >= 128 && Code(c) <= 165); }

// The runs of picture characters of a pattern or template line; a
// continuation character extends the run before it and sets its fill mode.
std::vector<ExportField> Runs(std::string_view pattern) {
  std::vector<ExportField> runs;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const bool joins = !runs.empty() && static_cast<std::size_t>(runs.back().lineStart + runs.back().lineLength) == i;
    if (IsPicture(c)) {
      if (joins && runs.back().picture == c && runs.back().fillMode == 0) {
        ++runs.back().lineLength;
      } else {
        ExportField f;
        f.picture = c;
        f.lineStart = static_cast<int>(i);
        f.lineLength = 1;
        runs.push_back(f);
      }
    } else if (IsContinuation(c) && joins) {
      ++runs.back().lineLength;
      runs.back().fillMode = c;
    }
  }
  return runs;
}

bool RunIsValid(const ExportField& run, std::string_view text) {
  auto at = [&](int k) { return static_cast<std::size_t>(run.lineStart + k) < text.size() ? text[run.lineStart + k] : ' '; };
  const int n = run.lineLength;
  const unsigned char p = Code(run.picture);
  if (p == kDate) {
    if (n != 8 && n != 10) return false;
    for (int k = 0; k < n; ++k) {
      const char c = at(k);
      switch (k) {
        case 0: if (c != ' ' && (c < '0' || c > '3')) return false; break;
        case 2: case 5: if (c != '/') return false; break;
        case 3: if (c != '0' && c != '1') return false; break;
        default: if (!IsDigit(c)) return false; break;
      }
    }
    return true;
  }
  if (p == kDigits) {
    for (int k = 0; k < n; ++k)
      if (!IsDigit(at(k)) && !(k > 0 && at(k) == '.')) return false;
    return true;
  }
  if (IsAmount(run.picture)) {
    int k = 0;
    while (k < n && at(k) == ' ') ++k;
    if (k == n || (at(k) != '-' && !IsDigit(at(k)))) return false;
    for (++k; k < n; ++k)
      if (",-.0123456789"sv.find(at(k)) == std::string_view::npos) return false;
    return true;
  }
  if (p == kSign) {
    for (int k = 0; k < n; ++k) {
      if (static_cast<std::size_t>(run.lineStart + k) >= text.size()) break;  // beyond the line passes
      const char c = at(k);
      if (c != ' ' && c != '+' && c != '-') return false;
    }
    return true;
  }
  if (IsText(run.picture)) {
    if (!IsLetter(at(0)) && !IsDigit(at(0))) return false;
    for (int k = 0; k < n; ++k)
      if (IsLetter(at(k))) return true;
    return false;
  }
  return true;
}

// Whether the text matches the pattern; the fields of the pattern then.
bool Matches(std::string_view pattern, std::string_view text, std::vector<ExportField>& fields) {
  if (text::TrimRight(text).size() > pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (IsPicture(c) || IsContinuation(c)) continue;
    if ((i < text.size() ? text[i] : ' ') != c) return false;
  }
  fields = Runs(pattern);
  for (const ExportField& f : fields)
    if (!RunIsValid(f, text)) return false;
  return true;
}

// The matched text rewritten after the template.
std::string FillTemplate(std::string_view tpl, std::string_view text, std::vector<ExportField>& fields) {
  std::string out(text.size(), ' ');
  for (std::size_t i = 0; i < tpl.size() && i < out.size(); ++i) {
    const unsigned char u = Code(tpl[i]);
    if (u <= 'z' || u == 150 || u == 160 || IsContinuation(tpl[i])) out[i] = tpl[i];
  }
  const std::vector<ExportField> runs = Runs(tpl);
  std::vector<bool> used(runs.size(), false);
  const ExportField* previous = nullptr;
  for (ExportField& f : fields) {
    std::string value(text.substr(std::min<std::size_t>(static_cast<std::size_t>(f.lineStart), text.size()),
                                  static_cast<std::size_t>(f.lineLength)));
    value.resize(static_cast<std::size_t>(f.lineLength), ' ');
    std::size_t r = 0;
    while (r < runs.size() && (used[r] || runs[r].picture != f.picture)) ++r;
    if (r == runs.size()) {
      // A sign without a place of its own goes in front of the number.
      if (Code(f.picture) == kSign && previous != nullptr && previous->templateStart >= 0) {
        const int from = previous->templateStart;
        const int end = std::min<int>(from + previous->templateLength, static_cast<int>(out.size()));
        int k = from;
        while (k < end && out[static_cast<std::size_t>(k)] == ' ') ++k;
        if (k > from && value[0] != ' ') out[static_cast<std::size_t>(k - 1)] = value[0];
      }
      continue;
    }
    // Runs of one character are taken in order: none before a used one.
    for (std::size_t k = 0; k <= r; ++k)
      if (runs[k].picture == f.picture) used[k] = true;
    f.templateStart = runs[r].lineStart;
    f.templateLength = runs[r].lineLength;
    if (Code(f.picture) == kDate && value[0] == ' ') value[0] = '0';
    const int start = f.templateStart;
    const int end = std::min<int>(start + f.templateLength, static_cast<int>(out.size()));
    for (int k = start; k < end && k - start < static_cast<int>(value.size()); ++k)
      out[static_cast<std::size_t>(k)] = value[static_cast<std::size_t>(k - start)];
    unsigned char mode = Code(f.fillMode);
    if (mode == kFillStars) {
      for (int k = start; k < end; ++k)
        if (out[static_cast<std::size_t>(k)] == '*') out[static_cast<std::size_t>(k)] = ' ';
      mode = kFill;
    }
    if (mode == kFill) {
      for (int k = end - 1; k >= start; --k) {
        if (out[static_cast<std::size_t>(k)] == ' ') {
          out[static_cast<std::size_t>(k)] = static_cast<char>(kFill);
          break;
        }
      }
    }
    previous = &f;
  }
  return out;
}

// Replaces each run of `c` in t by `by` where replace(first) says so of the
// run that begins at index first.
template <typename Replace>
void ReplaceRuns(std::string& t, char c, char by, Replace replace) {
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n;) {
    if (t[i] != c) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && t[j] == c) ++j;
    if (replace(i))
      for (std::size_t m = i; m < j; ++m) t[m] = by;
    i = j;
  }
}

void Replace(const ExportState& x, std::string& t) {
  const std::size_t n = t.size();
  if (x.dashReplacement && x.dashChar != '-') {
    // A dash with a digit after it (past blanks) is a minus and stays.
    ReplaceRuns(t, '-', x.dashChar, [&](std::size_t i) {
      std::size_t k = i + 1;
      while (k < n && t[k] == ' ') ++k;
      return !(k < n && IsDigit(t[k]));
    });
  }
  if (x.underscoreChar != '-') {
    ReplaceRuns(t, '_', x.underscoreChar, [&](std::size_t i) { return i > 0 && t[i - 1] != ' '; });
  }
  if (n > 70) {
    if (const std::size_t p = t.find(static_cast<char>(255), 70); p != std::string::npos) t[p] = static_cast<char>(160);
  }
}

// The column line as the first row of the table, the numeric columns and
// the separator positions.
void PrepareColumns(ExportState& x, const std::string& raw) {
  std::string col = raw;
  if (col.size() >= 2) col[0] = col[1] == ';' ? ' ' : col[1];
  if (!x.tabMode) {
    for (std::size_t i = 1; i < col.size();) {
      if (col[i] != '0') {
        ++i;
        continue;
      }
      if (i + 2 < col.size() && col[i + 1] == '0' && col[i + 2] == ' ') {
        col[i + 1] = ' ';
      } else if (i + 1 >= col.size() || col[i + 1] != '0') {
        for (std::size_t k = 0; k < 4 && i + k < col.size(); ++k) col[i + k] = "0.00"[k];
      }
      i += 4;
    }
  }
  x.columnLine = col;
  char letter = '@';
  x.numericColumns.clear();
  x.separators.clear();
  char last = ';';
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (IsSeparator(raw[i])) {
      ++letter;
      last = raw[i];
      if (i > 0 && x.separators.size() < kMaxSeparators) x.separators.push_back(static_cast<int>(i + 1));
    }
    if (raw[i] == '0') {
      x.numericColumns += letter;
      x.numericColumns += ',';
    }
  }
  x.separator = last == '|' ? '\t' : Code(last) == 160 ? ' ' : ';';
}

// Reads the block of the key from KEDROEXC.
void ReadLayout(Library& lib, const std::string& key) {
  ExportState& x = lib.printer->exportState;
  FileTable& files = lib.platform.files;
  const int n = files.FreeNumber();
  if (n == 0 || files.Open(n, "KEDROEXC", OpenSpec{FileMode::Input, Access::Read, Share::DenyNone}) != DosError::None)
    return;
  std::string l;
  bool inBlock = false;
  while (files.LineInput(n, l) == DosError::None) {
    if (!inBlock) {
      if (l.size() < 12 || l.compare(0, 12, "@" + key) != 0) continue;
      inBlock = true;
      const std::string h = text::LeftIn(l, 75);
      x.showMode = h[12] == 't';
      x.dashChar = h[13];
      x.underscoreChar = h[14];
      for (std::size_t p = 0; p < 3; ++p) {
        x.cuts[p].first = static_cast<int>(ReadDecimal(h.substr(63 + 4 * p, 2)));
        x.cuts[p].second = static_cast<int>(ReadDecimal(h.substr(65 + 4 * p, 2)));
      }
      continue;
    }
    if (l.starts_with('@')) break;
    if (text::AllBlank(l) || x.lines.size() >= kMaxBlockLines) continue;
    // 250 at the end marks a trailing blank.
    if (Code(l.back()) == 250 && !l.starts_with('|')) l.back() = ' ';
    x.lines.push_back(l);
  }
  files.Close(n);
}

void Load(Library& lib, const std::string& firstLine) {
  ExportState& x = lib.printer->exportState;
  EditorBlock& e = lib.editor;
  x.loaded = true;
  const std::string code = text::LeftIn(e.FieldDisplay, 2);
  if (code == "00") {
    x.off = true;
    return;
  }
  x.tabMode = !e.FieldDisplay.empty() && e.FieldDisplay[0] == '1';
  if (x.tabMode) e.FieldDisplay[0] = '0';
  const std::string form = text::LeftIn(e.FieldAuxText, kFormNameLength);
  x.outputName = ExportOutputName(e.FieldDisplay, e.FieldAuxText);
  const std::size_t dot = x.outputName.find('.', 4);
  x.workName = dot == std::string::npos ? "WKA" : x.outputName.substr(0, dot + 1) + "WKA";
  if (firstLine.starts_with("\x87\x87\x0c\x1e"sv)) x.dashReplacement = false;
  ReadLayout(lib, form + " " + code);
  std::size_t column = 0;
  while (column < x.lines.size() && !x.lines[column].starts_with('|')) ++column;
  if (column == x.lines.size()) {
    // No block, or a block without its column line.
    x.off = true;
    x.lines.clear();
    x.message = std::string(kNoLayout);
    e.FieldMask = x.message;
    lib.shared.StatusCode = printstate::kNotReady;
    return;
  }
  PrepareColumns(x, x.lines[column]);
}

// Shows a converted line and waits for a key; Esc interrupts the print.
void ShowConverted(Library& lib, std::string_view t) {
  SharedBlock& s = lib.shared;
  ExportState& x = lib.printer->exportState;
  TextScreen& screen = lib.platform.screen;
  const int row = s.MessageRow > 0 ? s.MessageRow : 1;
  const int column = s.MessageRow > 0 ? std::clamp<int>(s.MessageColumn, 1, 80) : 33;
  screen.SetColor(14, 0);
  screen.PrintAt(row, column, t.substr(0, static_cast<std::size_t>(81 - column)));
  screen.SetColor(7, 0);
  if (WaitForAnyKey(lib) == "\x1b") {
    x.showMode = false;
    s.StatusCode = printstate::kInterrupted;
  }
}

// The output file rewritten with the separators, through the work file.
int EndJob(Library& lib) {
  ExportState& x = lib.printer->exportState;
  FileTable& files = lib.platform.files;
  lib.editor.SpoolPath = (x.tabMode ? "1" : "") + x.numericColumns;
  files.Close(kOutputChannel);
  auto fail = [&](DosError e) {
    files.Close(kWorkChannel);
    files.Close(kOutputChannel);
    return static_cast<int>(e);
  };
  if (const DosError e = files.Open(kOutputChannel, x.outputName, OpenSpec{FileMode::Input}); e != DosError::None)
    return fail(e);
  if (const DosError e = files.Open(kWorkChannel, x.workName, OpenSpec{FileMode::Output}); e != DosError::None)
    return fail(e);
  const std::size_t width = x.columnLine.size();
  std::string l;
  for (bool first = true;; first = false) {
    const DosError read = files.LineInput(kOutputChannel, l);
    if (read == DosError::InputPastEnd) break;
    if (read != DosError::None) return fail(read);
    if (first && text::AllBlank(l)) l = x.columnLine;
    if (l != "\f") {
      l.resize(width, ' ');
      for (const int p : x.separators) {
        const std::size_t i = static_cast<std::size_t>(p - 1);
        if (i >= width) continue;
        l[i] = x.separator;
        // A date right after a separator: 01/02/99 becomes 01.02.99.
        if (i + 6 < width && l[i + 3] == '/' && l[i + 6] == '/') {
          l[i + 3] = '.';
          l[i + 6] = '.';
          if (l[i + 1] == ' ') l[i + 1] = '0';
        }
      }
    }
    if (const DosError e = files.WriteText(kWorkChannel, l + "\r\n"); e != DosError::None) return fail(e);
  }
  files.Close(kWorkChannel);
  files.Close(kOutputChannel);
  // The work file takes the output's place in one step: when that fails,
  // the output is still whole and the job end can be tried again.
  if (const DosError e = files.Replace(x.workName, x.outputName); e != DosError::None) return static_cast<int>(e);
  return static_cast<int>(files.Open(kOutputChannel, x.outputName, OpenSpec{FileMode::Append}));
}

}  // namespace

std::string ExportOutputName(std::string_view fieldDisplay, std::string_view formName) {
  std::string name = fieldDisplay.size() > kDisplayNameAfter
                         ? std::string(text::TrimRight(fieldDisplay.substr(kDisplayNameColumn - 1)))
                         : std::string(text::TrimRight(text::LeftIn(formName, kFormNameLength))) + ".TXT";
  if (name.find('.') == std::string::npos) name += ".CSV";
  return name;
}

int ExportLine(Library& lib, std::string& line) {
  ExportState& x = lib.printer->exportState;
  if (!x.loaded) {
    Load(lib, line);
    if (x.off || line.starts_with("\x87\x87"sv)) return 0;
  }
  if (x.off) return 0;
  if (line.starts_with("\x87\x87\x87\x87"sv)) {
    line = "\f";
    return EndJob(lib);
  }
  std::size_t start = 0;
  while (start < line.size() && IsLineEnd(line[start])) ++start;
  std::size_t end = line.size();
  for (const auto& [column, count] : x.cuts) {
    for (int k = 0; k < count && start < end; ++k) {
      const std::size_t at = start + static_cast<std::size_t>(column) - 1;
      if (column < 1 || at >= end) break;
      line.erase(at, 1);
      --end;
    }
  }
  while (end > start && IsLineEnd(line[end - 1])) --end;
  if (start >= end) return 0;
  std::string t = line.substr(start, end - start);
  std::vector<ExportField> fields;
  for (std::size_t i = 0; i + 1 < x.lines.size() && !x.lines[i].starts_with('|'); i += 2) {
    if (x.lines[i + 1].starts_with('|')) break;
    if (Matches(x.lines[i], t, fields)) {
      t = FillTemplate(x.lines[i + 1], t, fields);
      break;
    }
  }
  Replace(x, t);
  if (x.showMode && !text::AllBlank(t)) ShowConverted(lib, t);
  line.replace(start, end - start, t);
  return 0;
}

}  // namespace kevul
