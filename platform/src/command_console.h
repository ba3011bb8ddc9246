// What the commands say on the console: DOS's messages for failed file
// operations, questions, and host programs' output.
#pragma once

#include <string>
#include <string_view>

#include "command_words.h"
#include "platform/commands.h"
#include "platform/doserror.h"
#include "platform/platform.h"

namespace kevul {

// DOS's message for a failed file operation on a name.
std::string FileErrorText(DosError e, std::string_view name);
// A write error as DOS words it: a read-only medium is write protected.
std::string WriteErrorText(Platform& p, DosError e, std::string_view path);

// True, with the console's message, when the drive a path names does not
// answer.
bool DriveProblemShown(Platform& p, CommandIo& io, std::string_view path);
// False, with "Required parameter missing", when a command was given no name.
bool NameGiven(CommandIo& io, const CommandWords& w);

// Asks a question on the standard output and reads the answer's first
// letter (0 at the end of the input).
char Ask(CommandIo& io, std::string_view question);

// Output of a host program as a DOS console shows it: line feeds become
// CR LF.
std::string DosLines(const std::string& text);

}  // namespace kevul
