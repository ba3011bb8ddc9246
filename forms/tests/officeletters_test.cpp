/*
 * Checks how a company's VAT number leads to the letter of its tax office. Each lookup takes the
 * number from the archive, finds the office digits in it and searches the office table, which
 * stays in program.accounting.offices between calls. The answer comes back in OfficeLetterResult,
 * and a message is left in the shared block when FieldSelector asks for one.
 */
#include "forms/officeletters.h"

#include <gtest/gtest.h>

#include "common/text/taxid.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

// A VAT number whose office (digits 8 to 10) is `office`.
std::string VatNumber(const std::string& office) {
  // Seven digits, three of office and the check digit make eleven. The office must therefore be
  // given with its leading zeros, as 001.
  std::string vat = "1234567" + office;
  return vat + VatCheckDigit(vat);
}

// A positive result is the letter's place in the alphabet, C = 3 and U = 21. Zero means no letter
// was found, and a negative number tells why the search could not be made.
struct OfficeCase {
  const char* what;
  std::string vat;
  std::int16_t result;
  const char* message;  // with messages asked for
};

class OfficeLetterTest : public testsupport::ReturnPageFixture {
 protected:
  std::int16_t Lookup(const std::string& vat, std::int16_t messages = 1) {
    Archive("company A\nfield 20/001/58:11 " + vat + "\n");
    state[FieldSelector] = messages;
    LookupOfficeLetter(program.accounting.offices, *lib, state);
    return state[OfficeLetterResult];
  }
};

TEST_F(OfficeLetterTest, TheCompanysOfficeGivesItsLetterOrTheReasonItHasNone) {
  // A record above 140 comes first: it is skipped, the others are kept.
  Offices({{150, "UFFICIO OLTRE", 'E'}, {1, "UFFICIO UNO", 'C'}, {2, "UFFICIO DUE", ' '}, {140, "ULTIMO", 'U'}});
  const OfficeCase cases[] = {
      {"office 001, letter C", VatNumber("001"), 3, ""},
      {"the last office of the table", VatNumber("140"), 21, ""},
      {"an office whose record has no letter", VatNumber("002"), 0, "09CKEVULMSG@@459"},
      {"an office the table does not list", VatNumber("005"), 0, "09CKEVULMSG@@459"},
      {"the company's office above 140, though the table has a record for it", VatNumber("150"), -3,
       "09CKEVULMSG@@483"},
      {"fewer than five digits", "1234", -1, "09CKEVULMSG@@468"},
      {"five digits: the office is the three before the last, 234", "12345", -3, "09CKEVULMSG@@483"},
  };
  for (const OfficeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The files of the case before are closed before Lookup writes another archive.
    platform->files.CloseAll();
    EXPECT_EQ(Lookup(c.vat), c.result);
    // This loop does not clear the message text, so the cases that expect none stand before those
    // that leave one.
    EXPECT_EQ(shared.MessageText, c.message);
  }
}

TEST_F(OfficeLetterTest, WithoutMessagesAskedTheResultComesAlone) {
  Offices({{1, "UFFICIO UNO", 'C'}});
  EXPECT_EQ(Lookup(VatNumber("009"), 0), 0);
  EXPECT_EQ(shared.MessageText, "");
}

TEST_F(OfficeLetterTest, AMissingTableIsToldAndTriedAgainAtTheNextCall) {
  EXPECT_EQ(Lookup(VatNumber("001")), -2);
  EXPECT_EQ(shared.MessageText, "09CKEVULMSG@@476");
  Offices({{1, "UFFICIO UNO", 'C'}});
  // Called without Lookup, so the archive stays as it was and the new table is the one thing that
  // can change -2 into 3.
  state[FieldSelector] = 1;
  LookupOfficeLetter(program.accounting.offices, *lib, state);
  EXPECT_EQ(state[OfficeLetterResult], 3);
}

TEST_F(OfficeLetterTest, TheTableIsReadOnceForTheRun) {
  Offices({{1, "UFFICIO UNO", 'C'}});
  EXPECT_EQ(Lookup(VatNumber("001")), 3);
  // A second reading of the table would find D and give 4; the 3 below shows the kept table
  // answered.
  Offices({{1, "UFFICIO UNO", 'D'}});
  state[FieldSelector] = 1;
  LookupOfficeLetter(program.accounting.offices, *lib, state);
  EXPECT_EQ(state[OfficeLetterResult], 3);
}

}  // namespace
}  // namespace kevul
