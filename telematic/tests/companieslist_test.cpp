/*
 * Checks two pieces of the companies list: the mark printed for a form's status, and the
 * fixed-width code and name texts that FormatListField makes from the directory fields in the form
 * text.
 */
#include "telematic/companieslist.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/places.h"
#include "operations_fixture.h"
#include "platform/cp437.h"
#include "telematic/places.h"

namespace kevul {
namespace {

using namespace kevul::literals;
using testsupport::OperationsWorld;

// A blank prints as a centred dot, taken as one code page 437 byte because it has to fit a char.
// The letters h, 5 and * share the mark i, and capitals R and C become small.
TEST(FormStatusMark, EachStatusLetterAsTheListPrintsIt) {
  const std::pair<char, char> cases[] = {{' ', "·"_cp[0]}, {'h', 'i'}, {'5', 'i'}, {'*', 'i'}, {'R', 'r'},
                                         {'C', 'c'},        {'t', 't'}, {'x', 'x'}};
  for (const auto& [status, mark] : cases) EXPECT_EQ(FormStatusMark(status), mark) << status;
}

TEST(FormatListField, CodeAndNameInTheirWidths) {
  struct Case {
    const char* code;
    const char* name;
    const char* shownCode;
    const char* shownName;
  };
  // Without a name in the list the archive is not read.
  const Case cases[] = {{"000101", "", "000.101", "_______________"},
                        {"12345", "", "_______", "_______________"},
                        {"", "", "_______", "_______________"}};
  // Only the six-digit code is shown, with a point after the third digit. Five digits or an empty
  // code give the same underscores, so a short code is never printed in part.
  for (const Case& c : cases) {
    OperationsWorld w;
    w.t[DirectoryCode] = c.code;
    w.t[DirectoryName] = c.name;
    FormatListField(*w.lib, w.s, w.t);
    EXPECT_EQ(w.t[ListCodeText], c.shownCode) << c.code;
    EXPECT_EQ(w.t[ListNameText], c.shownName) << c.code;
  }
}

}  // namespace
}  // namespace kevul
