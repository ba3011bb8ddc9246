#include <gtest/gtest.h>

#include <filesystem>

#include "common/screen/messagearchive.h"
#include "message_fixture.h"

using namespace kevul;
using testsupport::Archive;
using testsupport::ArchiveRecords;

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
