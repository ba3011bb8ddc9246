/*
 * Calls the map-start routines R0010, R0009 and R0016 directly and checks what they leave in the
 * state words and text lines. Each test first prepares the words, lines and files its routine
 * reads, then calls it and compares the results. The routines return nothing, so state and text
 * carry both input and outcome.
 */
#include "forms/mapstart.h"

#include <gtest/gtest.h>

#include "forms/returnplaces.h"
#include "platform/cp437.h"
#include "returnpage_fixture.h"

namespace kevul {
namespace {

using namespace kevul::literals;

class MapStartTest : public testsupport::ReturnPageFixture {};

TEST_F(MapStartTest, OnlyTheFirstPlaceholderOfEachKindBecomesItsArrow) {
  state[EngineStep] = 2;
  std::string line("  Mese £ e £ ¥ ñ Ñ ª º ₧"_cp);
  line.resize(80, ' ');
  // The picture takes 80 columns and the items follow it, so the £ of D01£ lies at a place where
  // no arrow may go.
  text[CurrentMapLine] = line + std::string("D01£"_cp);
  R0010(program, state, text);
  EXPECT_EQ(text[CurrentMapLine].substr(0, 24), std::string("  Mese \x10 e £ \x11 \x18 \x19 \x1A \x1B \x12"_cp));
  EXPECT_EQ(text[CurrentMapLine].substr(80), std::string("D01£"_cp)) << "the items are left alone";
  // Outside the reading of the map, the line named by its place.
  state[EngineStep] = 5;
  state[GlyphLine] = MapLines(3).index;
  text[MapLines(3)] = "£"_cp;
  R0010(program, state, text);
  EXPECT_EQ(text[MapLines(3)], "\x10");
}

TEST_F(MapStartTest, APickListTakesTheGeometryAndOpensOnTheMarkerRow) {
  folder.Write("KETAB05", std::string(40 * 7, 'x'));
  ASSERT_EQ(platform->files.Open(3, "C:\\KETAB05", {FileMode::Random, Access::Read, Share::DenyNone, 40}), DosError::None);
  // The length is set as a negative number. The 280 bytes written above then give 280 / 40 = 7
  // entries.
  state[FileRecordLength(3)] = -40;
  state[ListRows] = 12;
  state[ScrollStep] = 6;
  state[MapNumber] = 302;
  R0009(program, state, text);
  EXPECT_EQ(state[EntryCount], 7);
  EXPECT_EQ(state[PickListRows], 12);
  EXPECT_EQ(state[PickScrollStep], 6);
  EXPECT_EQ(state[ActivityRestriction], 1);
  EXPECT_EQ(state[GotoMap], 0) << "no marker";
  // An empty file is enough as a marker: its presence alone turns GotoMap from 0 into the map
  // number 302.
  folder.Write("KEVULERN", "");
  R0009(program, state, text);
  EXPECT_EQ(state[GotoMap], 302);
  EXPECT_EQ(state[GotoFirstEntry], 13);
  EXPECT_EQ(state[GotoListOffset], 6) << "the update that failed";
}

TEST_F(MapStartTest, TheFormYearAndTheEuroGoIntoTheMapLine) {
  // Year 5 must fill the xx with two digits, 05.
  state[TaxYear] = 5;
  text[CurrentMapLine] = " KEVUL  IVA annuale 20xx";
  R0016(program, state, text);
  EXPECT_EQ(text[CurrentMapLine], " KEVUL  IVA annuale 2005");
  EXPECT_EQ(state[Currency], -2);
}

}  // namespace
}  // namespace kevul
