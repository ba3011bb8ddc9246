// The routines of the return's maps while a map is read.
#pragma once

#include "forms/mapstart.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// The numbers go on from 7, the last low one of kCompanyList. They are written without the leading
// zeros of the function names, because C++ reads such a literal as octal: 0010 would mean 8, and
// 0008 would not compile.
inline constexpr Group<9> kReturnMapStart{{
    {8, [](FormsProgram& p, FormState& s, FormText& t) { R0008(p, s, t); }},
    {9, [](FormsProgram& p, FormState& s, FormText& t) { R0009(p, s, t); }},
    {10, [](FormsProgram& p, FormState& s, FormText& t) { R0010(p, s, t); }},
    {11, [](FormsProgram& p, FormState& s, FormText& t) { R0011(p, s, t); }},
    {12, [](FormsProgram& p, FormState& s, FormText& t) { R0012(p, s, t); }},
    {13, [](FormsProgram& p, FormState& s, FormText& t) { R0013(p, s, t); }},
    {14, [](FormsProgram& p, FormState& s, FormText& t) { R0014(p, s, t); }},
    {15, [](FormsProgram& p, FormState& s, FormText& t) { R0015(p, s, t); }},
    {16, [](FormsProgram& p, FormState& s, FormText& t) { R0016(p, s, t); }},
}};

}  // namespace kevul::routines
