/*
 * Covers the conditions for a VAT refund, from the arithmetic to the operator's input. The rate
 * and share functions are tested alone with exact figures. The page tests then write an archive,
 * let R5005 work out an 18-character reason string and compare it with the boxes and figures
 * stored in table 21. That string is what R6007 reads to choose the explanation for the field
 * under the cursor, while R7017 checks typed refund amounts and codes against the stored credit. A
 * page must be set up before any of the three routines is called.
 */
#include "forms/refundconditions.h"

#include <gtest/gtest.h>

#include <string>

#include "common/engine/packedcodes.h"
#include "common/screen/input.h"
#include "forms/programplaces.h"
#include "forms/returnplaces.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

// Zero-pads to the 11 digits of an archive amount. The value must not have more than 11 digits, or
// the subtraction wraps around and the string cannot be built.
std::string Amount(long long v) {
  std::string s = std::to_string(v);
  return std::string(11 - s.size(), '0') + s;
}

TEST(RefundRates, AverageRatesAndTheLimitInExactHundredths) {
  struct Case {
    long long pBase, pVat, sBase, sVat;
    // Rates and limit are whole hundredths of a percent, so 2100 is 21.00 %. Integers keep the
    // comparison at the limit exact.
    std::int64_t r1, r2, limit;
    bool condition;
  };
  const Case cases[] = {
      {10000, 2100, 10000, 1900, 2100, 1900, 2090, true},  // 21.00 above 110 % of 19.00 = 20.90
      {10000, 2090, 10000, 1900, 2090, 1900, 2090, false}, // exactly at the limit
      {10000, 2000, 10000, 2000, 2000, 2000, 2200, false},
      {30000, 1001, 30000, 1000, 334, 333, 366, false},    // 3.3366 rounds to 3.34; 3.333 * 1.1 + .0049
      {10000, 2100, 0, 0, 0, 0, 0, false},                 // no sales: no rate condition
      {0, 0, 10000, 400, 0, 400, 440, false},
  };
  for (const Case& c : cases) {
    // The table is written in whole units; the function takes hundredths, hence the factor 100 on
    // bases and VAT alike.
    const RefundRates r = AverageRates(c.pBase * 100, c.pVat * 100, c.sBase * 100, c.sVat * 100);
    EXPECT_EQ(r.r1, c.r1) << c.pVat << "/" << c.pBase;
    EXPECT_EQ(r.r2, c.r2) << c.sVat << "/" << c.sBase;
    // The limit is the sales rate plus a tenth, cut to whole hundredths: 333 * 1.1 = 366.3 gives
    // 366. The purchase rate has to be above it, so 2090 against 2090 does not meet the condition.
    EXPECT_EQ(r.limit, c.limit) << c.sVat << "/" << c.sBase;
    EXPECT_EQ(r.rateCondition, c.condition);
  }
}

TEST(RefundRates, TheNonTaxableShareRoundsUpWholePercents) {
  EXPECT_EQ(NonTaxableShare(250100, 1000000), 26) << "25.01 % + 0.99";
  EXPECT_EQ(NonTaxableShare(250000, 1000000), 25) << "exactly 25 %";
  // 33.33 + 0.99 = 34.32, cut to 34.
  EXPECT_EQ(NonTaxableShare(100, 300), 34);
  // A total of zero yields a share of 0 instead of a division by zero.
  EXPECT_EQ(NonTaxableShare(5, 0), 0);
}

class RefundPageTest : public testsupport::ReturnPageFixture {
 protected:
  RefundPageTest() {
    Messages(200);
  }
  // Writes the archive and puts the state on page 2701 as if it had just been opened. The default
  // company name has the form of one linked to the accounting product; a plain name such as ROSSI
  // MARIO makes the reason string start differently.
  void Page(const std::string& fields, const std::string& name = "company \"000.101 CAFFE\"\n") {
    Archive(name + fields);
    state[MapNumber] = 2701;
    state[FormNumber] = 27;
    state[PartNumber] = 1;
    state[FirstEntryDone] = -1;
    for (int line = 1; line <= kMapLines; ++line) text[MapLines(line)] = std::string(80, ' ');
    text[MapLines(6)] += "D02400122122100107701";
    text[MapLines(7)] += "D03400122122100107801";
    // 6040 and 7040 agree with row 6 and row 7 at column 40, the cursor position the help tests
    // use for fields 2 and 3.
    state[FieldWord(2)] = 6040;
    state[FieldWord(3)] = 7040;
    state[FieldCount] = 22;
    const RecordNumberCode list = RecordNumberCode::Decode(RecordOf(2, 1, 1));
    state[ListRecordHigh] = static_cast<std::int16_t>(list.high);
    state[ListRecordLow] = static_cast<std::int16_t>(list.low);
  }
  std::string Evaluate() {
    state[PreviousField] = 0;
    R5005(program, state, text);
    return text[RefundReasons];
  }
  // A credit year: VAT due 100, credit 5000.
  static std::string Credit(long long k) {
    // The amount k goes into record 51 twice, at column 50 as the credit and at column 62 as the
    // refund asked. A case for a credit without a request writes the first one alone.
    return "field 20/077/25:11 " + Amount(100) + "\nfield 20/077/36:11 " + Amount(5000) + "\nfield 20/051/50:11 " +
           Amount(k) + "\nfield 20/051/62:11 " + Amount(k) + "\n";
  }
};

TEST_F(RefundPageTest, TheReasonStringByCreditRatesAndBoxes) {
  struct Case {
    const char* what;
    std::string fields;
    std::string reasons;  // positions 1 to 18
    const char* rateBox;
    const char* shareBox;
  };
  const std::string rates = "field 20/029/36:22 " + Amount(10000) + Amount(2100) + "\nfield 20/029/58:22 " +
                            Amount(10000) + Amount(1900) + "\n";
  // The minimum is passed strictly: 2582 leaves reason 1 at position 17, and 2583 turns it into 2
  // and adds the 7 and 8 at positions 7 and 10. A fulfilled rate condition puts 3 at position 17,
  // the closing box 6, and a missing request 0 at position 16.
  const Case cases[] = {
      {"no credit: N", "", "N" + std::string(17, ' '), " ", " "},
      {"a credit of exactly 2582: no minimum-amount reason", Credit(2582),
       std::string(13, ' ') + "9" + "  1 ", " ", " "},
      {"2583: the minimum amount", Credit(2583), std::string(6, ' ') + "7  8" + "   9 *2 ", " ", " "},
      {"2583 and the credits of the two years before", Credit(2583) + "field 21/002/37:22 " + Amount(1) + Amount(1) + "\n",
       std::string(15, ' ') + "54 ", " ", " "},
      {"rates: purchases 21 %, sales 19 %: reason 3 in place of 2", Credit(2583) + rates, " a           9 *3 ", "X", " "},
      {"the closing box: reason 6, no rates", Credit(3000) + rates + "field 21/001/76:1 X\n",
       std::string(15, ' ') + "*6 ", " ", " "},
      {"no refund asked above the minimum: 0", "field 20/077/25:11 " + Amount(100) + "\nfield 20/077/36:11 " +
       Amount(5000) + "\nfield 20/051/50:11 " + Amount(3000) + "\n", std::string(6, ' ') + "7  8   9 0  ", " ", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The archive of the case before is still open and must be closed before a new one is written
    // in its place.
    platform->files.CloseAll();
    Page(c.fields);
    EXPECT_EQ(Evaluate(), c.reasons);
    // With the N reason there is no credit to judge, so the boxes are not compared.
    if (c.reasons[0] != 'N') {
      EXPECT_EQ(Stored(21, 1, 77, 1), c.rateBox);
      EXPECT_EQ(Stored(21, 1, 78, 1), c.shareBox);
    }
  }
}

TEST_F(RefundPageTest, TheRatesAndTheShareAreWritten) {
  Page(Credit(3000) + "field 20/029/36:22 " + Amount(10000) + Amount(2100) + "\nfield 20/029/58:22 " +
       Amount(10000) + Amount(1900) + "\nfield 20/023/58:11 " + Amount(2501) + "\nfield 20/024/47:11 " +
       Amount(10000) + "\n");
  Evaluate();
  EXPECT_EQ(std::stod(Stored(21, 1, 14, 5)), 21);
  EXPECT_EQ(std::stod(Stored(21, 1, 19, 5)), 19);
  // 19 % plus a tenth is 20.9 %, the limit that the 21 % of the purchases exceeds.
  EXPECT_EQ(std::stod(Stored(21, 1, 71, 5)), 20.9);
  EXPECT_EQ(std::stoll(Stored(21, 1, 24, 11)), 2501);
  EXPECT_EQ(std::stoll(Stored(21, 1, 35, 11)), 10000);
  // 2501 of 10000 is 25.01 %, stored as the rounded-up whole percent. For the box, too, exactly 25
  // % is not enough, as the second half shows.
  EXPECT_EQ(Stored(21, 1, 46, 3), "026");
  EXPECT_EQ(Stored(21, 1, 78, 1), "X") << "25.01 % is above 25";
  // Exactly 25 %: no share condition, the figures cleared.
  platform->files.CloseAll();
  Page(Credit(3000) + "field 20/023/58:11 " + Amount(2500) + "\nfield 20/024/47:11 " + Amount(10000) + "\n");
  Evaluate();
  EXPECT_EQ(Stored(21, 1, 78, 1), " ");
  EXPECT_EQ(Stored(21, 1, 46, 3), "   ");
}

TEST_F(RefundPageTest, TheOperatorsMarksAndTheStoredReasonText) {
  // A stored text with the operator's mark on position 5 keeps it.
  Page(Credit(3000) + "field 21/002/59:18 \"    U            \"\n");
  const std::string reasons = Evaluate();
  // Index 4 is position 5 of the reason string and index 17 is position 18.
  EXPECT_EQ(reasons[4], 'U');
  EXPECT_EQ(reasons[17], 'U') << "the conditions were set by the operator";
  // A company not linked to the accounting product starts with " U".
  platform->files.CloseAll();
  Page(Credit(100), "company \"ROSSI MARIO\"\n");
  EXPECT_EQ(Evaluate(), std::string(13, ' ') + "9  1 ") << "reason 1 drops every U";
}

class RefundHelpTest : public RefundPageTest {
 protected:
  // Puts the cursor on the field and asks for help with a given reason string, without evaluating
  // the page first. The popup place and the screen are reset, so what is found afterwards comes
  // from this call. The result is the first screen row, where the message appears.
  std::string HelpOn(int field, const std::string& reasons, std::int16_t lastKey = 0) {
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[InputRow] = static_cast<std::int16_t>(field + 4);
    state[InputCol] = 40;
    state[VatRegime] = 0;
    state[LastEditKey] = lastKey;
    state[PopupMap] = 0;
    text[RefundReasons] = reasons;
    shared.MessageText = "@";
    platform->screen.Clear();
    R6007(program, state, text);
    return platform->screen.RowText(1);
  }
};

TEST_F(RefundHelpTest, TheConditionUnderTheCursorIsExplained) {
  Page("");
  struct Case {
    int field;
    std::string reasons;
    const char* shown;
  };
  // The order of precedence: N silences the rest, a digit belonging to the field itself is
  // explained where there is one, and for field 4 a digit at position 16 wins over position 17. An
  // asterisk at position 16 is no digit and does not count.
  const Case cases[] = {
      {5, "    3          *  ", "MSG 83"},  // the field's own digit
      {4, std::string(16, ' ') + "2 ", "MSG 78"},  // position 17
      {4, std::string(15, ' ') + "52 ", "MSG 93"},  // a digit at 16 overrides
      {4, std::string(15, ' ') + "0  ", "MSG 67"},
      {7, std::string(6, ' ') + "7  8   9 *2 ", "MSG 103"},
      {1, "N" + std::string(17, ' '), "*Iva non a credito: nessun Rimborso spettante"},
      {4, std::string(16, ' ') + "1 ", "MSG 73"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reasons);
    EXPECT_NE(HelpOn(c.field, c.reasons).find(c.shown), std::string::npos) << HelpOn(c.field, c.reasons);
  }
  EXPECT_EQ(HelpOn(5, "    3          *  ", keycode::kEsc).find("MSG"), std::string::npos) << "nothing after Esc";
  EXPECT_EQ(HelpOn(14, std::string(13, ' ') + "9  1 ").find("MSG"), std::string::npos)
      << "the field's own 9 has no message, and position 17 is not looked at";
}

TEST_F(RefundHelpTest, TheRateFieldOpensThePercentageWindow) {
  Page("");
  // Reason 3 at position 17 is the rate condition, and field 2 is where the percentage window can
  // be opened for it.
  HelpOn(2, std::string(15, ' ') + "*3 ");
  EXPECT_EQ(state[PopupMap], 321);
  EXPECT_EQ(state[PopupKey], -3);
  HelpOn(2, std::string(15, ' ') + "03 ");
  EXPECT_EQ(state[PopupMap], 0) << "not with the 0 reason";
}

TEST_F(RefundHelpTest, ConditionsSetByTheOperatorAreSaidSo) {
  Page("");
  // Position 18 holds the U. The error value of -2 tells the operator without holding the field.
  EXPECT_NE(HelpOn(20, std::string(17, ' ') + "U").find("Condizioni impostate dall'utente"), std::string::npos);
  EXPECT_EQ(state[FieldError], -2);
}

class RefundRowsTest : public RefundPageTest {
 protected:
  // Does what the editor would have done before the rule runs: the typed text is placed as entry
  // and as display, and the key is given both in the state and in the shared area. The error is
  // cleared first, so the value returned belongs to this check.
  std::int16_t Check(int field, const std::string& typed, std::int16_t key = keycode::kEnter) {
    state[CurrentField] = static_cast<std::int16_t>(field);
    state[FieldKey] = key;
    state[FieldError] = 0;
    state[FieldChanged] = -1;
    state[ItemValueType] = 5;
    state[InputLength] = 12;
    text[EntryText] = typed;
    text[EntryDisplay] = typed;
    shared.MessageText.clear();
    shared.KeyCode = key;
    R7017(program, state, text);
    return state[FieldError];
  }
};

TEST_F(RefundRowsTest, TheRefundRowsAgainstTheCreditAndTheRefundAsked) {
  Page(Credit(3000));
  struct Case {
    int field;
    const char* typed;
    std::int16_t key;
    std::int16_t error;
    const char* message;
  };
  // Field 17 is closed because the company is in credit. The 3000 asked is the bound for field 19,
  // and the bound itself is accepted. Codes 12 in field 20 and 8 in field 21 are refused, 11 in
  // field 20 passes. Field 22 reports its excess with 98 instead of 99.
  const Case cases[] = {
      {17, "100", keycode::kEnter, 99, "*IVA a credito: immissione dati inibita"},
      {19, "3001", keycode::kEnter, 99, "*Incompatibile con il rimborso richiesto"},
      {19, "3000", keycode::kEnter, 0, ""},
      {20, "12", keycode::kEnter, 99, "*Codice non valido"},
      {20, "11", keycode::kEnter, 0, ""},
      {21, "8", keycode::kEnter, 99, "*Codice non valido"},
      {22, "3001", keycode::kEnter, 98, "*Iva art.17 ter superiore a Iva a credito"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    EXPECT_EQ(Check(c.field, c.typed, c.key), c.error);
    if (*c.message != 0) {
      EXPECT_TRUE(ScreenShows(c.message));
    }
  }
  // Above the credit with key 18: the page cache is released instead.
  EXPECT_EQ(Check(22, "3001", keycode::kBackspace), 0);
  EXPECT_EQ(state[CalcRequest], -2);
  // The key is replaced as well, so the program goes on as if the left arrow had been pressed.
  EXPECT_EQ(state[FieldKey], keycode::kLeft);
}

// The opposite situation: an amount of 10 to pay and no credit. The refund row refuses the entry
// and also wipes the typed text.
TEST_F(RefundRowsTest, OnlyDebitClosesTheRows) {
  Page("field 20/051/25:11 " + Amount(10) + "\n");
  EXPECT_EQ(Check(18, "5"), 99);
  EXPECT_TRUE(ScreenShows("*IVA a debito: immissione dati inibita"));
  EXPECT_EQ(text[EntryText], "");
}

}  // namespace
}  // namespace kevul
