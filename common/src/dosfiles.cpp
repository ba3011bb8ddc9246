#include "common/dosfiles.h"

#include <cctype>
#include <string>
#include <sys/stat.h>

namespace kevul {

bool DosFileExists(const Platform& platform, std::string_view dosName) {
  // Drive letter mapped to a host folder; the name below it matched as given
  // in upper case (the drives layer refines this with case-blind lookups).
  if (dosName.size() < 3 || dosName[1] != ':') return false;
  const std::string letter(1, static_cast<char>(std::tolower(static_cast<unsigned char>(dosName[0]))));
  const auto root = platform.settings().Get("drives", letter);
  if (!root) return false;
  std::string path = platform.settings().ResolvePath(root->substr(0, root->find(',')));
  for (char c : dosName.substr(2)) path.push_back(c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace kevul
