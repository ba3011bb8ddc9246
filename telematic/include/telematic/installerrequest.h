// Operation 8: a run of the installer prepared and handed over to. The
// operation's sub-kind (OperationSubKind) says what the installer is to do:
//   1  update from a program disk, a CD or a USB memory: the operator names
//      the drive, which must hold the installation set
//   2  update from the two archives in the download folder \ZAZAVE\ (the
//      archives of the current folder are offered for copying there first)
//   3  preparation of installation media
//   4, 5  nothing set for the installer
// LinkResultCode 0 when the installer is to start (NextProgram 8), 103
// when the operator gave up, 119 when the copy into the download folder
// failed, 122 from a year folder. FieldKey 5 leaves the list, and the
// saved list position is dropped.
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

namespace installrequest {
inline constexpr int kFromDrive = 1;
inline constexpr int kFromDownload = 2;
inline constexpr int kPrepareMedia = 3;
}  // namespace installrequest

void RequestInstaller(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
