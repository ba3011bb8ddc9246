// What the two builders of the VAT payment lines share: the companies of the
// run, a company's entry, the forms archive reopened, and the result.
#pragma once

#include <cstdint>
#include <string>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;
struct FormsProgram;

namespace vatlinesrun {

// The entries of the run: every entry of the list when the chosen
// operations line has "[T" at characters 54-55, else the one entry under
// the saved list position.
struct Range {
  int first = 0, last = 0;
  bool all = false;
};
Range RangeOf(const Library& lib, const FormState& state, const FormText& text);

// A list entry read through the company directory.
struct Entry {
  int block = 0;
  std::string code;  // six digits, or "" when the company has no accounting code
  std::string name;
  bool empty() const;
};
Entry ReadEntry(FormsProgram& forms, FormState& state, FormText& text, int entry);
// The code as "ddd.ddd".
std::string DottedCode(const std::string& code);
// A whole number as the run-time printed it: a blank before it, or "-".
std::string SignedNumber(int n);

// Shows a notice on the message line for some seconds, or until a key;
// true when the key was Esc: the operator stops the run there, as between
// companies.
bool Notice(Library& lib, const std::string& message, double seconds);

// Closes the forms archive and opens it again as file 2 with the open-mode
// code given (its record buffer bound again); false when it did not open.
bool ReopenArchive(Library& lib, std::int16_t mode);
inline constexpr std::int16_t kArchiveExclusive = 120;
inline constexpr std::int16_t kArchiveShared = 110;

// The end of a run: interrupted, LinkResultCode 103; with lines written,
// the pop-up that says so; otherwise the pop-up of no lines and the result
// given.
void EndRun(FormState& state, bool interrupted, bool written, std::int16_t writtenPopup, std::int16_t nothing);

}  // namespace vatlinesrun
}  // namespace kevul
