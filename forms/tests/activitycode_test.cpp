/*
 * Checks how LookupActivityCode settles the code stored in row 79 of table 20 when a list row is
 * opened: from the accounting product's archive where the list name begins with a company code,
 * otherwise from the operator's key. A test writes the forms archive with Archive(), adds the
 * accounting product with Product() when the company is to be linked, queues the keys it needs and
 * then calls Open(), which runs the lookup. Results are read back from state and, through Code()
 * and Stored(), from the stored rows.
 */
#include "forms/activitycode.h"

#include <gtest/gtest.h>

#include "common/engine/packedcodes.h"
#include "forms/returnplaces.h"
#include "forms/vattype.h"
#include "returnpage_fixture.h"
#include "sample/kedro_installation.h"

namespace kevul {
namespace {

sample::CompanyArchive Company(std::string code, std::string folder, int periodKind, char regime, int flatRate) {
  sample::CompanyArchive a;
  a.company = std::move(code);
  a.folder = std::move(folder);
  a.year.year = "05";
  a.year.name = "DITTA";
  a.settings.vatPeriodKind = periodKind;
  a.settings.regimeLetter = regime;
  a.settings.flatRate = flatRate;
  return a;
}

class ActivityCodeTest : public testsupport::ReturnPageFixture {
 protected:
  ActivityCodeTest() {
    shared.ProgramDir = "C:\\KEVUL";
    state[TaxYear] = 5;
    // Neither -1 here nor the 9 below is a result the tests expect, so a value the lookup failed
    // to set would show.
    state[VatRegime] = -1;
    state[CompanyTypeCode] = 9;
  }
  void Product() {
    sample::Installation inst;
    inst.windowsFolder.clear();
    inst.archives = {Company("000101", "00001", 3, 'A', 0), Company("000102", "00002", 2, 'B', 0)};
    const auto written = sample::WriteInstallation(inst, folder.path());
    ASSERT_TRUE(written.ok()) << written.problems.front();
  }
  // The forms of list row `row`, its flat-rate rows 21/3 and 21/4 filled.
  void Open(int row) {
    shared.CurrentCompany = static_cast<std::int16_t>(row);
    state[CurrentActivity] = static_cast<std::int16_t>(row);
    const RecordNumberCode list = RecordNumberCode::Decode(RecordOf(2, row, 1));
    state[ListRecordHigh] = static_cast<std::int16_t>(list.high);
    state[ListRecordLow] = static_cast<std::int16_t>(list.low);
    LookupActivityCode(program, state, text);
  }
  std::string Code(int block) { return Stored(20, 79, 14, 6, block); }
};

// The first two names carry codes that Product() also writes, 000.101 for 000101; the third has
// none. Rows 21/3 and 21/4 start filled so that kept rows can be told from blanked ones.
constexpr const char* kCompanies =
    "company \"000.101 CAFFE\"\nfield 21/003/14:5 FLATA\nfield 21/004/76:5 FLATB\n"
    "company \"000.102 BIANCHI\"\nfield 21/003/14:5 FLATA\nfield 21/004/76:5 FLATB\n"
    "company \"ROSSI MARIO\"\n";

TEST_F(ActivityCodeTest, ALinkedCompanyTakesItsCodeAndTypeFromTheAccountingProduct) {
  Product();
  Archive(kCompanies);
  Open(1);
  EXPECT_EQ(state[FieldError], 0) << platform->screen.RowText(1);
  EXPECT_EQ(Code(1), "3.0000");
  EXPECT_EQ(state[VatRegime], 3);
  EXPECT_EQ(state[CompanyTypeCode], 1) << "regime A";
  EXPECT_EQ(Stored(21, 3, 14, 5), "FLATA") << "a flat-rate company keeps its flat-rate rows";
  EXPECT_NE(state[VatTypeAsked], -1) << "not asked";

  Open(2);
  EXPECT_EQ(Code(2), "2.0000");
  EXPECT_EQ(state[CompanyTypeCode], 2) << "regime B";
  EXPECT_EQ(Stored(21, 3, 14, 5, 2), "     ") << "other companies have them blanked";
  EXPECT_EQ(Stored(21, 4, 76, 5, 2), "     ");
}

TEST_F(ActivityCodeTest, ACompanyNotLinkedIsAskedForItsCode) {
  Archive(kCompanies);
  platform->input()->Append(ParseKeyScript("4"));
  Open(3);
  EXPECT_EQ(Code(3), "4.0000");
  EXPECT_EQ(state[VatRegime], 4);
  EXPECT_EQ(state[InterestRate], 0);
  EXPECT_EQ(state[VatTypeAsked], -1);
}

TEST_F(ActivityCodeTest, AnArchiveThatCannotBeReadAsksAndKeepsTheStoredRows) {
  Archive(kCompanies);  // no accounting product at all
  // A key ends the pause of the archive's error, then the code.
  platform->input()->Append(ParseKeyScript("{Enter}1"));
  Open(2);
  EXPECT_EQ(state[FieldError], -2);
  EXPECT_EQ(Code(2), "1.0100");
  // Key 1 stores 1.0100, the places after the point holding the rate of 100; key 4 gives 4.0000
  // and a rate of 0.
  EXPECT_EQ(state[InterestRate], 100);
  EXPECT_EQ(Stored(21, 3, 14, 5, 2), "FLATA");
}

TEST_F(ActivityCodeTest, TheOfficeLetterRequestOfASecondaryActivityIsNotPassedToTheArchive) {
  Product();
  Archive(kCompanies);
  state[ActivityRestriction] = -1;
  Open(1);
  EXPECT_EQ(state[ActivityRestriction], -1) << "kept for the page-entry routines";
  EXPECT_EQ(Code(1), "3.0000");
}

TEST(LinkedAccountingCode, SixDigitsWithOrWithoutThePoint) {
  // The 15 leading blanks are the columns before the name in a list record.
  EXPECT_EQ(LinkedAccountingCode("               000.101 CAFFE"), "000101");
  EXPECT_EQ(LinkedAccountingCode("               000101  CAFFE"), "000101");
  EXPECT_EQ(LinkedAccountingCode("               ROSSI MARIO"), "");
  EXPECT_EQ(LinkedAccountingCode("               00010A"), "");
}

}  // namespace
}  // namespace kevul
