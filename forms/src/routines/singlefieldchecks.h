// The checks of one field of the return pages.
#pragma once

#include "forms/singlefieldchecks.h"
#include "routines/routinegroup.h"

namespace kevul::routines {

// Rows 7011 and 7013 have empty bodies: they set no error, move no key and change no text, but
// they count among the 19 and keep their numbers in the joined table. A rule added to one of them
// would act wherever that number is used. CheckPercentLimit, which stands beside these routines in
// their source, has no row, because it expects its limit in FieldSelector; row 7007 reaches it
// through R7007, which sets that limit first.
inline constexpr Group<19> kSingleFieldChecks{{
    {7001, [](FormsProgram& p, FormState& s, FormText& t) { R7001(p, s, t); }},
    {7002, [](FormsProgram& p, FormState& s, FormText& t) { R7002(p, s, t); }},
    {7004, [](FormsProgram& p, FormState& s, FormText& t) { R7004(p, s, t); }},
    {7006, [](FormsProgram& p, FormState& s, FormText& t) { R7006(p, s, t); }},
    {7007, [](FormsProgram& p, FormState& s, FormText& t) { R7007(p, s, t); }},
    {7008, [](FormsProgram& p, FormState& s, FormText& t) { R7008(p, s, t); }},
    {7009, [](FormsProgram& p, FormState& s, FormText& t) { R7009(p, s, t); }},
    {7010, [](FormsProgram& p, FormState& s, FormText& t) { R7010(p, s, t); }},
    // Fields whose check is the engine's own.
    {7011, [](FormsProgram&, FormState&, FormText&) {}},
    {7013, [](FormsProgram&, FormState&, FormText&) {}},
    {7014, [](FormsProgram& p, FormState& s, FormText& t) { R7014(p, s, t); }},
    {7015, [](FormsProgram& p, FormState& s, FormText& t) { R7015(p, s, t); }},
    {7019, [](FormsProgram& p, FormState& s, FormText& t) { R7019(p, s, t); }},
    {7023, [](FormsProgram& p, FormState& s, FormText& t) { R7023(p, s, t); }},
    {7024, [](FormsProgram& p, FormState& s, FormText& t) { R7024(p, s, t); }},
    {7028, [](FormsProgram& p, FormState& s, FormText& t) { R7028(p, s, t); }},
    {7029, [](FormsProgram& p, FormState& s, FormText& t) { R7029(p, s, t); }},
    {7032, [](FormsProgram& p, FormState& s, FormText& t) { R7032(p, s, t); }},
    {7035, [](FormsProgram& p, FormState& s, FormText& t) { R7035(p, s, t); }},
}};

}  // namespace kevul::routines
