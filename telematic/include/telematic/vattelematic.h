// The telematic file of the annual VAT return (kind 2) and of the annual
// VAT data communication (kind 1): every company of the forms archive that
// is ready for it, in the records its layout table describes
// (telematiclayout.h, telematicrecords.h), written to \ZAZAVE\.
//
//   kind  layout table  register       status column of the list entry
//   2     KEVULTTI      KEVULIVA.USE   32
//   1     KEVULTTC      KEVULENT.USE   35
//
// A company is taken when its status letter is "c" (ready), or "t" (sent)
// when the last file is built again; the companies written are marked "t".
#pragma once

#include <string_view>

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

inline constexpr std::string_view kVatLayoutTable = "KEVULTTI";
inline constexpr std::string_view kCommunicationLayoutTable = "KEVULTTC";
inline constexpr int kTelematicFile = 4;
inline constexpr int kLayoutTableFile = 5;

// Builds the file for the kind in OperationVariant from the filer record in
// FormText(87): the name of the last file when its rebuild box (column 341)
// is ticked, else the proposed name (342-349, box 350). The records are
// written to a work file that takes the file's name only when the build
// succeeds, so that a build that fails or is interrupted leaves the file of
// that name as it was. Afterwards FieldError is -2 and FieldKey 5 (the
// filer pages are left), the fresh-page mark, MessageWidth, CurrentActivity
// and ActivityFlag are 0, and MessageText holds the outcome. A file built
// appends its log line to the register.
void BuildVatTelematicFile(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
