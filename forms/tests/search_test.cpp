// The search of a form, run by the form engine on a small map file: F6 on
// a page opens the search pop-up, the text typed there is looked for on the
// form's pages, and the engine goes to the page and the field it is on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "forms/formsroutines.h"
#include "forms/pagekeys.h"
#include "forms/places.h"
#include "forms/programplaces.h"
#include "headless_forms.h"

namespace kevul {
namespace {

std::string MapLine(const std::string& screen, const std::string& items = "") {
  std::string l = screen;
  l.resize(80, ' ');
  return l + items + "\r\n";
}

// The forms program's table, and a routine that stands in for the page
// entry routines of the return (the company's VAT type known).
class Routines final : public RoutineTable {
 public:
  explicit Routines(FormsProgram& program) : forms_(program) {}
  bool Run(int number, FormState& s, FormText& t) override {
    if (number == kKnownVatType) {
      s[VatRegime] = 0;
      s[FormStatusCode] = 59;
      return true;
    }
    return forms_.Run(number, s, t);
  }
  static constexpr int kKnownVatType = 999;

 private:
  FormsRoutineTable forms_;
};

class SearchTest : public testsupport::HeadlessFormsFixture {
 protected:
  SearchTest() {
    // The script's end is met soon after the last key.
    platform = MakeHeadlessPlatform(
        testsupport::MachineSettings().IdleLimit(2).Drive('C', folder.path().string()).Current("C:\\").Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
    program = std::make_unique<FormsProgram>(*lib);
    const std::string keys = "1Pag.   2Pag.   3Inizio 4Fine   5Esci   6Cerca  7       8       9Stampa 10Guida ";
    std::string maps;
    maps += MapLine("", "F20080");
    // The maps in the order of their numbers: the search pop-up first.
    maps += MapLine("", "M0308908121552R8016R9901");
    for (int i = 0; i < 8; ++i) maps += MapLine("");
    maps += MapLine("  Cercare: ______________________________", "D01123041100000000000");
    maps += MapLine("");
    maps += MapLine(" QUADRO VA", "M2001100000000R9901,R0999");
    maps += MapLine(" Volume d'affari ....", "D01250541100000000000");
    maps += MapLine(keys, "C00700000000000000R0003");
    maps += MapLine(" QUADRO VB", "M2002100000000R9901,R0999");
    maps += MapLine(" Primo ..............", "D01250541100000000000");
    maps += MapLine(" Totale imposte .....    Totale ..", "D02250541100000000000,D03400541100000000000");
    maps += MapLine(keys, "C00700000000000000R0003");
    folder.Write("KEVULMAP", maps);
    EXPECT_EQ(platform->files.Open(1, "C:\\KEVULMAP", {FileMode::Binary, Access::Read, Share::DenyNone, 1}),
              DosError::None);
  }
  // Runs the engine from map 2001 with the keys; the map and field where
  // the keys left it.
  void RunWith(const std::string& keys) {
    platform->input()->Append(ParseKeyScript(keys));
    Routines routines(*program);
    FormEngine engine(*lib, routines);
    program->engine = &engine;
    std::int16_t file = 1, start = 2001;
    try {
      RunFormMap(engine, file, start);
    } catch (const HeadlessScriptEnded&) {
    }
    map = engine.state[MapNumber];
    field = engine.state[CurrentField];
    program->engine = nullptr;
  }
  std::unique_ptr<FormsProgram> program;
  int map = 0, field = 0;
};

TEST_F(SearchTest, ATextTypedInTheSearchIsFoundOnItsPageAndField) {
  RunWith("{Wait 0.1}{F6}{Wait 0.1}imposte{Enter}{Wait 0.1}");
  EXPECT_EQ(map, 2002);
  EXPECT_EQ(field, 2) << platform->screen.RowText(1);
}

TEST_F(SearchTest, VolumeIsLookedForAsAffariAndATextNotThereIsSaid) {
  RunWith("{Wait 0.1}{F6}{Wait 0.1}VOLUME{Enter}{Wait 0.1}");
  EXPECT_EQ(map, 2001);
  EXPECT_EQ(field, 1);
  RunWith("{Wait 0.1}{F6}{Wait 0.1}ZZZ{Enter}{Wait 0.1}");
  EXPECT_TRUE(ScreenShows("* ZZZ non trovato"));
}

}  // namespace
}  // namespace kevul
