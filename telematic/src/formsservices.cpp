/*
 * Gives the operations one shared forms program: the one wired in when there is one, otherwise one
 * made at the first request and kept.
 */
#include "telematic/formsservices.h"

#include <memory>

#include "common/frame/library.h"
#include "forms/formsprogram.h"

namespace kevul {

namespace {
struct FormsServicesLink {
  FormsProgram* wired = nullptr;
  std::unique_ptr<FormsProgram> own;
};
}  // namespace

FormsProgram& FormsServicesOf(Library& lib) {
  FormsServicesLink& link = lib.ProgramModule<FormsServicesLink>();
  if (link.wired != nullptr) return *link.wired;
  if (!link.own) link.own = std::make_unique<FormsProgram>(lib);
  return *link.own;
}

// The program stays the caller's, and must outlive its use through the library.
void UseFormsServices(Library& lib, FormsProgram& program) { lib.ProgramModule<FormsServicesLink>().wired = &program; }

}  // namespace kevul
