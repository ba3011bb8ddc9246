// Two operators at once on one forms archive, each with a company of its
// own: each stores a few thousand amounts through the field services (the
// record of the field read, the amount put at its place, the record
// written), at the same time as the other. Afterwards every amount each
// stored is in the archive and no other byte changed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "common/frame/library.h"
#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/archivewriter.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "machine_settings.h"
#include "platform/settings.h"
#include "temp_dir.h"

namespace kevul {
namespace {

constexpr int kTable = 20, kRows = 160;
constexpr std::array kColumns{14, 25, 36, 47, 58, 69};
constexpr int kFieldsEach = 4000;

struct Operator {
  Operator(const testsupport::TempDir& folder, const ArchiveIndex& index, int company) {
    platform = MakeHeadlessPlatform(
        testsupport::MachineSettings().IdleLimit(100000).Drive('C', folder.path().string()).Current("C:\\").Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
    program = std::make_unique<FormsProgram>(*lib);
    UseArchiveIndex(shared, index);
    shared.CurrentCompany = static_cast<std::int16_t>(company);
    state[CurrentActivity] = static_cast<std::int16_t>(company);
    opened = platform->files.Open(kArchiveFile, "C:\\KEVULARC",
                                  {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength}) ==
             DosError::None;
    platform->files.BindRecord(kArchiveFile, &shared.ArchiveRecord);
  }
  ~Operator() { platform->files.CloseAll(); }

  // The amounts stored, by place: field n goes to row, column of the
  // company's table 20; a later amount of a place replaces the earlier.
  void Type(int seed) {
    for (int n = 0; n < kFieldsEach; ++n) {
      const int cell = (n * 7 + seed) % (kRows * static_cast<int>(kColumns.size()));
      const int row = 1 + cell / static_cast<int>(kColumns.size());
      const int column = kColumns[static_cast<std::size_t>(cell) % kColumns.size()];
      const long long amount = static_cast<long long>(seed) * 100000 + n;
      WriteArchiveNumber(*program, state, text, PlaceRef(kTable, row, column), static_cast<double>(amount));
      stored[{row, column}] = amount;
      if (shared.StatusCode != 0) ++failures;
    }
  }

  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
  std::unique_ptr<FormsProgram> program;
  FormState state;
  FormText text;
  bool opened = false;
  int failures = 0;
  std::map<std::pair<int, int>, long long> stored;
};

TEST(TwoOperators, EachOperatorsAmountsAreInTheArchiveAndNoOtherByteChanged) {
  testsupport::TempDir folder;
  const ArchiveFileResult archive = WriteArchiveFile(
      "table 20 160\ntable 21 4\nlist 3\ncompany \"ROSSI SPA\"\ncompany \"BIANCHI SRL\"\ncompany \"VERDI SNC\"\n");
  ASSERT_TRUE(archive.ok());
  ArchiveIndex index;
  ASSERT_TRUE(ReadArchiveIndex(archive.bytes, index));
  folder.Write("KEVULARC", archive.bytes);

  Operator first(folder, index, 1), second(folder, index, 3);
  ASSERT_TRUE(first.opened && second.opened);
  std::thread a([&] { first.Type(1); });
  std::thread b([&] { second.Type(2); });
  a.join();
  b.join();
  EXPECT_EQ(first.failures, 0);
  EXPECT_EQ(second.failures, 0);

  // The archive expected: the generated one with each operator's last
  // amount at each place of its company.
  std::string expected = archive.bytes;
  for (Operator* op : {&first, &second}) {
    for (const auto& [place, amount] : op->stored) {
      std::int32_t record = 0;
      ASSERT_EQ(ArchiveRecordNumber(op->shared, kTable, place.first, op->shared.CurrentCompany, record), 0);
      std::string digits = std::to_string(amount);
      digits.insert(0, 11 - digits.size(), '0');
      expected.replace(static_cast<std::size_t>(record - 1) * kArchiveRecordLength + place.second - 1, 11, digits);
    }
  }
  const std::string now = folder.Read("KEVULARC");
  ASSERT_EQ(now.size(), expected.size());
  std::size_t differences = 0;
  for (std::size_t i = 0; i < now.size(); ++i) differences += now[i] != expected[i];
  EXPECT_EQ(differences, 0u) << "bytes other than the operators' amounts, or an amount lost";
  EXPECT_EQ(first.stored.size() + second.stored.size(), 2 * kRows * kColumns.size()) << "every place typed";
}

}  // namespace
}  // namespace kevul
