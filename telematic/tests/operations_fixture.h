// The operations program's context on a small set of drives, with the
// forms archive as file 2 when a test asks for it.
#pragma once

#include <memory>
#include <string>

#include "common/engine/formstate.h"
#include "drive_world.h"
#include "telematic/operationsprogram.h"

namespace kevul::testsupport {

struct OperationsWorld : DriveWorld {
  explicit OperationsWorld(std::string_view keys = {}) : DriveWorld({}, keys) {
    program = std::make_unique<OperationsProgram>(*lib);
  }

  // The forms archive as file 2: `records` records of 80 blanks, record n
  // with `key` at columns 9-13 where keys names it.
  void OpenArchive(const std::string& bytes) {
    Write("c/KEVULARC", bytes);
    files().Open(2, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, 80});
    files().BindRecord(2, &shared.ArchiveRecord);
  }
  // The first record of table t (QuadroBases, two bytes a table).
  void SetTableBase(int table, int base) {
    shared.QuadroBases.resize(200, '\0');
    shared.QuadroBases[static_cast<std::size_t>(2 * table - 2)] = static_cast<char>(base & 0xFF);
    shared.QuadroBases[static_cast<std::size_t>(2 * table - 1)] = static_cast<char>(base >> 8);
  }

  std::unique_ptr<OperationsProgram> program;
  FormState s;
  FormText t;
};

}  // namespace kevul::testsupport
