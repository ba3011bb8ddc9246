// The code tables as files of the DOS world.
#pragma once

#include <memory>
#include <string_view>

#include "common/text/codetables.h"

namespace kevul {

struct Library;

// Tables as files of the DOS world, named as the programs name them (in the
// current folder unless the name says otherwise). The text table opens with
// the shared-file retries (text input, shared, 2048-byte buffer); the random
// tables open shared for reading and are never created. Each open takes the
// next free file number and gives it back when the source is destroyed.
// StatusCode is left as it was.
class DosCodeTables final : public CodeTableFiles {
 public:
  explicit DosCodeTables(Library& lib) : lib_(lib) {}
  std::unique_ptr<LineSource> OpenLines(std::string_view name) override;
  std::unique_ptr<RecordSource> OpenRecords(std::string_view name, int recordLength, TableOpen& status) override;

 private:
  Library& lib_;
};

}  // namespace kevul
