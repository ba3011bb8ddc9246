// A spool job on drive C: with a delivery folder D:\OUT, for the tests of
// the spool back-end and of the delivery.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/printing/printer.h"
#include "library_fixture.h"
#include "write_faults.h"

namespace kevul::testsupport {

// Header record of a spool file: the header text with the page in columns
// 121-125, then the first page marker and its LF.
inline std::string Header(std::string_view page, std::string_view lines) {
  return std::string(120, 'H') + std::string(page) + " @T #000001_" + std::string(lines) + "\n";
}

// Drive C: (current) and drive D: with a folder OUT; the host calls can be
// made to fail a chosen write to a chosen file.
struct Spooling {
  explicit Spooling(std::string_view script = {})
      : h(script, MachineSettings().Drive('C', c.path().string()).Drive('D', d.path().string()).Current("C:\\"),
          60) {
    std::filesystem::create_directory(d.path() / "OUT");
    h.p().files.SetSysCalls(&faults);
  }
  WriteFaults faults;  // outlives the file table that uses it
  TempDir c, d;
  HeadlessLibrary h;
  SharedBlock& s = h.shared;
  EditorBlock& e = h.editor;
  FileTable& files() { return h.p().files; }

  // The caller's part: the first file with its header, open as channel 10.
  void StartJob(std::string_view page, std::string_view lines) {
    c.Write("_PARS001.001", Header(page, lines));
    ASSERT_EQ(files().Open(10, "_PARS001.001", OpenSpec{FileMode::Append}), DosError::None);
    e.SpoolPath = "@_PARS001.001";
    std::string first;
    ASSERT_EQ(SpoolLine(*h.lib, first), 0);
    EXPECT_EQ(e.SpoolPath, "_PARS001.001");
  }
  // One line through the back-end and on to channel 10, as the driver does.
  std::string Spool(std::string line) {
    EXPECT_EQ(SpoolLine(*h.lib, line), 0);
    EXPECT_EQ(files().WriteText(10, line), DosError::None);
    return line;
  }
  void SetDeliveryColumns(std::string_view text) {
    s.ParameterRecord = std::string(200, ' ');
    s.ParameterRecord.replace(86, text.size(), text);
  }
  std::string DeliveryColumns() { return s.ParameterRecord.substr(86, 73); }
};

inline std::string Padded(std::string_view text, std::size_t width = 73) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

}  // namespace kevul::testsupport
