// E-mail and web addresses: trimmed, lower case, and shown at the start of
// the field's mask.
#include <algorithm>
#include <string>

#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "forms/fieldanswers.h"
#include "forms/formsprogram.h"
#include "forms/singlefieldchecks.h"

namespace kevul {

namespace {

enum class Address { Mail, Web };

// A mail address needs exactly one "@", not in first place: "a@b" passes, "@b" and "a@b@c" do not.
// A web address must have none.
bool Acceptable(const std::string& address, Address kind) {
  const std::size_t at = address.find('@');
  if (kind == Address::Web) return at == std::string::npos;
  return at != std::string::npos && at != 0 && address.find('@', at + 1) == std::string::npos;
}

void CheckAddress(FormsProgram& program, FormState& s, FormText& t, Address kind) {
  Library& lib = program.lib;
  const std::string typed = t[EntryText];
  if (text::AllBlank(typed)) return;
  const std::size_t length = typed.size();
  const std::string address = text::LowerCase(text::Trim(typed));
  // Padded back to the typed length, so that the comparison at the end sees changed characters and
  // not a shorter text.
  t[EntryText] = text::LeftIn(address, length);
  std::string shown = t[EntryMask];
  const auto width = static_cast<std::size_t>(std::max<int>(s[InputLength], 0));
  // Mail is shown over the input length even without a mask; a web address without a mask shows
  // nothing.
  if (kind == Address::Mail) {
    if (shown.empty()) shown.assign(width, ' ');
    shown = shown.substr(0, width);
  }
  if (!shown.empty()) text::Overlay(shown, 1, address, static_cast<std::ptrdiff_t>(shown.size()));
  t[EntryDisplay] = shown;
  PrintAtField(lib, s, shown);
  // The address is already on the screen at this point, so the operator sees what the message
  // refers to. Clearing StoreFlag keeps it from being stored.
  if (!Acceptable(address, kind)) {
    ShowAsFieldError(lib, s, kind == Address::Mail ? "*Indirizzo e-mail non valido" : "*Indirizzo web non valido");
    s[FieldChanged] = 0;
    s[FieldError] = status::kErrorShown;
    s[StoreFlag] = 0;
    return;
  }
  // Set only when trimming or lower case changed the text; otherwise the flags stay as the caller
  // left them.
  if (t[EntryText] != typed) s[FieldChanged] = s[StoreFlag] = -1;
}

}  // namespace

void R7023(FormsProgram& program, FormState& s, FormText& t) { CheckAddress(program, s, t, Address::Mail); }
void R7024(FormsProgram& program, FormState& s, FormText& t) { CheckAddress(program, s, t, Address::Web); }

}  // namespace kevul
