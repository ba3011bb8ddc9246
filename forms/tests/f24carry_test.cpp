/*
 * Checks how an annual VAT payment is carried into the F24 of one company, starting from a row of
 * the company list. CarryVatPaymentToF24 decides from the row's letter and the archive whether to
 * go on, obtains the VAT type (stored or asked), has the payment lines written through
 * program.paymentLines, and puts a new letter into the row. The fixture replaces the line writer
 * with a counter, so a test can tell whether that step was reached and with what state.
 */
#include "forms/f24carry.h"

#include <gtest/gtest.h>

#include <string>

#include "formpage_fixture.h"
#include "forms/vattype.h"

namespace kevul {
namespace {

using testsupport::ArchiveRow;
using testsupport::FixtureRecord;

// The F24 fields that the section check of list 5 wants filled.
constexpr std::int32_t kF24Fields[] = {2001471, 2002141, 6001591, 2004202, 6008481,
                                       6009481, 2006531, 2006791, 2006221, 2018741};

class F24CarryTest : public testsupport::FormPageFixture {
 protected:
  F24CarryTest() {
    // Stands in for the writer of the payment lines: it counts the calls and notes the mark and
    // the VAT type it was given. With writeAmount it also stores 500 through PutFieldValue, so
    // that the F24 receives an amount.
    program.paymentLines = [this](FormState& s, FormText& t) {
      ++lines;
      markSeen = t[OneCompanyMark];
      kindSeen = s[FieldSelector];
      if (writeAmount) {
        shared.FieldRef = 60042611;
        shared.FieldValue = 500;
        s[FieldSelector] = 0;
        PutFieldValue(program.fields, s, t);
      }
    };
    state[ListRecordHigh] = 0;
    state[ListRecordLow] = 2;
    state[RecordsPerEntry] = 3;
  }
  void Fill(std::int32_t ref, char with = 'X') {
    FieldLocation f;
    DecodeFieldRef(ref, f);
    // The reference decodes to table, row, column and length; the field is filled over its whole
    // length, so no place of it stays blank.
    Put(FixtureRecord(f.table, f.row), f.column, std::string(static_cast<std::size_t>(f.length), with));
  }
  void AnnualPaymentLine() { Put(FixtureRecord(60, 6), 14, "6099"); }
  // Carries with the F24's letter `letter`; the list record's new letter.
  char Carry(char letter) {
    std::string row = ArchiveRow(2, 1, "", true);
    // Offset 38 holds the F24's letter. Everything before it, including this other letter at
    // offset 31, must come back unchanged.
    row[31] = 'c';
    row[38] = letter;
    text[RecordText] = row;
    // A wrong number on purpose: the routine has to put back the 2 that ListRecordLow holds, or
    // the caller would store the row into another record.
    state[RecordLow] = 99;
    CarryVatPaymentToF24(program, state, text);
    EXPECT_EQ(text[RecordText].substr(0, 38), row.substr(0, 38));
    EXPECT_EQ(state[RecordLow], 2) << "the list record's number is given back";
    EXPECT_EQ(state[RecordsPerEntry], 3);
    return text[RecordText][38];
  }

  int lines = 0;
  std::string markSeen;
  int kindSeen = -9;
  bool writeAmount = false;
};

TEST_F(F24CarryTest, AnF24ThatIsOpenPrintedTransmittedOrWithoutItsLineStaysAsItWas) {
  struct Case {
    const char* what;
    char letter;
    bool paymentLine;
    const char* message;
  };
  const Case cases[] = {
      {"open", 'I', true, ""},
      {"printed", 's', true, ""},
      {"transmitted", 't', true, "-Mod.F24 gia' trasmesso: non aggiornato"},
      {"no annual payment line", ' ', false, ""},
  };
  // With a VAT type stored, no question can come up, so the letter or the absent payment line
  // alone decides these cases.
  Put(FixtureRecord(20, 79), 14, "1.0100");
  const auto original = records;
  for (const Case& c : cases) {
    // AnnualPaymentLine adds to the records, so without this the last case would inherit the line
    // of the ones before it.
    records = original;
    if (c.paymentLine) AnnualPaymentLine();
    Open();
    shared.MessageText.clear();
    state[FieldError] = 0;
    const std::string before = FileText();
    EXPECT_EQ(Carry(c.letter), c.letter) << c.what;
    EXPECT_EQ(lines, 0) << c.what;
    EXPECT_EQ(FileText(), before) << c.what;
    EXPECT_EQ(shared.MessageText, c.message) << c.what;
    EXPECT_EQ(state[FieldError], std::string(c.message).empty() ? 0 : -2) << c.what;
    platform->files.CloseAll();
  }
}

TEST_F(F24CarryTest, TheLinesAreWrittenAndTheLetterFollowsTheF24) {
  Put(FixtureRecord(20, 79), 14, "1.0100");
  AnnualPaymentLine();
  Open();
  EXPECT_EQ(Carry(' '), 'i') << "lines written, the F24 not complete";
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(markSeen, "*") << "for the company of the list row only";
  EXPECT_EQ(kindSeen, 1) << "the stored VAT type given before the lines";
  platform->files.CloseAll();

  for (std::int32_t ref : kF24Fields) Fill(ref);
  Put(FixtureRecord(60, 41), 38, "01012027");
  Open();
  writeAmount = true;
  EXPECT_EQ(Carry('i'), 'c');
  EXPECT_EQ(state[FieldError], -2);
  EXPECT_EQ(shared.MessageText, "Aggiornato mod.F24 con versamento IVA      ");
}

TEST_F(F24CarryTest, AMissingVatTypeIsAskedFirstAndGivingUpLeavesTheF24) {
  // Message 40 of the message archive: the question, on the message line.
  std::string messages;
  // Records have a fixed length of 80 characters and a line end, so the 39 blank ones are needed
  // to bring the question to place 40.
  for (int n = 1; n <= 40; ++n) {
    std::string record = n == 40 ? "Tipo IVA: 0 mensile, da 1 a 4 trimestrale" : "";
    record.resize(80, ' ');
    messages += record + "\r\n";
  }
  folder.Write("KEVULMSG", messages);
  AnnualPaymentLine();
  Open();
  // A digit fills the one-character field; 7 is asked again.
  platform->input()->Append(ParseKeyScript("72"));
  EXPECT_EQ(Carry(' '), 'i');

  EXPECT_EQ(lines, 1);
  EXPECT_EQ(FileRecord(FixtureRecord(20, 79)).substr(13, 6), "2.0000") << "stored: 7 was asked again";
  EXPECT_EQ(state[VatRegime], 2);
  EXPECT_EQ(state[InterestRate], 0);
  EXPECT_EQ(state[VatTypeAsked], -1);
  EXPECT_EQ(kindSeen, 2);

  for (const char* key : {"{Esc}", "{F5}"}) {
    platform->files.CloseAll();
    Put(FixtureRecord(60, 4), 26, "00000000099");  // a line already there
    // The archive is written again from the fixture's records, which have no VAT type, so the
    // question returns although 2.0000 was stored above.
    Open();
    const std::string before = FileText();
    platform->input()->Append(ParseKeyScript(key));
    lines = 0;
    EXPECT_EQ(Carry('c'), 'c') << key;
    EXPECT_EQ(lines, 0) << key;
    EXPECT_EQ(FileText(), before) << key << ": the F24 and the VAT type stay as they were";
    EXPECT_EQ(shared.KeyCode, -4) << key;
  }
}

TEST_F(F24CarryTest, SetVatTypeCodeStoresTheTextOfTheCode) {
  Open();
  struct Case {
    int code;
    const char* stored;
    std::int16_t interest;
  };
  // Code 1 is stored as 1.0100 and gives an interest of 100; 0 and 4 have no interest. For 7 and
  // -1 the six places are blanked, yet VatRegime still takes the code as given.
  const Case cases[] = {{0, "0.0000", 0}, {1, "1.0100", 100}, {4, "4.0000", 0}, {7, "      ", 0}, {-1, "      ", 0}};
  for (const Case& c : cases) {
    state[FieldSelector] = static_cast<std::int16_t>(c.code);
    SetVatTypeCode(program, state, text);
    EXPECT_EQ(FileRecord(FixtureRecord(20, 79)).substr(13, 6), c.stored) << c.code;
    EXPECT_EQ(state[VatRegime], c.code) << c.code;
    EXPECT_EQ(state[InterestRate], c.interest) << c.code;
    EXPECT_EQ(state[RecordsPerEntry], 3);
  }
  // A stored code is given without asking.
  state[FieldSelector] = 1;
  SetVatTypeCode(program, state, text);
  // -1 is overwritten with the stored 1, and no key is queued, so a question here would have no
  // answer.
  state[FieldSelector] = -1;
  AskVatTypeCode(program, state, text);
  EXPECT_EQ(state[FieldSelector], 1);
}

}  // namespace
}  // namespace kevul
