// The forms program's routines run by the form engine through the
// program's routine table: a value typed on a page of the annual return is
// checked, the page computed, the value stored into the forms archive and
// the form's status kept, while an error a check routine showed stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "formpage_fixture.h"
#include "forms/formsroutines.h"

namespace kevul {
namespace {

using testsupport::FixtureRecord;

std::string MapLine(const std::string& items, const std::string& screen = "") {
  std::string l = screen;
  l.resize(80, ' ');
  return l + items + "\r\n";
}

// The forms program's table, and the routines that stand in, for this
// test, for the program's own start of a form and for a check that showed
// an error.
class Routines final : public RoutineTable {
 public:
  explicit Routines(FormsProgram& program) : forms_(program, FormsRoutineEntries()) {}
  bool Run(int number, FormState& s, FormText& t) override {
    switch (number) {
      case kOpenCompany:
        s[CurrentActivity] = 1;
        return true;
      case kCheckShowingAnError:
        s[RoutineCode] = 7901;
        forms_.Run(7901, s, t);
        shared->StatusCode = 99;  // an error shown by the check
        return true;
      case kLeave:
        statusAfterStore.push_back(shared->StatusCode);
        return true;
      default:
        return forms_.Run(number, s, t);
    }
  }
  static constexpr int kOpenCompany = 999, kCheckShowingAnError = 7999, kLeave = 9999;
  SharedBlock* shared = nullptr;
  std::vector<int> statusAfterStore;

 private:
  ProgramRoutines<FormsProgram> forms_;
};

class EndToEndTest : public testsupport::FormPageFixture {};

TEST_F(EndToEndTest, AFieldTypedOnAPageReachesTheArchiveThroughTheRecordRoutinesAndTheBookkeeping) {
  // Page 2021: two amounts and their total in row 1 of table 21; the page's
  // fill digits in row 10, its mark in row 20.
  std::string maps;
  maps += MapLine("F20080");
  maps += MapLine("M20210,R0999", "Quadro di prova");
  // D items: field, column 20, 11 long, display mode 2, a number (type and
  // sub-type 5), the archive (file 2), table 21, row 1, its column, 11 long.
  maps += MapLine("D01201125522100101411R1002R2001R7999R8004R9999", "Primo");
  maps += MapLine("D02201125522100102511R1002R2001R8004", "Secondo");
  maps += MapLine("D03201125522100103611R1002R2001", "Totale");
  folder.Write("KEVULMAP", maps);
  Lists(
      "list 5 pages 2021\n2021 1 2 203\n"
      "list 6 pages 2021\n2021 21 10 0 21 20 4101 0 0\n");
  Set(2, "00000000023");
  Open();
  ASSERT_EQ(platform->files.Open(1, "C:\\KEVULMAP", {FileMode::Binary, Access::Read, Share::DenyNone, 1}),
            DosError::None);
  platform->input()->Append(ParseKeyScript("{Wait 0.1}100{Enter}{Wait 0.1}{Esc}"));

  Routines routines(program);
  routines.shared = &shared;
  FormEngine engine(*lib, routines);
  program.engine = &engine;
  std::int16_t file = 1, start = 0;
  RunFormMap(engine, file, start);

  ASSERT_FALSE(engine.ended) << platform->screen.RowText(1);
  EXPECT_EQ(Stored(1), "00000000100") << "stored by R1002 and R2001";
  EXPECT_EQ(Stored(3), "00000000123") << "the total computed by the page calculator";
  EXPECT_NE(platform->screen.RowText(4).find("123"), std::string::npos) << "and shown";
  EXPECT_EQ(FileRecord(FixtureRecord(21, 10)).substr(13, 1), "1") << "the fill digit of field 1";
  EXPECT_EQ(FileRecord(FixtureRecord(21, 20)).substr(39, 2), "*A") << "the form's mark";
  ASSERT_FALSE(routines.statusAfterStore.empty());
  EXPECT_EQ(routines.statusAfterStore.front(), 99) << "the error shown by the check survives the services";
}

}  // namespace
}  // namespace kevul
