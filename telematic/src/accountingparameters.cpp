/*
 * Takes the accounting product's parameters from the first record of KEDROPAR in the all-users
 * folder. The shared record keeps its first kSuiteColumns columns and gets the rest from the file;
 * if the read fails it stays as it was.
 */
#include "telematic/accountingparameters.h"

#include <cstdint>
#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/files/fileopen.h"
#include "common/frame/library.h"
#include "forms/parameterrecord.h"
#include "telematic/windirs.h"

namespace kevul {

namespace {
constexpr std::int16_t kParametersOpen = 18;  // random shared, an empty file counts as missing
constexpr std::int16_t kAccountingRecordLength = 1120;
}  // namespace

bool TakeAccountingParameters(Library& lib) {
  SharedBlock& sh = lib.shared;
  FileTable& files = lib.platform.files;
  // "*": the profile folder of all users.
  const std::string keptBlank = lib.editor.FieldBlank;
  // FieldBlank serves as the argument of AllUsersDesktop, so the editor's own value is put back
  // right after the call.
  lib.editor.FieldBlank = "*";
  std::string name = AllUsersDesktop(lib) + "KEDROPAR";
  lib.editor.FieldBlank = keptBlank;
  std::int16_t mode = kParametersOpen, number = 0, length = kAccountingRecordLength;
  sh.StatusCode = status::kOk;
  OpenWithRetry(lib, name, mode, number, length);
  std::string record;
  // The record is read into a local buffer, so a failure at any of the three steps leaves
  // ParameterRecord untouched.
  const bool read = sh.StatusCode == status::kOk && files.BindRecord(number, &record) == DosError::None &&
                    files.Get(number, 1) == DosError::None;
  // Closed before the result is used, on success and failure alike.
  if (files.IsOpen(number)) files.Close(number);
  if (read)
    sh.ParameterRecord = text::LeftIn(sh.ParameterRecord, parameter::kSuiteColumns) +
                         std::string(text::Mid(record, parameter::kSuiteColumns + 1));
  return read;
}

}  // namespace kevul
