// The rows of a printed form.
#include "print/printrows.h"

namespace kevul {

namespace {

// Turns moves over a form into carriage returns and page ends: the text held in line leaves with
// the next MoveTo to another row or with EndForm, and PrefixFirst puts the dot-matrix set-up
// before a job's first text.
constexpr char kCr = '\r', kFormFeed = '\f';
constexpr std::string_view kLineSpacing = "\x1b" "2" "\x1b" "C";

}  // namespace

void PrintRows::StartPage() {
  row = 1;
  line.clear();
  controls = 0;
}

void PrintRows::SetStart(const std::string& text) {
  if (!startSent) startText = text;
}

void PrintRows::PrefixFirst(std::string& text) {
  if (jobBegun) return;
  jobBegun = true;
  if (!dotMatrix) return;
  text.insert(0, std::string(kLineSpacing) + static_cast<char>(linesPerPage) + startText);
  startSent = true;
}

void PrintRows::MoveTo(int r, std::vector<std::string>& out) {
  if (r == row || r < 1) return;
  if (r > row) {
    out.push_back(line + std::string(static_cast<std::size_t>(r - row), kCr));
    line.clear();
    controls = 0;
    row = r;
    return;
  }
  // Going up ends the page, then the recursive call moves down from row 1. A dot matrix at row 60
  // of 66, bound for row 1, sends 1 + 6 returns and lands on the next page's first row.
  std::string end = line + kCr;
  if (!dotMatrix)
    end += sideText + kFormFeed;
  else if (r == 1 && row < linesPerPage)
    end.append(static_cast<std::size_t>(linesPerPage - row), kCr);
  else
    end += kFormFeed;
  out.push_back(std::move(end));
  StartPage();
  MoveTo(r, out);
}

std::string PrintRows::EndForm(bool laser) {
  std::string end = line + kCr;
  if (laser) end += sideText + kFormFeed;
  StartPage();
  return end;
}

}  // namespace kevul
