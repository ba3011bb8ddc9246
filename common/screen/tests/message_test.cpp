/*
 * Shows messages on the headless screen and checks the text, tones, colours and status that
 * result. The first character of the text decides the treatment: "*" is an error, "-" a warning
 * that passes when repeated, "@" clears the line, and character 255 shows without a tone. Without
 * text, a status code picks a fixed message, weighed against the field's two levels. What was
 * shown last is kept in the shared state, so consecutive Show calls affect one another.
 */
#include <gtest/gtest.h>

#include "common/base/colors.h"
#include "common/screen/message.h"
#include "message_fixture.h"

using namespace kevul;
using testsupport::HeadlessLibrary;
using testsupport::kBeep;
using testsupport::MessageLine;

// The repeat returns status 0 and also forgets the warning, which is why the third call stops with
// 10 again.
TEST_F(MessageLine, WarningStopsOnceThenPassesThenStopsAgain) {
  Levels(3, 3);
  const std::string warning = "-Attenzione! modello incompleto";
  Show(warning);
  EXPECT_EQ(h.shared.StatusCode, 10);
  EXPECT_EQ(Line(), Padded(warning));
  EXPECT_EQ(h.Tones(), std::vector<ToneRecord>{kBeep});
  // The text is used up by the call, so it must be set again before the next one.
  EXPECT_EQ(h.shared.MessageText, "");
  Show(warning);
  EXPECT_EQ(h.shared.StatusCode, 0);
  EXPECT_EQ(Line(), Padded(""));  // cleared, not shown again
  EXPECT_EQ(h.Tones().size(), 1u);
  Show(warning);
  EXPECT_EQ(h.shared.StatusCode, 10);
  EXPECT_EQ(Line(), Padded(warning));
}

TEST_F(MessageLine, ErrorIsShownEveryTime) {
  Levels(3, 3);
  for (int i = 0; i < 3; ++i) {
    Show("*Codice errato");
    EXPECT_EQ(h.shared.StatusCode, 99);
    EXPECT_EQ(Line(), Padded("*Codice errato"));
  }
  EXPECT_EQ(h.Tones().size(), 3u);
}

// Status 2 against repeat level 3 is a warning ("--") and passes if the last code was also 2.
// Against repeat level 2 it is an error ("**"). Status 3 at repeat level 3 is shown again although
// the last code was 3.
TEST(MessageCodes, FieldStatusCodesTakeTheirFixedTexts) {
  struct Case {
    int status, level, repeat, last;
    int wantStatus;
    std::string shown;
  };
  const Case cases[] = {
      {2, 2, 3, 0, 2, "-- Dato mancante"},  // below the repeat level: shown as a warning
      {2, 2, 2, 0, 2, "** Dato mancante"},
      {2, 2, 3, 2, 0, ""},                  // repeated below the repeat level: passes
      {1, 3, 3, 0, 0, ""},                  // below the field level: nothing
      {3, 3, 3, 3, 3, "** Dato numerico non valido"},
      {6, 1, 1, 0, 6, "** Data non valida"},
      {9, 1, 1, 0, 9, "** Dato non ammesso"},
      {1, 1, 1, 0, 1, "** Immissione dati non ammessa"},
      {950, 1, 1, 0, 950, ""},              // no text of its own
  };
  for (const auto& c : cases) {
    HeadlessLibrary h;
    h.shared.FieldLevel = static_cast<std::int16_t>(c.level);
    h.shared.FieldRepeatLevel = static_cast<std::int16_t>(c.repeat);
    h.shared.LastMessageCode = static_cast<std::int16_t>(c.last);
    h.shared.StatusCode = static_cast<std::int16_t>(c.status);
    ShowMessage(*h.lib);
    std::string want = c.shown;
    want.resize(48, ' ');
    EXPECT_EQ(h.shared.StatusCode, c.wantStatus) << c.status;
    EXPECT_EQ(h.Text(1, 33, 48), want) << c.status;
    // A warning that passes leaves 0 here, so the same status would stop the user the next time.
    EXPECT_EQ(h.shared.LastMessageCode, c.wantStatus) << c.status;
    EXPECT_EQ(h.Tones().size(), c.shown.empty() ? 0u : 1u) << c.status;
  }
}

TEST_F(MessageLine, AtClearsTheLineAndShowsNothing) {
  Show("*Primo messaggio piuttosto lungo");
  // The width is the length of the text, 32 characters, and "@" sets it back to 0.
  EXPECT_EQ(h.shared.MessageWidth, 32);
  Show("@");
  EXPECT_EQ(Line(), Padded(""));
  EXPECT_EQ(h.shared.StatusCode, 0);
  EXPECT_EQ(h.shared.MessageWidth, 0);
}

TEST_F(MessageLine, NewTextClearsTheOldOne) {
  Show("*Un messaggio lungo da cancellare");
  Show("*Breve");
  EXPECT_EQ(Line(), Padded("*Breve"));
  // Further right on the same row: the old text is cleared as well.
  h.shared.MessageColumn = 40;
  Show("*Qui");
  // The new text starts at column 40, so columns 33 to 39 are not overwritten by it and have to be
  // blanked separately.
  EXPECT_EQ(h.Text(1, 33, 7), std::string(7, ' '));
  EXPECT_EQ(h.Text(1, 40, 4), "*Qui");
}

TEST_F(MessageLine, DefaultPlaceAndColours) {
  Show("*Errore");
  EXPECT_EQ(h.shared.MessageRow, 1);
  EXPECT_EQ(h.shared.MessageColumn, 33);
  EXPECT_EQ(h.Attr(1, 33), MakeAttribute(15, 0));
  // The message colours do not leak into later output: the screen returns to 7 on 0.
  EXPECT_EQ(h.screen().Attribute(), MakeAttribute(7, 0));
  // Colours of the caller, kept when the foreground is negative.
  h.editor.MessageForeground = -14;
  h.editor.MessageBackground = 4;
  h.shared.MessageRow = 24;
  h.shared.MessageColumn = 2;
  Show("*Altrove");
  EXPECT_EQ(h.Text(24, 2, 8), "*Altrove");
  EXPECT_EQ(h.Attr(24, 2), MakeAttribute(14, 4));
  // Showing the message turns -14 into 14. The next call finds a foreground that is no longer
  // negative and resets both colours to 0, so a caller must set the negative value again for each
  // message that needs it.
  EXPECT_EQ(h.editor.MessageForeground, 14);
  EXPECT_EQ(h.editor.MessageBackground, 4);
  Show("*Ancora");
  EXPECT_EQ(h.editor.MessageForeground, 0);
  EXPECT_EQ(h.editor.MessageBackground, 0);
}

// Character 255 silences the tone but not the stop: the status is still 99, as for an error.
TEST_F(MessageLine, CharacterOf255IsShownAsABlankWithoutTone) {
  Show("\xff" "Nota senza suono");
  EXPECT_EQ(Line(), Padded(" Nota senza suono"));
  EXPECT_TRUE(h.Tones().empty());
  EXPECT_EQ(h.shared.StatusCode, 99);
  Show("Testo normale");  // a letter first: no tone either
  EXPECT_TRUE(h.Tones().empty());
}

TEST_F(MessageLine, KeyTextAndKeyCodeAreKept) {
  h.editor.KeyText = "abc";
  h.shared.KeyCode = 22;
  Show("*Errore");
  EXPECT_EQ(h.editor.KeyText, "abc");
  EXPECT_EQ(h.shared.KeyCode, 22);
}
