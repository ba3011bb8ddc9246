// The form printer: one form for every company of the job that is marked
// "c" (complete) for it, each value placed on the paper by the form's
// print layout and found in the forms archive through the form's map;
// every company printed is marked "s". Dot-matrix output goes through the
// printer driver; for the laser each company's pages go into a page file
// that the laser module prints over the form's overlays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kevul {

struct PrintProgram;

// The print kind of the laser (FormState 533).
inline constexpr int kLaserKind = -6;

// The mark of a complete form and of a printed one; the mark beside a
// printed return whose VAT debit the F24 changed.
inline constexpr char kCompleteMark = 'c';
inline constexpr char kPrintedMark = 's';
inline constexpr char kF24ChangedMark = 'r';

// FormsPrint: the whole form-print job (the job's places as the hand-over
// file gave them). Leaves the job's result in MessageText.
void FormsPrint(PrintProgram& program);

// The printed text of a field value of a layout line: the value as read
// from the archive (the D item's columns), the line's kind letter and
// picture, the picture code of the D item and its print length. `code`
// comes back as the picture code used (tens 3 to 8: a number).
struct LayoutValue {
  std::string value;
  char letter = ' ';
  std::string picture;
  int code = 0;
  int printLength = 0;
  bool euro = true;
  int currentYear = 2000;
};
std::string FormatLayoutValue(const LayoutValue& value, int& code);
// Picture codes of numbers (tens 3 to 8): printed without leading blanks.
bool IsNumberCode(int code);

// The laser ids of a form: "IVA" + the form's two digits, or the forms
// list's laser digits (columns 78-79) when they are not blank, + the copy
// count of FormState 535 when it gives one ("03" for the F24 and F23
// otherwise).
std::string LaserFormId(int form, std::string_view laserDigits, int copies);

// The side text of a laser page (forms 20 to 26): the company's tax code
// and name at the left margin, in PCL with the character 127 for ESC.
std::string SideTextOf(std::string_view record1, std::string_view record2, std::string_view record3,
                       std::string_view record5);

}  // namespace kevul
