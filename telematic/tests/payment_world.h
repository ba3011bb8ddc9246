// The operations program over the sample installation, for the F24 file and
// the payment lines: the forms program's sample fixture (program files in
// the root of drive C:, the forms archive open as file 2 once OpenArchive
// ran, tax year 05), its forms services wired in, a telematic folder
// \ZAZAVE\ that holds a file, and the clock at 1 January 2026.
#pragma once

#include <filesystem>
#include <string>

#include "forms/companydirectory.h"
#include "platform/headless.h"
#include "sample_fixture.h"
#include "telematic/formsservices.h"

namespace kevul::testsupport {

// List entries of the sample's companies.
inline constexpr int kCaffe = 1, kBianchi = 2, kNeri = 3, kVerdi = 4;

struct PaymentWorld : SampleInstallationFixture {
  PaymentWorld() {
    std::filesystem::create_directories(folder.path() / "ZAZAVE");
    folder.Write("ZAZAVE/ZAZAVE.INI", "[zazave]\r\n");
    UseFormsServices(*lib, program);
    OpenArchive();
  }

  std::string Field(int table, int row, int block, int column, int length) {
    return Record(table, row, block).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  // The company block of a list entry (columns 14-15 of its row).
  int BlockOf(int entry) {
    const std::string row = Record(2, entry, 1);
    return static_cast<unsigned char>(row[13]) | static_cast<unsigned char>(row[14]) << 8;
  }
  char ListLetter(int entry, int column) { return Record(2, entry, 1)[static_cast<std::size_t>(column - 1)]; }
  void SetListLetter(int entry, int column, char letter) { Put(2, entry, 1, column, std::string(1, letter)); }
  void ClearListColumn(int column) {
    for (int entry = 1; entry <= shared.CompanyCount; ++entry) SetListLetter(entry, column, ' ');
  }
  void Script(const std::string& keys) { platform->input()->Append(ParseKeyScript(keys)); }
  // MessageText without the blanks that pad it to the line.
  std::string Message() const {
    const std::size_t end = shared.MessageText.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : shared.MessageText.substr(0, end + 1);
  }
};

}  // namespace kevul::testsupport
