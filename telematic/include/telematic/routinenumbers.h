// The routine numbers that the operations program (KEVUL6) answers. Its
// routine table must hold exactly these numbers, each with a routine; every
// other number stops the program through the dispatcher. The program checks
// its table against this list at compile time (CoversExactly).
#pragma once

#include <array>
#include <cstdint>

namespace kevul {

inline constexpr std::array<std::int16_t, 37> kOperationsProgramRoutineNumbers{
    9, 10, 17,                                   // phase 0
    1001, 1002, 2001,                            // phases 1 and 2
    3002, 3007, 3020,                            // phase 3 (none of phase 4)
    5015, 5016, 5901,                            // phase 5
    6005, 6006, 6015, 6901,                      // phase 6
    7023, 7901,                                  // phase 7
    8001, 8008, 8015, 8019, 8029, 8031, 8035,    // phase 8
    8704, 8706, 8707, 8708, 8709, 8710, 8711, 8713, 8714, 8715,
    9002, 9901};                                 // phase 9

}  // namespace kevul
