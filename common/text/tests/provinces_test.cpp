/*
 * Feeds single fields to CheckProvinceCap and reads the answer back from the two blocks. A
 * two-character field is judged as a province code through StatusCode; a five-character field is
 * taken as a postal code and answered with a province in FieldDisplay. Each case builds new blocks
 * and presets StatusCode, so a status that was left alone can be told from one that was written.
 */
#include "common/text/provinces.h"

#include <gtest/gtest.h>

#include <string>

using namespace kevul;

TEST(CheckProvinceCap, ProvinceCodes) {
  struct Case { const char* code; std::int16_t status; };
  const Case cases[] = {{"MI", 0}, {"RM", 0}, {"EE", 0}, {"LO", 0}, {"MB", 0}, {"XY", 99}, {"OM", 99},
                        {"IR", 99}, {"mi", 99}, {"  ", 2}, {"M", -7}, {"MIL", -7}};
  for (const auto& c : cases) {
    SharedBlock shared;
    EditorBlock editor;
    // Differs from 0, 2 and 99, so M and MIL still showing -7 proves that these lengths write no
    // status.
    shared.StatusCode = -7;
    editor.FieldText = c.code;
    editor.FieldDisplay = "unchanged";
    CheckProvinceCap(shared, editor);
    EXPECT_EQ(shared.StatusCode, c.status) << c.code;
    EXPECT_EQ(editor.FieldDisplay, "unchanged") << c.code;
  }
}

TEST(CheckProvinceCap, PostalCodes) {
  struct Case { const char* cap; const char* province; };
  const Case cases[] = {
      {"00100", "RM"}, {"09100", "CA"}, {"09170", "OR"}, {"20900", "MB"}, {"20100", "MI"}, {"34170", "GO"},
      {"49100", "  "}, {"1A000", "  "}, {"86170", "IS"}, {"33170", "PN"},
      // The shared prefixes keep the first province reachable.
      {"34100", "TS"}, {"86100", "CB"}, {"26100", "CR"}, {"26900", "LO"}, {"23900", "LC"}, {"23100", "SO"},
      {"33100", "UD"}, {"09069", "CA"}, {"10100", "TO"}, {"98100", "ME"}, {"99100", "  "}, {"A1000", "  "},
      {"-1000", "  "}, {"     ", "  "},
  };
  for (const auto& c : cases) {
    SharedBlock shared;
    EditorBlock editor;
    shared.StatusCode = 5;
    editor.FieldText = c.cap;
    CheckProvinceCap(shared, editor);
    // Blanks are reported through the status; the other rows, unknown codes included, must leave
    // the 5 alone.
    if (std::string(c.cap) == "     ") {
      EXPECT_EQ(shared.StatusCode, 2);
      continue;
    }
    EXPECT_EQ(editor.FieldDisplay, c.province) << c.cap;
    EXPECT_EQ(shared.StatusCode, 5) << c.cap;
  }
}
