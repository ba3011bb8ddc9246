// The operations of the list that are neither file builders nor accounting
// links, each with the library context and the engine's two arrays, each
// reporting in LinkResultCode:
//   RestoreStartConfiguration (10)  KEVUL32B copied over KEVULINI, and the
//                                   suite restarted from its start program
//   RemoveErrorMarkers (11)         the installer's error markers removed
//   OpenCodeTablePage (15)          the pop-up page of the code table (216)
//   PrintExtractionCriteria (9)     the lines of KEVULECC printed (R8709)
#pragma once

#include "common/engine/formstate.h"

namespace kevul {

struct Library;

inline constexpr int kCodeTableMap = 216;

void RestoreStartConfiguration(Library& lib, FormState& state, FormText& text);
void RemoveErrorMarkers(Library& lib, FormState& state, FormText& text);
void OpenCodeTablePage(Library& lib, FormState& state, FormText& text);
void PrintExtractionCriteria(Library& lib, FormState& state, FormText& text);

// The print-options page of a list print asked for as a pop-up (map 206 or
// 207), with the print routine and the page's title.
void RequestListOptionsPage(FormState& state, FormText& text, int map, int routine, const char* title);

// The close of a printed list, after its last line (result kDone), a
// printer that is not ready (printstate::kNotReady) or an interruption
// (kInterrupted; begun: lines were printed): the job's end or the message
// printed, MessageText the last message shown, channel 10 closed,
// LinkResultCode 0 and the page left.
void FinishPrintedList(Library& lib, FormState& state, int result, bool begun);

}  // namespace kevul
