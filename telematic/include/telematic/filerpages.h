// The filer pages of the telematic files. Before a file is built the
// operator confirms the data of the filer (who sends the file) and chooses
// between building a new file and building the last one again:
//   map 210  the filer of the VAT return and of the VAT data communication
//   map 211  last file again or a new one (VAT, communication)
//   map 212  the filer of the F24 payments
//   map 213  last file again or a new one, and the payment date (F24)
// While the pages are edited the filer record (record 1 of the register)
// lives in FormText(87); each field of maps 210 and 212 is kept in it at the
// position and length of its map item.
//
// Each routine is first called from the operations list (a map other than
// its own): it opens its page as a pop-up. Afterwards it is the field
// routine of that page.
#pragma once

#include "common/engine/formstate.h"
#include "common/text/taxid.h"

namespace kevul {

struct Library;

// What the pages keep for the program's run.
struct FilerPagesState {
  TaxIdState taxId;
};

// Operation 13: the clean-up of \ZAZAVE\, the filer page 210 with the
// register's filer record and the names proposed; then the fields of 210.
void NameVatTelematicFile(Library& lib, FormState& state, FormText& text);
// Opens map 211; then its two boxes, and the build of the VAT file.
void PrepareVatTelematicFile(Library& lib, FormState& state, FormText& text);
// Operation 14: the same for the F24, page 212.
void NameF24TelematicFile(Library& lib, FormState& state, FormText& text);
// Opens map 213; then its two boxes, the payment date and the build of the
// F24 file (the operations' procedure; one not in the build is refused as
// not available).
void PrepareF24TelematicFile(Library& lib, FormState& state, FormText& text);

}  // namespace kevul
