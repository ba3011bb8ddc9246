// The rows of a printed form: the line being built and the line ends and
// page breaks between the rows of the layout.
#pragma once

#include <string>
#include <vector>

namespace kevul {

struct PrintRows {
  int linesPerPage = 72;
  bool dotMatrix = true;
  std::string sideText;  // before each page break of a laser page
  int row = 1;
  std::string line;
  int controls = 0;      // control characters the line holds before its text
  bool jobBegun = false;
  std::string startText;
  bool startSent = false;

  void StartPage();
  // The layout's printer set-up text, sent once.
  void SetStart(const std::string& text);
  // The job's first output on the dot-matrix printer is preceded by the
  // line spacing, the page length and the set-up text.
  void PrefixFirst(std::string& text);
  // The texts that take the printer to row r: the line with as many line
  // ends as rows are skipped; a row above the current one ends the page
  // (a form feed; the rest of the page in line ends when the new row is 1;
  // the laser: the side text and a form feed).
  void MoveTo(int r, std::vector<std::string>& out);
  // The last line of a form (the laser's with its side text and form
  // feed).
  std::string EndForm(bool laser);
};

}  // namespace kevul
