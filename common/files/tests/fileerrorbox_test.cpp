/*
 * These tests check the box that offers a retry after a file error: its text, place, shadow and
 * keys. DrawFileErrorBox only paints, so its result is read from the screen cells; FileErrorBox
 * also waits for a key, which the fixture takes from a script, and then restores the screen. Rows
 * and columns count from 1 on a screen of 25 by 80, while substr offsets count from 0, so offset
 * 32 is column 33.
 */
#include "common/files/fileerrorbox.h"

#include <gtest/gtest.h>

#include "file_services_fixture.h"
#include "platform/cp437.h"

namespace kevul {
namespace {

using namespace kevul::literals;
using testsupport::FileServices;

TEST(FileErrorBox, ArchiveTextWithNameAndErrorNumberAndShadow) {
  FileServices f;
  f.platform->screen.SetColor(7, 0);
  // Dots everywhere make it visible that the shadow changes only the attribute and keeps the
  // character.
  for (int r = 1; r <= 25; ++r) f.platform->screen.PrintAt(r, 1, std::string(80, '.'));
  DrawFileErrorBox(*f.lib, "C:\\KEVUL\\KEVULARC", 70);
  // MessageRow 0: the default message place, row 1 column 33; the box below it.
  EXPECT_EQ(f.Row(2).substr(32, 45), "┌───────────────────────────────────────────┐"_cp);
  EXPECT_EQ(f.Row(3).substr(32, 45), "│ L'accesso all'archivio:                   │"_cp);
  EXPECT_EQ(f.Row(4).substr(32, 45), "│ C:\\KEVUL\\KEVULARC                         │"_cp);
  EXPECT_EQ(f.Row(5).substr(32, 45), "│ risulta inibito per errore 70             │"_cp);
  EXPECT_EQ(f.Row(6).substr(32, 45), "└──────Invio=riprova───ESC=interrompi───────┘"_cp);
  EXPECT_EQ(f.platform->screen.At(4, 33).attr, 0x70);
  // The shadow: the column after the box and the row below it, characters kept.
  EXPECT_EQ(f.platform->screen.At(2, 78), (Cell{'.', 0x08}));
  EXPECT_EQ(f.platform->screen.At(6, 78), (Cell{'.', 0x08}));
  EXPECT_EQ(f.platform->screen.At(7, 34), (Cell{'.', 0x08}));
  EXPECT_EQ(f.platform->screen.At(7, 78), (Cell{'.', 0x08}));
  // The lower shadow is shifted one column to the right: the box covers columns 33 to 77, the
  // shadow 34 to 78.
  EXPECT_EQ(f.platform->screen.At(7, 33), (Cell{'.', 0x07}));
  EXPECT_EQ(f.platform->screen.At(8, 40), (Cell{'.', 0x07}));
  EXPECT_EQ(f.platform->screen.Attribute(), 0x07);
}

TEST(FileErrorBox, DisketteTextAndAPlaceKeptForTheRun) {
  FileServices f;
  // A negative row puts the box at row 1, column 31, and the place is kept: the row and column set
  // further down no longer move it.
  f.shared.MessageRow = -1;
  DrawFileErrorBox(*f.lib, "A:\\KEVULDP1.ARJ", 71);
  EXPECT_EQ(f.Row(1).substr(30, 45), "┌───────────────────────────────────────────┐"_cp);
  EXPECT_EQ(f.Row(2).substr(30, 45), "│  Il dischetto è probabilmente protetto    │"_cp);
  EXPECT_EQ(f.Row(3).substr(30, 45), "│  da scrittura.  Controllare il dischetto  │"_cp);
  EXPECT_EQ(f.platform->screen.At(1, 76).attr, 0x07);  // no shadow on row 1
  EXPECT_EQ(f.platform->screen.At(2, 76).attr, 0x08);
  f.shared.MessageRow = 10;
  f.shared.MessageColumn = 2;
  f.platform->screen.Clear();
  DrawFileErrorBox(*f.lib, "B:X", 71);
  EXPECT_EQ(f.Row(1).substr(30, 1), "┌"_cp);
}

TEST(FileErrorBox, ABoxBelowARowNearTheBottomStaysOnTheScreen) {
  FileServices f;
  f.shared.MessageRow = 24;
  f.shared.MessageColumn = 60;
  DrawFileErrorBox(*f.lib, "C:\\X", 53);
  // Five rows below row 24 would leave the screen, so the box takes rows 21 to 25. Its 45 columns
  // starting at 60 would too, so it starts at 80 - 44 = 36.
  EXPECT_EQ(f.Row(21).substr(35, 1), "┌"_cp);
  EXPECT_EQ(f.Row(25).substr(35, 45), "└──────Invio=riprova───ESC=interrompi───────┘"_cp);
}

TEST(FileErrorBox, KeysOtherThanEnterEscAndF5AreIgnoredAndTheScreenComesBack) {
  // "x", "y" and F2 must be passed over; F5 ends the wait and is reported as key code 5.
  FileServices f("xy{F2}{F5}");
  f.platform->screen.PrintAt(4, 40, "kept");
  FileErrorBox(*f.lib, "C:\\X", 70);
  EXPECT_EQ(f.shared.KeyCode, 5);
  EXPECT_EQ(f.Row(4).substr(39, 4), "kept");
  EXPECT_EQ(f.Row(2).substr(32, 1), " ");
}

}  // namespace
}  // namespace kevul
