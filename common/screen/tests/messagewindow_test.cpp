#include <gtest/gtest.h>

#include "common/base/colors.h"
#include "common/screen/input.h"
#include "common/screen/messagewindow.h"
#include "common/screen/regions.h"
#include "message_fixture.h"
#include "platform/cp437.h"

using namespace kevul;
using testsupport::Archive;
using testsupport::ArchiveRecords;
using testsupport::kBeep;
using testsupport::kBody;
using namespace kevul::literals;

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
