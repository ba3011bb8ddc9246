/*
 * Checks the helpers that read the parameter files and compose the texts the installer writes to
 * disk. Version texts and keys come from a record of 80 columns followed by a sub-release of
 * three, which ReadParamRecord puts together in the editor block's PrintText. The reading tests
 * therefore write a file, read it, then pass PrintText on to VersionText. Marker, lock and log
 * texts are compared whole, with the machine's clock standing still.
 */
#include <gtest/gtest.h>

#include "install/installfiles.h"
#include "install_world.h"
#include "telematic/drives.h"

using namespace kevul;
using namespace kevul::install;
using kevul::testsupport::InstallWorld;

namespace {

// Pads a start text with blanks to a full record. A longer text would be cut to that length.
std::string Record(std::string_view start) {
  std::string r(start);
  r.resize(kParameterRecordLength, ' ');
  return r;
}

TEST(InstallerFiles, VersionTextOfRecords) {
  struct Case {
    std::string record;  // columns 1-80, then the sub-release
    std::string text;
  };
  // Column 1 is skipped, columns 2 and 3 are the major number and 4 and 5 the release. X0902 with
  // sub-release "1  " gives 9.02.1: the leading zero turns blank and trailing blanks go. A blank
  // sub-release takes its dot with it.
  const Case cases[] = {
      {Record("X0902") + "1  ", "  9.02.1"},
      {Record("X0902") + "   ", "  9.02"},
      {Record("X1001") + "12 ", " 10.01.12"},
      {Record("X2000") + "abc", " 20.00.abc"},
      {Record("X0902"), "  9.02"},  // no sub-release read at all
      {"", "   .  "},                // nothing readable: blanks, no fault
  };
  for (const Case& c : cases) EXPECT_EQ(VersionText(c.record), c.text) << c.record;
  // The key keeps the zero and the trailing blanks, so all keys are seven characters wide and
  // compare correctly as plain text. A blank sorts before a digit, which puts 9.02 below 9.02.1.
  EXPECT_EQ(VersionKey(Record("X0902") + "1  "), "09021  ");
  EXPECT_LT(VersionKey(Record("X0902") + "   "), VersionKey(Record("X0902") + "1  "));
  // The year is the major number plus 90, reduced to two digits: 9 gives 99, 10 gives 100 and so
  // 00, 20 gives 110 and so 10.
  EXPECT_EQ(TaxYearOfMajor(9), "99");
  EXPECT_EQ(TaxYearOfMajor(10), "00");
  EXPECT_EQ(TaxYearOfMajor(20), "10");
}

TEST(InstallerFiles, ReadParamRecordAppendsTheSubRelease) {
  InstallWorld w;
  const std::string record1 = Record("X0902CDE");
  std::string record2 = Record("");
  // In KEVULPAR the sub-release stands in columns 34 to 36 of the second record, not right behind
  // the first. Three characters replace three, so the record keeps its length.
  record2.replace(33, 3, "7  ");
  w.Write("c/KEVUL/KEVULPAR", record1 + record2);
  ASSERT_EQ(ReadParamRecord(*w.lib, "KEVULPAR."), DosError::None);
  EXPECT_EQ(w.editor.PrintText, record1 + "7  ");
  EXPECT_EQ(VersionText(w.editor.PrintText), "  9.02.7");

  // Record 2 blank: no sub-release.
  w.Write("c/KEVUL/KEVULPAR", record1 + Record(""));
  ASSERT_EQ(ReadParamRecord(*w.lib, "KEVULPAR."), DosError::None);
  EXPECT_EQ(VersionText(w.editor.PrintText), "  9.02");

  // A set's parameter file of exactly 80 characters: three blanks.
  w.Write("c/KEVUL/KEVULDPP", Record("X1001"));
  ASSERT_EQ(ReadParamRecord(*w.lib, "KEVULDPP."), DosError::None);
  EXPECT_EQ(w.editor.PrintText, Record("X1001") + "   ");
  w.Write("c/KEVUL/KEVULDPP", Record("X1001") + "3");
  ASSERT_EQ(ReadParamRecord(*w.lib, "KEVULDPP."), DosError::None);
  EXPECT_EQ(w.editor.PrintText, Record("X1001") + "   ") << "82 characters hold no whole sub-release";
  // With all three characters present the sub-release counts. A shorter tail reads as blanks, not
  // as a partial number.
  w.Write("c/KEVUL/KEVULDPP", Record("X1001") + "3  ");
  ASSERT_EQ(ReadParamRecord(*w.lib, "KEVULDPP."), DosError::None);
  EXPECT_EQ(VersionText(w.editor.PrintText), " 10.01.3");

  // With a folder in front: the record alone.
  w.Write("c/KEVUL/KEVULPAR", record1 + record2);
  ASSERT_EQ(ReadParamRecord(*w.lib, "C:\\KEVUL\\KEVULPAR."), DosError::None);
  // The same file gave sub-release 7 above. With a folder in the name the text stays at 80
  // characters and nothing is appended.
  EXPECT_EQ(w.editor.PrintText, record1);
}

TEST(InstallerFiles, DamagedParameterFilesReadAsBlanksAndStayWhole) {
  InstallWorld w;
  // Cut short inside record 1, and a file of nothing at all.
  w.Write("c/KEVUL/KEVULPAR", "X09");
  ASSERT_EQ(ReadParamRecord(*w.lib, "KEVULPAR."), DosError::None);
  EXPECT_EQ(w.editor.PrintText, Record("X09") + "   ");
  // The major number survives, while the release columns, filled up with blanks, show as blanks
  // behind the dot.
  EXPECT_EQ(VersionText(w.editor.PrintText), "  9.  ");
  EXPECT_EQ(w.Read("c/KEVUL/KEVULPAR"), "X09") << "reading changes nothing";
  w.Write("c/KEVUL/KEVULDPP", "");
  ASSERT_EQ(ReadParamRecord(*w.lib, "KEVULDPP."), DosError::None);
  EXPECT_EQ(w.editor.PrintText, Record("") + "   ");
  // A missing file: the open's error, the text blank, file 1 free again.
  EXPECT_EQ(ReadParamRecord(*w.lib, "KEVULXXX."), DosError::FileNotFound);
  // After a failed open the text is 80 blanks, without the three of a sub-release, so nothing from
  // the file read before remains.
  EXPECT_EQ(w.editor.PrintText, Record(""));
  // File number 1 must not stay taken, or the next read through it would find it in use.
  EXPECT_FALSE(w.platform->files.IsOpen(1));
}

TEST(InstallerFiles, MarkersLocksAndLogsByteForByte) {
  InstallWorld w;
  Library& lib = *w.lib;
  // Nothing idles between these calls, so the virtual clock stays at its start and one stamp fits
  // all the texts.
  const std::string stamp = "27/12/26 09:05:07";
  EXPECT_EQ(Stamp(lib), stamp);
  EXPECT_EQ(FailureMarkerText(lib), "C:\\KEVUL errore aggiornam.KEVUL " + stamp);
  EXPECT_EQ(PreparationMarkerText(lib), "C:\\KEVUL errore preparazione dischi KEVUL " + stamp);
  EXPECT_EQ(RunLockText(lib), "Manutenzione di KEVUL in corso " + stamp);
  EXPECT_EQ(PreviousVersionText(lib, "09021  ", "1001   "),
            "09021   versione aggiornata con 1001   " + std::string("  ") + " in data " + stamp);
  EXPECT_EQ(DriveRecordText(lib), "C:\\KEVUL <- drive di installazione KEVUL " + stamp);
  // 18 characters of wording and 60 blanks make a record of 78.
  EXPECT_EQ(DriveProbeText('F'), "F: <- drive fisico" + std::string(60, ' '));
  EXPECT_EQ(IconLogText(lib, "03"), "Windows: KEVUL.pif installato in data " + stamp + " 03");
  EXPECT_EQ(IconLogText(lib, "03").size(), kIconLogLength);
  EXPECT_EQ(YearSaveFailureText("25"), "*Errore salvataggio KEVUL esercizio 25");

  // Written as one record, without a line end; a day below 10 shows a blank.
  w.platform->virtualClock()->SetMicros(w.platform->virtualClock()->Micros() - 26LL * 86400 * 1000000);
  std::int16_t mode = 1;
  // Composed after the clock has gone back 26 days, from the 27th to the 1st, so the stamp starts
  // with a blank in place of a zero.
  std::string text = FailureMarkerText(lib);
  ASSERT_EQ(RecordFile(lib, mode, kMediaMarker, text), DosError::None);
  EXPECT_EQ(w.Read("c/KEVUL/KEVULERI"), "C:\\KEVUL errore aggiornam.KEVUL  1/12/26 09:05:07");
}

}  // namespace
