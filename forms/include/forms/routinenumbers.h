// The routine numbers that the forms program (KEVUL1) answers. Its routine
// table must hold exactly these numbers, each with a routine; every other
// number stops the program through the dispatcher. The program checks its
// table against this list at compile time (CoversExactly).
#pragma once

#include <array>
#include <cstdint>

namespace kevul {

inline constexpr std::array<std::int16_t, 149> kFormsProgramRoutineNumbers{
    // phase 0
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    // phases 1 and 2
    1001, 1002, 2001,
    // phase 3
    3001, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3019,
    3021, 3022, 3023, 3024,
    // phase 4
    4001, 4002, 4003, 4004, 4005,
    // phase 5
    5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010, 5011, 5012, 5013, 5014, 5017, 5018, 5019, 5021, 5901,
    5902,
    // phase 6
    6001, 6002, 6003, 6005, 6007, 6008, 6010, 6011, 6012, 6013, 6014, 6016, 6017, 6901, 6902, 6903, 6904,
    // phase 7
    7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7010, 7011, 7012, 7013, 7014, 7015, 7016, 7017, 7018,
    7019, 7020, 7021, 7022, 7023, 7024, 7025, 7026, 7028, 7029, 7030, 7031, 7032, 7033, 7034, 7035, 7080, 7081,
    7082, 7901, 7903,
    // phase 8
    8001, 8002, 8003, 8004, 8005, 8007, 8008, 8009, 8010, 8011, 8012, 8013, 8016, 8017, 8020, 8021, 8024, 8025,
    8028, 8031, 8033, 8034, 8036, 8040, 8901,
    // phase 9
    9001, 9004, 9901};

}  // namespace kevul
