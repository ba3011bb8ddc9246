// The checks that compare the value just typed with other fields of the
// archive, the interest surcharge of quarterly payers, and the refund
// quadro cleared when quadro VF changes.
#include <gtest/gtest.h>

#include <string>

#include "common/screen/input.h"
#include "forms/fieldanswers.h"
#include "forms/returnplaces.h"
#include "returnfield_fixture.h"

namespace kevul {
namespace {

constexpr int kF7 = 7;

constexpr const char* kArchive = R"(
table 20 160
table 21 10
table 25 3
list 3
company "ROSSI SPA"
company "BIANCHI SRL"
)";

class CrossFieldTest : public testsupport::ReturnFieldFixture {
 protected:
  CrossFieldTest() { Archive(kArchive); }
  // The archive with the given fields of the first company.
  void With(std::initializer_list<const char*> lines) { ArchiveWithFields(kArchive, lines); }
};

// With equal signs the typed amount may reach the reference but not pass it: 100 against 100 is
// accepted, 101 refused. With opposite signs the answer is a warning whatever the size, as for -5
// against 100.
TEST_F(CrossFieldTest, AnAmountAgainstAReferenceLineByFieldAndSign) {
  // Field 1 of the page is rated against 20/028/58 (quadro VF section 1).
  struct Case {
    const char* reference;
    const char* typed;
    int error;  // 0 none, 10 warning, 99 error
  } cases[] = {
      {"-0000000100", "-50", 0},   {"-0000000100", "-150", 99}, {"-0000000100", "150", 10},
      {"00000000100", "100", 0},   {"00000000100", "101", 99},  {"00000000100", "-5", 10},
  };
  for (const Case& c : cases) {
    // The joined string lives just to the end of this call, so its pointer must not be kept after
    // it.
    With({(std::string("20/028/58:11 ") + c.reference).c_str()});
    ShowPage(2015, {{1, 5, 40, 12, 5, 20, 40, 14, 11, "R7021"}});
    Type(1, c.typed);
    text[PreviousValue] = "___________0";
    Run(7021);
    EXPECT_EQ(state[FieldError], c.error) << c.typed << " against " << c.reference;
    if (c.error != 0) {
      EXPECT_TRUE(ScreenShows("Importo incompatibile con Quadro VF sez.1")) << c.typed;
    }
  }
}

// Routine 7018 has two limits, 500 in 20/153/14 and 300 in 20/077/14. 400 passes the second alone
// and 600 passes both, yet both show the same message, so the 300 is reported first.
TEST_F(CrossFieldTest, AmountsAboveTheirLimitsAreRefused) {
  With({"20/153/14:11 00000000500", "20/077/14:11 00000000300", "20/024/58:11 00000000050"});
  ShowPage(2016, {{1, 5, 40, 12, 5, 20, 40, 14, 11}});
  struct Case {
    int routine;
    int map;
    const char* typed;
    const char* message;  // "" passes
  } cases[] = {
      {7018, 2016, "200", ""},
      {7018, 2016, "400", "*Valore superiore a quello del rigo"},
      {7018, 2016, "600", "*Valore superiore a quello del rigo"},
      {7020, 2013, "50", ""},
      {7020, 2013, "51", "*Valore superiore a quello del campo precedente"},
      {7020, 2016, "1", "*Valore superiore a quello del campo precedente"},
  };
  for (const Case& c : cases) {
    // The same fields are shown under the case's map because 7020 depends on it: on 2013 the limit
    // is the 50 of 20/024/58, while on 2016 even 1 is refused.
    ShowPage(c.map, fields);
    Type(1, c.typed);
    Run(c.routine);
    EXPECT_EQ(state[FieldError], *c.message ? 99 : 0) << c.routine << " " << c.typed;
    if (*c.message) {
      EXPECT_TRUE(ScreenShows(c.message)) << c.typed;
    }
  }
  // Now 20/153/14 is the smaller limit: 200 passes its 100 but stays under 300, which brings up
  // the other message.
  With({"20/153/14:11 00000000100", "20/077/14:11 00000000300"});
  ShowPage(2016, fields);
  Type(1, "200");
  Run(7018);
  EXPECT_TRUE(ScreenShows("*Valore superiore a VD54"));
}

TEST_F(CrossFieldTest, VatAgainstItsBaseWarnsOnceAndPassesWhenConfirmed) {
  With({"20/024/25:11 00000000001", "20/027/69:11 00000000100"});
  ShowPage(2012, {{1, 5, 40, 12, 5, 20, 40, 14, 11, "R7026"}});
  Type(1, "22");
  Run(7026);
  EXPECT_EQ(state[FieldError], 0) << "22 on 100 lies within 0.04 and 0.222";
  // 23 on 100 is a ratio of 0.23, just above the upper bound of 0.222.
  Type(1, "23");
  Run(7026);
  EXPECT_EQ(state[FieldError], 10);
  EXPECT_TRUE(ScreenShows("-Attenzione: Iva incompatibile con l'imponibile!"));
  // Confirming is played by hand: the code of the last message stays, error and text are cleared,
  // and the value is still 23. The routine must then accept the ratio it has just warned about.
  shared.LastMessageCode = 10;  // the warning as the message line left it
  state[FieldError] = 0;
  shared.MessageText.clear();
  state[CurrentField] = 1;
  editor.TypedValue = 23;
  Run(7026);
  EXPECT_EQ(state[FieldError], 0) << "confirmed: the same ratio passes";
}

// Field 2 is measured against field 1 of its row, stored as 100 at 20/040/14: 150 warns, 50
// passes.
TEST_F(CrossFieldTest, AColumnAboveThePreviousOneWarnsAndTheRowIsComputed) {
  With({"20/040/14:11 00000000100"});
  Lists("list 5 pages 2011\n2011 1 2 3 204\n");
  ShowPage(2011, {{1, 5, 20, 12, 5, 20, 40, 14, 11, "R7003"}, {2, 5, 40, 12, 5, 20, 40, 25, 11, "R7003"},
                  {3, 6, 40, 12, 5, 20, 40, 36, 11}, {4, 7, 40, 12, 5, 20, 40, 47, 11}});
  Type(2, "150");
  state[FormNumber] = 20;
  Run(7003);
  EXPECT_EQ(state[FieldError], 10);
  EXPECT_TRUE(ScreenShows("-Attenzione! incompatibile con la colonna"));
  Type(2, "50");
  Run(7003);
  EXPECT_EQ(state[FieldError], 0);
}

// The two routines clear the refund quadro at different moments. 7031 clears it and then refuses
// the entry for the missing quadro VE; 7903 on field 70 refuses first and leaves the quadro as it
// was, and on field 1 goes through and clears it.
TEST_F(CrossFieldTest, QuadroVeMustBeFilledAndAChangeOfVfClearsTheRefundQuadro) {
  With({"21/001/20:11 00000000777", "20/024/25:11 00000000001"});
  ShowPage(2016, {{1, 5, 40, 12, 5, 20, 60, 14, 11, "R7031"}, {70, 6, 40, 12, 5, 20, 61, 14, 11, "R7903"}});
  Type(1, "10");
  Run(7031);
  EXPECT_EQ(state[FieldError], 102);
  EXPECT_TRUE(ScreenShows("*Quadro VE sez.1 e 2 non compilato")) << platform->screen.RowText(1) << "|" << platform->screen.RowText(24) << "|" << platform->screen.RowText(25) << shared.MessageRow << " " << shared.MessageColumn;
  EXPECT_EQ(text[EntryDisplay], "____________");
  EXPECT_EQ(Stored(21, 1, 20, 11), "           ") << "the refund quadro was cleared first";

  With({"21/002/60:5 ABCDE"});
  ShowPage(2016, fields);
  Type(70, "10");
  Run(7903);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_TRUE(ScreenShows("*Rigo VE33 a zero: VF sez.3-A da non compilare!"));
  EXPECT_EQ(Stored(21, 2, 60, 5), "ABCDE") << "refused before anything is cleared";
  state[PreviousField] = 0;
  Type(1, "10");
  Run(7903);
  EXPECT_TRUE(ScreenShows("-Attenzione! Quadro VX da ricompilare"));
  EXPECT_EQ(Stored(21, 2, 60, 5), "     ");
}

// The quarters' debits of the periodic payments: fields 6, 12 and 18 in
// rows 32, 35 and 38 of table 20, column 36; their credits the fields
// after them.
class InterestTest : public CrossFieldTest {
 protected:
  // Fields 5, 6 and 7 lie side by side in row 32, with the debit in the middle, so one row serves
  // the tests of the debit and of both its neighbours.
  void Page() {
    ShowPage(2021, {{5, 5, 20, 12, 5, 20, 32, 25, 11, "R7033"},
                    {6, 5, 40, 12, 5, 20, 32, 36, 11, "R7033"},
                    {7, 5, 60, 12, 5, 20, 32, 47, 11, "R7033"},
                    {12, 6, 40, 12, 5, 20, 35, 36, 11, "R7033"},
                    {18, 7, 40, 12, 5, 20, 38, 36, 11, "R7033"}});
    state[FormNumber] = 20;
    state[ActivityCount] = 1;
    state[PreviousField] = 5;
  }
  std::string Total() { return Stored(20, 79, 69, 11); }
};

TEST_F(InterestTest, AMonthlyPayersInterestIsTotalledFromItsQuarters) {
  Page();
  state[VatRegime] = 1;
  // The rate counts hundredths of a percent: 100 is 1 percent, the 1.01 of the division. 1010 /
  // 1.01 is 1000, which leaves 10 of interest.
  state[InterestRate] = 100;
  Type(6, "1010");
  Run(7033);
  EXPECT_EQ(Total(), "00000000010") << "1010 less 1010 / 1.01";
  // Without interest the total becomes blanks, not zeros.
  Type(6, "0");
  Run(7033);
  EXPECT_EQ(Total(), "           ") << "no interest: the old total is cleared";
}

// Follows the flag in column 80 of the debit's row. F7 sets it to 1 and totals the interest; F7 on
// the same debit again sets it to 2 and clears the total. InterestRate is 0 here, yet 1010 still
// gives 10.
TEST_F(InterestTest, F7SeparatesAQuarterlyPayersInterestAndF7AgainCancelsIt) {
  Page();
  state[VatRegime] = 2;
  state[InterestRate] = 0;
  Type(6, "1010", kF7);
  text[EntryDisplay] = "       1.010";
  Run(7033);
  EXPECT_EQ(Stored(20, 32, 80, 1), "1");
  EXPECT_EQ(Total(), "00000000010");
  EXPECT_TRUE(ScreenShows(" Maggioraz.interessi scorporata e imputata"));
  EXPECT_EQ(platform->screen.At(5, 40).attr, 0x1E) << "the separated debit in yellow on blue";
  EXPECT_EQ(state[FieldKey], 0) << "the key is consumed";

  // Run calls just the routine, so the debit is put into the archive by hand before the next field
  // is entered.
  WriteArchiveNumber(program, state, text, PlaceRef(20, 32, 36), 1010);  // stored by the engine
  // Entered without F7, the 2020 adds nothing of its own to the total.
  Type(12, "2020");
  Run(7033);
  EXPECT_EQ(Total(), "00000000010") << "another debit leaves the separated interest's total";

  Type(6, "1010", kF7);
  Run(7033);
  EXPECT_EQ(Stored(20, 32, 80, 1), "2") << "the flag takes the regime's digit";
  EXPECT_TRUE(ScreenShows(" Maggiorazione per interessi annullata"));
  EXPECT_EQ(platform->screen.At(5, 40).attr, 0x0B) << "cyan on black";
  EXPECT_EQ(Total(), "           ");

  // Field 7 is no debit and field 18 has no amount. F7 is refused on both with different messages,
  // and the flag of row 38 stays blank.
  Type(7, "5", kF7);
  Run(7033);
  EXPECT_TRUE(ScreenShows("*Comando valido solo su campi a debito"));
  Type(18, "0", kF7);
  Run(7033);
  EXPECT_TRUE(ScreenShows("*Importo mancante: F7 senza significato"));
  EXPECT_EQ(Stored(20, 38, 80, 1), " ");
}

// Field 5, left of the debit in the same row, already holds 5. Enter refuses the 100 typed in
// field 6; Left refuses it too but empties the debit on the screen, so that the user can go back
// to field 5.
TEST_F(InterestTest, AMonthHoldsADebitOrACreditNotBoth) {
  With({"20/032/25:11 00000000005"});
  Page();
  state[VatRegime] = 0;
  Type(6, "100", keycode::kEnter);
  Run(7033);
  EXPECT_EQ(state[FieldError], 99);
  EXPECT_TRUE(ScreenShows("*Debito e Credito entrambi presenti"));
  Type(6, "100", keycode::kLeft);
  Run(7033);
  EXPECT_EQ(state[FieldError], 99);
  // Offset 39 is screen column 40, where field 6 begins.
  EXPECT_EQ(platform->screen.RowText(5).substr(39, 10), "__________") << "going to the credit: the debit is cleared";
}

}  // namespace
}  // namespace kevul
