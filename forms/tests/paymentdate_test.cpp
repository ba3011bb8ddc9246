/*
 * Runs the payment date check headless, with the clock set to a known day, and reads the outcome
 * from the status code and the message row. One helper puts a date in the editor's field and calls
 * the check. The form state and text live on between the calls of a test, so a date can be warned
 * of once and taken when it comes again; the next test starts with fresh ones.
 */
#include "forms/paymentdate.h"

#include <gtest/gtest.h>

#include <string>

#include "common/frame/library.h"
#include "machine_settings.h"
#include "platform/settings.h"
#include "temp_dir.h"

namespace kevul {
namespace {

// Today is 15 June 2026.
struct PaymentDateTest : ::testing::Test {
  PaymentDateTest() {
    platform = MakeHeadlessPlatform(testsupport::MachineSettings()
                                        .Clock("2026-06-15 10:00:00")
                                        .Drive('C', folder.path().string())
                                        .Current("C:\\")
                                        .Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
  }
  std::string Check(const std::string& date) {
    // The date follows two other characters, so the check has to find it behind them and not at
    // the start of the field.
    editor.FieldText = "xx" + date;
    shared.MessageText.clear();
    CheckPaymentDate(*lib, state, text);
    return platform->screen.RowText(shared.MessageRow);
  }
  testsupport::TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
  FormState state;
  FormText text;
};

TEST_F(PaymentDateTest, EachImplausibleDateIsWarnedOnceAndPassesWhenGivenAgain) {
  struct Case {
    const char* date;
    std::int16_t code;
    const char* word;
  };
  const Case cases[] = {
      {"14062026", paymentdate::kPast, "trascorsa"},
      {"15062026", paymentdate::kToday, "odierna"},
      {"17062026", paymentdate::kTooNear, "molto ravvicinata"},
      {"15082026", paymentdate::kTooFar, "molto distanziata"},  // 61 days on
      {"01011999", paymentdate::kPast, "trascorsa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const std::string line = Check(c.date);
    EXPECT_EQ(shared.StatusCode, c.code);
    EXPECT_NE(line.find("-ATTENZIONE: data " + std::string(c.word) + "!"), std::string::npos) << line;
    Check(c.date);
    EXPECT_EQ(shared.StatusCode, 0) << "the same date again is confirmed";
  }
}

TEST_F(PaymentDateTest, APlausibleDatePassesAndAnotherImplausibleOneIsWarnedAgain) {
  // The accepted span runs from 3 days on (18 June) to 60 days on (14 August); the test above has
  // 17 June and 15 August, one day outside either end, warned of.
  for (const char* date : {"18062026", "20072026", "14082026"}) {
    Check(date);
    EXPECT_EQ(shared.StatusCode, 0) << date;
  }
  Check("10062026");
  EXPECT_EQ(shared.StatusCode, paymentdate::kPast);
  Check("11062026");
  EXPECT_EQ(shared.StatusCode, paymentdate::kPast) << "another date of the same kind is warned again";
  Check("10062026");
  EXPECT_EQ(shared.StatusCode, paymentdate::kPast) << "only the date given just before is confirmed";
}

}  // namespace
}  // namespace kevul
