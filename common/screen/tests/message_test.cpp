#include <gtest/gtest.h>

#include <filesystem>

#include "common/base/colors.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/screen/regions.h"
#include "library_fixture.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::literals;
using testsupport::ArchiveRecords;
using testsupport::HeadlessLibrary;

namespace {

constexpr ToneRecord kBeep{876, 2};

struct MessageLine : ::testing::Test {
  HeadlessLibrary h;

  void Show(std::string text, int status = 0) {
    h.shared.MessageText = std::move(text);
    h.shared.StatusCode = static_cast<std::int16_t>(status);
    ShowMessage(*h.lib);
  }
  void Levels(int level, int repeat) {
    h.shared.FieldLevel = static_cast<std::int16_t>(level);
    h.shared.FieldRepeatLevel = static_cast<std::int16_t>(repeat);
  }
  std::string Line() { return h.Text(1, 33, 48); }
  static std::string Padded(std::string_view s, std::size_t n = 48) {
    std::string out(s);
    out.resize(n, ' ');
    return out;
  }
};

}  // namespace

TEST_F(MessageLine, WarningStopsOnceThenPassesThenStopsAgain) {
  Levels(3, 3);
  const std::string warning = "-Attenzione! modello incompleto";
  Show(warning);
  EXPECT_EQ(h.shared.StatusCode, 10);
  EXPECT_EQ(Line(), Padded(warning));
  EXPECT_EQ(h.Tones(), std::vector<ToneRecord>{kBeep});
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
    EXPECT_EQ(h.shared.LastMessageCode, c.wantStatus) << c.status;
    EXPECT_EQ(h.Tones().size(), c.shown.empty() ? 0u : 1u) << c.status;
  }
}

TEST_F(MessageLine, AtClearsTheLineAndShowsNothing) {
  Show("*Primo messaggio piuttosto lungo");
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
  EXPECT_EQ(h.Text(1, 33, 7), std::string(7, ' '));
  EXPECT_EQ(h.Text(1, 40, 4), "*Qui");
}

TEST_F(MessageLine, DefaultPlaceAndColours) {
  Show("*Errore");
  EXPECT_EQ(h.shared.MessageRow, 1);
  EXPECT_EQ(h.shared.MessageColumn, 33);
  EXPECT_EQ(h.Attr(1, 33), MakeAttribute(15, 0));
  EXPECT_EQ(h.screen().Attribute(), MakeAttribute(7, 0));
  // Colours of the caller, kept when the foreground is negative.
  h.editor.MessageForeground = -14;
  h.editor.MessageBackground = 4;
  h.shared.MessageRow = 24;
  h.shared.MessageColumn = 2;
  Show("*Altrove");
  EXPECT_EQ(h.Text(24, 2, 8), "*Altrove");
  EXPECT_EQ(h.Attr(24, 2), MakeAttribute(14, 4));
  EXPECT_EQ(h.editor.MessageForeground, 14);
  EXPECT_EQ(h.editor.MessageBackground, 4);
  Show("*Ancora");
  EXPECT_EQ(h.editor.MessageForeground, 0);
  EXPECT_EQ(h.editor.MessageBackground, 0);
}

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

// ---------------------------------------------------------------- archive

namespace {

struct Archive : MessageLine {
  void Write(const std::string& records) { h.folder.Write("KEVULMSG", records); }
};

const std::string kBody = "Testo della finestra";

}  // namespace

TEST_F(Archive, MissingArchiveGives999) {
  Show("09CKEVULMSG@@5");
  EXPECT_EQ(h.shared.StatusCode, 999);
  EXPECT_EQ(h.Row(1).substr(32), Padded("** Archivio messaggi non disponibile"));
  EXPECT_EQ(h.shared.MessageWidth, 48);  // up to column 80
  EXPECT_FALSE(h.p().files.IsOpen(9));
}

TEST_F(Archive, OneLineMessagesAndRememberedArchive) {
  Write(ArchiveRecords({"*Primo messaggio", "-Secondo messaggio", "", "Quarto"}));
  Show("00CKEVULMSG@@2");
  EXPECT_EQ(Line(), Padded("-Secondo messaggio"));
  EXPECT_EQ(h.shared.StatusCode, 10);
  EXPECT_FALSE(h.p().files.IsOpen(1));  // closed after every request
  // Remembering the archive shows nothing; later requests give the number.
  Show("07CKEVULMSG");
  EXPECT_EQ(h.shared.StatusCode, 0);
  Show("1");
  EXPECT_EQ(Line(), Padded("*Primo messaggio"));
  Show("4");
  EXPECT_EQ(Line(), Padded("Quarto"));
  Show("3");  // an empty record shows nothing
  EXPECT_EQ(Line(), Padded(""));
  Show("99");  // past the end of the archive: an empty message
  EXPECT_EQ(Line(), Padded(""));
  EXPECT_EQ(h.shared.StatusCode, 0);
  Show("0");
  EXPECT_EQ(Line(), Padded(""));
}

TEST_F(Archive, RequestWithoutRememberedArchiveShowsNothing) {
  Write(ArchiveRecords({"*Primo"}));
  Show("1");
  EXPECT_EQ(Line(), Padded(""));
  EXPECT_EQ(h.shared.StatusCode, 0);
  Show("09C@@1");  // no name
  EXPECT_EQ(Line(), Padded(""));
}

TEST_F(Archive, WindowWithShadowSavesTheScreenAndClosesOnTheNextMessage) {
  std::string file;
  for (int i = 1; i < 378; ++i) file += ArchiveRecords({"riempitivo"});
  file += ArchiveRecords({"@@0101400715", kBody, "seconda riga", "@@"});
  Write(file);
  h.screen().SetColor(2, 0);
  for (int r = 1; r <= 25; ++r) h.screen().PrintAt(r, 1, std::string(80, '.'));
  const auto before = h.screen().AllCells();
  Show("09CKEVULMSG@@378@@000129127910");
  EXPECT_EQ(h.lib->regions->levels.size(), 1u);
  const SavedRegion& saved = h.lib->regions->levels[0];
  EXPECT_EQ(saved.top, 1);
  EXPECT_EQ(saved.left, 29);
  EXPECT_EQ(saved.bottom, 13);  // one row and one column more for the shadow
  EXPECT_EQ(saved.right, 80);
  EXPECT_EQ(h.shared.MessageWidth, -1);
  // Line 1: one stretch of 40 columns in 7 on 15.
  EXPECT_EQ(h.Text(1, 29, 20), kBody);
  EXPECT_EQ(h.Attr(1, 29), MakeAttribute(7, 15));
  EXPECT_EQ(h.Attr(1, 68), MakeAttribute(7, 15));
  EXPECT_EQ(h.Text(1, 69, 1), ".");  // past the stretch: the page stays
  EXPECT_EQ(h.Text(2, 29, 12), "seconda riga");
  EXPECT_EQ(h.Attr(2, 29), MakeAttribute(7, 15));  // the line above's stretches
  // Shadow: column 80 from row 2, row 13 from column 30.
  EXPECT_EQ(h.Attr(1, 80), MakeAttribute(2, 0));
  EXPECT_EQ(h.Attr(2, 80), MakeAttribute(8, 0));
  EXPECT_EQ(h.Text(2, 80, 1), ".");
  EXPECT_EQ(h.Attr(12, 80), MakeAttribute(8, 0));
  EXPECT_EQ(h.Attr(13, 29), MakeAttribute(2, 0));
  EXPECT_EQ(h.Attr(13, 30), MakeAttribute(8, 0));
  EXPECT_EQ(h.Attr(13, 80), MakeAttribute(8, 0));
  EXPECT_EQ(h.Attr(14, 50), MakeAttribute(2, 0));
  // The next empty message closes the window.
  Show("");
  EXPECT_TRUE(h.lib->regions->levels.empty());
  EXPECT_EQ(h.screen().AllCells(), before);
  EXPECT_EQ(h.shared.MessageWidth, 0);
}

TEST_F(Archive, KeyListWaitsForAnAcceptedKey) {
  Write(ArchiveRecords({"@@00051008300003@@-1-11100", "@@0101231501 " + kBody, "Premere INVIO o ESC",
                        "@@00101020300000@@-1-3-2", "Chiude dopo il tasto"}));
  h.Type("x{F2}{Esc}");
  h.shared.KeyCode = 7;
  Show("00CKEVULMSG@@1");
  EXPECT_EQ(h.shared.KeyCode, 11);
  EXPECT_TRUE(h.p().input()->Exhausted());
  // Line 1 comes from the header record itself, from its first non-number field.
  EXPECT_EQ(h.Text(5, 10, 21), " " + kBody);
  EXPECT_EQ(h.Attr(5, 10), MakeAttribute(15, 1));
  EXPECT_EQ(h.Attr(6, 10), MakeAttribute(15, 1));
  EXPECT_EQ(h.lib->regions->levels.size(), 1u);
  EXPECT_EQ(h.shared.MessageWidth, -1);
  EXPECT_EQ(h.Tones(), (std::vector<ToneRecord>{kBeep, kBeep, kBeep}));
  // Another request closes it first; -3 closes the new window after its key.
  h.Type("q");
  Show("00CKEVULMSG@@4");
  EXPECT_EQ(h.shared.KeyCode, 0);  // an ordinary character
  EXPECT_TRUE(h.lib->regions->levels.empty());
  EXPECT_EQ(h.shared.MessageWidth, 0);
  EXPECT_EQ(h.Text(10, 10, 10), std::string(10, ' '));
}

TEST_F(Archive, ButtonsAndFieldsAreHotSpots) {
  const std::string keyLine = std::string("└──"_cp) + "INVIO" + std::string("──"_cp) + "Esc" +
                              std::string("──"_cp) + "F5" + std::string("──┘"_cp);
  Write(ArchiveRecords({"@@000310064000@@-1-40511-100", "Scelta: [  ]", keyLine}));
  h.Key(9);  // mouse started
  h.Type("{Click 3,18}");
  Show("00CKEVULMSG@@1");
  EXPECT_EQ(h.shared.KeyCode, 101);  // the field, accepted through -4
  EXPECT_EQ(h.lib->regions->levels.size(), 1u);
  // Window still open: its hot spots were a temporary map, now undone (no
  // map was remembered: no hot spots are left).
  EXPECT_EQ(h.lib->input->grid.At(3, 18), 0);
  Show("");
  EXPECT_TRUE(h.lib->regions->levels.empty());

  for (auto [col, code] : {std::pair{13, -1}, std::pair{20, 11}, std::pair{25, 5}}) {
    h.Type("{Click 4," + std::to_string(col) + "}");
    Show("00CKEVULMSG@@1");
    EXPECT_EQ(h.shared.KeyCode, code) << col;
    Show("");
  }
  // A click outside the window gives 5 (accepted here).
  h.Type("{Click 20,70}");
  Show("00CKEVULMSG@@1");
  EXPECT_EQ(h.shared.KeyCode, 5);
}

TEST_F(Archive, WindowMapKeepsThePaletteWithOrWithoutHotSpots) {
  Write(ArchiveRecords({"@@00051008300000@@-1-2", "Solo testo", "",
                        "@@00051008300000@@-1-2", "Scelta: [  ]"}));
  h.Key(9);  // mouse started
  HeadlessDisplay& d = *h.p().headlessDisplay();
  for (const char* request : {"00CKEVULMSG@@1", "00CKEVULMSG@@4"}) {
    SCOPED_TRACE(request);
    d.palette[11] = 38;
    h.Type("x");
    Show(request);
    EXPECT_EQ(h.lib->regions->levels.size(), 1u);
    EXPECT_EQ(d.palette[11], 38);
    Show("");
    EXPECT_EQ(d.palette[11], 38);
  }
}

TEST_F(Archive, MonochromeWindowConvertsItsColours) {
  Write(ArchiveRecords({"@@0005100520@@0101111401", kBody}));
  Show("00MKEVULMSG@@1");
  EXPECT_EQ(h.Attr(5, 10), MakeAttribute(15, 7));  // 14 on 1
  Show("");
}

TEST_F(Archive, OneRowWindowAtTheMessagePlaceIsAMessage) {
  Write(ArchiveRecords({"@@000133018000@@0101481500", "Riga singola"}));
  h.shared.LastMessageCode = 10;
  Show("00CKEVULMSG@@1");
  EXPECT_TRUE(h.lib->regions->levels.empty());
  EXPECT_EQ(h.shared.MessageWidth, 48);
  EXPECT_EQ(h.shared.LastMessageCode, 0);
  EXPECT_EQ(h.Text(1, 33, 12), "Riga singola");
  Show("*Dopo");
  EXPECT_EQ(Line(), Padded("*Dopo"));
}

TEST_F(Archive, WindowTonesAndWarningTone) {
  Write(ArchiveRecords({"@@00050105200081", "Attenzione"}));
  Show("00CKEVULMSG@@1");
  EXPECT_EQ(h.Tones().size(), 113u);  // one sweep from 440 to 1000 Hz
  EXPECT_EQ(h.Tones().front().hertz, 440);
  Show("");
}

TEST_F(Archive, GeometryIsKeptOnTheScreen) {
  Write(ArchiveRecords({"@@00-1959999900", "Fuori"}));
  Show("00CKEVULMSG@@1");
  ASSERT_EQ(h.lib->regions->levels.size(), 1u);
  const SavedRegion& saved = h.lib->regions->levels[0];
  EXPECT_EQ(saved.top, 1);
  EXPECT_EQ(saved.left, 80);
  EXPECT_EQ(saved.bottom, 25);
  EXPECT_EQ(saved.right, 80);
  Show("");
}

TEST(WindowHeader, FieldsSelectLinesAndCarryValuesOn) {
  WindowDefinition def = DefaultWindow(1, 33);
  WindowParseState st;
  EXPECT_EQ(ParseWindowHeader("@@000129127910", def, st), 0);
  EXPECT_EQ(def.frame, (std::array<int, 6>{1, 29, 12, 79, 10, 0}));
  // The same line goes on in the next record; another line starts at 1.
  EXPECT_EQ(ParseWindowHeader("@@0003", def, st), 0);
  EXPECT_EQ(def.frame[5], 3);
  EXPECT_EQ(ParseWindowHeader("@@-1-1-2@@02010a0715", def, st), 0);
  EXPECT_EQ(def.keys, (std::vector<int>{-1, -2}));
  EXPECT_EQ(def.lines[2], (std::vector<int>{1, 0, 7, 15}));  // "0a" reads as 0
  EXPECT_EQ(ParseWindowHeader("@@0105.5/3  Corpo", def, st), 11);
  EXPECT_EQ(def.lines[1], (std::vector<int>{5, 0, 0}));
  EXPECT_EQ(ParseWindowHeader("@@01xx", def, st), 5);  // text from column 5
  EXPECT_EQ(ParseWindowHeader("@@01  ", def, st), 0);  // ends it with nothing after
}

// The attributes of the archive file do not change how it is read, and the
// archive is never removed by a request.
TEST_F(Archive, ArchiveWithFileAttributesIsReadAndKept) {
  for (const std::uint8_t attributes : {dosattr::ReadOnly, dosattr::Hidden, dosattr::System,
                                        static_cast<std::uint8_t>(dosattr::Hidden | dosattr::System)}) {
    SCOPED_TRACE(static_cast<int>(attributes));
    Write(ArchiveRecords({"*Primo messaggio", "-Secondo"}));
    ASSERT_EQ(h.p().files.SetAttributes("KEVULMSG", attributes), DosError::None);
    Show("00CKEVULMSG@@1");
    EXPECT_EQ(Line(), Padded("*Primo messaggio"));
    EXPECT_EQ(h.shared.StatusCode, 99);
    ASSERT_TRUE(std::filesystem::exists(h.folder.path() / "KEVULMSG"));
    ASSERT_EQ(h.p().files.SetAttributes("KEVULMSG", 0), DosError::None);
  }
  // An empty archive: its records lie past the end, an empty message.
  Write("");
  Show("00CKEVULMSG@@1");
  EXPECT_EQ(h.shared.StatusCode, 0);
  EXPECT_TRUE(std::filesystem::exists(h.folder.path() / "KEVULMSG"));
}
