// The accounting product's parameter file KEDROPAR, which a print to a file
// takes its output folder and office programs from.
#pragma once

namespace kevul {

struct Library;

// Record 1 of KEDROPAR, in the profile folder of all users, taken into
// ParameterRecord from column 161 on (the suite's own 160 columns kept).
// False when the file cannot be read: ParameterRecord stays as it was.
bool TakeAccountingParameters(Library& lib);

}  // namespace kevul
