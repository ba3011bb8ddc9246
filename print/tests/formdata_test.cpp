// PrepareFormData: the D item of a map row, found through the map index
// that the map file's F line names.
#include <gtest/gtest.h>

#include <cstring>

#include "common/engine/mapfile.h"
#include "common/frame/library.h"
#include "common/frame/program.h"
#include "machine_settings.h"
#include "print/formdata.h"
#include "print/places.h"
#include "print/printjob.h"
#include "print/printprogram.h"
#include "temp_dir.h"

namespace kevul {
namespace {

std::string MapLine(const std::string& screen, const std::string& items) {
  std::string l = screen;
  l.resize(80, ' ');
  return l + items + "\r\n";
}

class FormDataTest : public ::testing::Test {
 protected:
  FormDataTest() {
    platform = MakeHeadlessPlatform(
        testsupport::MachineSettings().IdleLimit(60).Drive('C', folder.path().string()).Current("C:\\").Build());
    lib = std::make_unique<Library>(*platform, shared, editor);
    shared.ProgramDir = "C:\\";
    program = std::make_unique<PrintProgram>(*lib);
  }
  ~FormDataTest() override { platform->files.CloseAll(); }

  // The map file: its header names the index; forms 20 (two maps, the
  // second with a repeat item) and 23.
  void WriteMaps(const std::string& indexName) {
    maps = MapLine("", "F10000" + indexName) + MapLine("", "F20080");
    positions.clear();
    auto map = [&](int number, const std::vector<std::string>& lines) {
      positions.push_back({number, static_cast<double>(maps.size() + 1)});
      maps += MapLine(" KEVUL", "M" + std::to_string(number) + "100000000");
      for (const std::string& l : lines) maps += l;
    };
    map(2001, {MapLine("Codice", "D01401629122000104216R8001"), MapLine("Nome", "D03404121122000201442")});
    map(2002, {MapLine("Righe", "D01401225522002402511E0310111")});
    map(2301, {MapLine("Anno", "D01400421122300101404")});
    folder.Write("KEVULMAP", maps);
  }
  void WriteIndex(const std::string& name, const std::vector<std::pair<int, double>>& entries) {
    std::string bytes;
    for (const auto& [number, position] : entries) {
      const double code = MapIndexEntry{number, 1, position}.Code();
      char raw[8];
      std::memcpy(raw, &code, 8);
      bytes.append(raw, 8);
    }
    folder.Write(name, bytes);
  }
  void Open() {
    ASSERT_EQ(platform->files.Open(kMapFileNumber, "C:\\KEVULMAP", {FileMode::Binary, Access::Read, Share::DenyNone, 1}),
              DosError::None);
    folder.Write("LAYOUT", "a\r\nb\r\n");
    ASSERT_EQ(platform->files.Open(kLayoutFileNumber, "C:\\LAYOUT", {FileMode::Binary, Access::Read, Share::DenyNone, 1}),
              DosError::None);
  }
  FormState& s() { return program->state; }
  void Row(int form, int part, int row) {
    s()[PrintForm] = static_cast<std::int16_t>(form);
    s()[PrintFormPage] = static_cast<std::int16_t>(part);
    s()[MapRow] = static_cast<std::int16_t>(row);
    PrepareFormData(*program);
  }
  std::vector<int> Item() {
    std::vector<int> out;
    for (int i = 0; i < RowItem.Count(); ++i) out.push_back(s()[RowItem[i]]);
    return out;
  }

  testsupport::TempDir folder;
  std::unique_ptr<Platform> platform;
  SharedBlock shared;
  EditorBlock editor;
  std::unique_ptr<Library> lib;
  std::unique_ptr<PrintProgram> program;
  std::string maps;
  std::vector<std::pair<int, double>> positions;
};

TEST_F(FormDataTest, TheIndexIsTheOneTheMapFilesFLineNames) {
  WriteMaps("ALTRO.IND");
  WriteIndex("ALTRO.IND", positions);
  // An index of the same map file's usual name that points form 20 at the
  // map of form 23 is not read.
  WriteIndex("KEVULMAP.IND", {{2001, positions[2].second}, {2301, positions[0].second}});
  Open();
  s()[LocateForm] = 20;
  Row(20, 0, formdata::kLocateForm);
  EXPECT_EQ(s()[JobStop], 0);
  Row(20, 1, 3);
  EXPECT_EQ(Item(), (std::vector<int>{3, 40, 41, 2, 1, 1, 2, 20, 2, 14, 42}));
  Row(23, 1, 1);
  EXPECT_EQ(Item(), (std::vector<int>{1, 40, 4, 2, 1, 1, 2, 23, 1, 14, 4}));
}

TEST_F(FormDataTest, RepeatItemsGiveRowsAndARowWithoutAnItemGivesNothing) {
  WriteMaps("KEVULMAP.IND");  // no index file: the maps are read from the map file
  Open();
  // E03 1 0 1 1 1: three rows, the record and the column growing by one.
  Row(20, 2, 2);
  EXPECT_EQ(Item(), (std::vector<int>{2, 40, 12, 2, 5, 5, 2, 20, 25, 26, 11}));
  Row(20, 2, 3);
  EXPECT_EQ(Item(), (std::vector<int>{3, 40, 12, 2, 5, 5, 2, 20, 26, 27, 11}));
  Row(20, 2, 4);
  EXPECT_EQ(Item(), std::vector<int>(11, 0));
  Row(20, 1, 2);
  EXPECT_EQ(Item(), std::vector<int>(11, 0));
}

TEST_F(FormDataTest, AFormWithoutAMapStopsTheJobAndTheReaderGoesBackToTheLayout) {
  WriteMaps("KEVULMAP.IND");
  Open();
  KeepResume(*program, 4);  // the second line of the layout
  s()[LocateForm] = 60;
  Row(60, 0, formdata::kLocateForm);
  EXPECT_EQ(s()[JobStop], kJobStopped);
  std::string line;
  double position = 0;
  ASSERT_TRUE(NextLine(*program, line, position));
  EXPECT_EQ(line, "b");
}

}  // namespace
}  // namespace kevul
