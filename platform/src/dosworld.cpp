// The DOS drives, their current folders and the printers, from the
// settings' [drives] and [printers] sections.
#include "platform/dosworld.h"

#include "ascii.h"

namespace kevul {

namespace {

// Empty items are kept and the result has at least one item: "a,,b" gives three, and an empty text
// gives one empty item.
std::vector<std::string> SplitCommas(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == ',') {
      out.emplace_back(ascii::TrimBlanks(s.substr(start, i - start)));
      start = i + 1;
    }
  return out;
}

// "C:" as a drive letter, else 0.
char DriveLetterOf(std::string_view v) {
  // Only a letter with its colon counts, blanks around it aside; "C:\" gives 0 and is then taken
  // for a folder.
  v = ascii::TrimBlanks(v);
  if (v.size() == 2 && v[1] == ':' && ascii::IsLetter(v[0])) return ascii::UpperLetter(v[0]);
  return 0;
}

// PRN has no slot of its own and gives -1, so the printer methods replace it with prn_ first.
int PrinterIndex(DosDevice d) {
  switch (d) {
    case DosDevice::Lpt1: return 0;
    case DosDevice::Lpt2: return 1;
    case DosDevice::Lpt3: return 2;
    default: return -1;
  }
}

}  // namespace

// Quotes hold blanks together and are removed: a"b c"d becomes the one argument ab cd, and ""
// gives an empty argument. A quote left open runs to the end of the text.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) out.push_back(cur);
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (inWord) out.push_back(cur);
  return out;
}

std::string ResolvedPath::DosPath() const {
  std::vector<std::string> parts = folders;
  if (!name.empty()) parts.push_back(name);
  return JoinDosPath(drive, parts);
}

// Gives 0 to 25 in either case, or -1 for a character that is no letter; check this before
// indexing drives_.
int DosWorld::Index(char letter) {
  if (!ascii::IsLetter(letter)) return -1;
  return ascii::UpperLetter(letter) - 'A';
}

// Reads real drives first, then aliases, the current folder and the printers, since each of the
// first three steps needs the drives before it. A bad entry is reported and skipped, and
// construction goes on; errors may be null, which drops the reports.
DosWorld::DosWorld(const Settings& settings, std::vector<std::string>* errors) {
  // Each problem with the line of the key it is about.
  auto report = [&](std::string_view section, std::string_view key, const std::string& e) {
    if (errors) errors->push_back(settings.Where(section, key) + e);
  };
  std::string current;
  // Aliases wait until all keys are read, because the drive they point to may be listed later.
  std::vector<std::pair<char, char>> aliases;
  for (const auto& key : settings.Keys("drives")) {
    const std::string value = settings.GetOr("drives", key, "");
    if (key == "current") {
      current = value;
      continue;
    }
    if (key.size() != 1 || !ascii::IsLetter(key[0])) {
      report("drives", key, "unknown key " + key + " in [drives]");
      continue;
    }
    const char letter = ascii::UpperLetter(key[0]);
    if (const char target = DriveLetterOf(value)) {
      aliases.emplace_back(letter, target);
      continue;
    }
    const auto items = SplitCommas(value);
    if (items.empty() || items[0].empty()) {
      report("drives", key, "drive " + UpperAscii(key) + " names no folder");
      continue;
    }
    DriveConfig c;
    c.root = settings.ResolvePath(items[0]);
    while (c.root.size() > 1 && c.root.back() == '/') c.root.pop_back();
    for (std::size_t i = 1; i < items.size(); ++i) {
      const std::string f = UpperAscii(items[i]);
      if (f == "REMOVABLE") c.removable = true;
      else if (f == "READ-ONLY" || f == "READONLY") c.readOnly = true;
      else if (f == "ABSENT" || f == "NOT-READY" || f == "NOTREADY") c.ready = false;
      else report("drives", key, "drive " + UpperAscii(key) + ": unknown flag " + items[i]);
    }
    SetDrive(letter, c);
  }
  for (const auto& [letter, target] : aliases) {
    const int t = Index(target);
    // Refuses an alias of itself, of a missing drive or of another alias. Chains therefore cannot
    // come from the settings, and Drive() ends after one step for them.
    if (letter == target || !drives_[t].present || drives_[t].config.aliasOf != 0) {
      report("drives", std::string(1, letter), std::string("drive ") + letter + " is another name of a drive that is not set");
      continue;
    }
    DriveConfig c;
    c.aliasOf = target;
    SetDrive(letter, c);
  }
  const std::vector<char> letters = Letters();
  // Without a drive C, the first letter that is set becomes the current drive.
  if (!HasDrive('C') && !letters.empty()) current_ = letters.front();
  if (!current.empty()) {
    DosPathParts p;
    // A path without a drive is accepted and belongs to the drive current at this point. Whether
    // the folder exists is not checked.
    if (ParseDosPath(current, p) != DosError::None || (p.drive && !HasDrive(p.drive))) {
      report("drives", "current", "current = " + current + " is not a folder of a drive that is set");
    } else {
      if (p.drive) current_ = p.drive;
      // The components are applied from the root, so "KEVUL" and "\KEVUL" set the same folder.
      std::vector<std::string> folder;
      ApplyComponents(folder, p.parts);
      SetCurrentFolder(current_, std::move(folder));
    }
  }

  for (const auto& key : settings.Keys("printers")) {
    const std::string value = settings.GetOr("printers", key, "");
    const auto dot = key.find('.');
    const DosDevice dev = DeviceOf(key.substr(0, dot));
    const int index = PrinterIndex(dev);
    if (dev != DosDevice::Prn && index < 0) {
      report("printers", key, "unknown key " + key + " in [printers]");
      continue;
    }
    if (dot != std::string::npos) {
      if (key.substr(dot + 1) != "ready" || index < 0) {
        report("printers", key, "unknown key " + key + " in [printers]");
        continue;
      }
      // The "ready" key may come before the printer's own key, so the slot is created here and the
      // printer's key later copies its ready value. The order of the two does not matter.
      if (!printers_[index]) printers_[index] = PrinterConfig{};
      const auto ready = ParseBool(value);
      if (!ready) report("printers", key, key + " must be yes or no, not " + value);
      // A value that is neither yes nor no is reported and then counts as yes.
      printers_[index]->ready = ready.value_or(true);
      continue;
    }
    // PRN is only another name: its value picks one of LPT1 to LPT3, which need not be configured
    // yet.
    if (dev == DosDevice::Prn) {
      const DosDevice target = DeviceOf(value);
      if (PrinterIndex(target) < 0) report("printers", key, "PRN must name LPT1, LPT2 or LPT3");
      else prn_ = target;
      continue;
    }
    const std::string_view v = ascii::TrimBlanks(value);
    const auto blank = v.find(' ');
    // The first word is the kind and the rest belongs to it: "file out.txt" gives FILE and
    // "out.txt". A kind without its rest falls through to the error.
    const std::string kind = UpperAscii(v.substr(0, blank));
    const std::string_view rest = blank == std::string_view::npos ? std::string_view{} : ascii::TrimBlanks(v.substr(blank + 1));
    PrinterConfig p;
    if (printers_[index]) p.ready = printers_[index]->ready;
    if (kind == "FILE" && !rest.empty()) {
      p.kind = PrinterConfig::Kind::File;
      p.path = settings.ResolvePath(std::string(rest));
    } else if (kind == "DEVICE" && !rest.empty()) {
      p.kind = PrinterConfig::Kind::Device;
      // A device path is kept as written, whereas a file path goes through the settings'
      // ResolvePath.
      p.path = std::string(rest);
    } else if (kind == "COMMAND" && !SplitArguments(rest).empty()) {
      p.kind = PrinterConfig::Kind::Command;
      p.argv = SplitArguments(rest);
    } else {
      report("printers", key, key + " must be file <path>, device <path> or command <program> <arguments>");
      continue;
    }
    printers_[index] = p;
  }
}

bool DosWorld::HasDrive(char letter) const {
  const int i = Index(letter);
  return i >= 0 && drives_[i].present;
}

bool DosWorld::IsAlias(char letter) const {
  const int i = Index(letter);
  return i >= 0 && drives_[i].present && drives_[i].config.aliasOf != 0;
}

// Follows an alias to the real drive, so Removable, ReadOnly and Ready answer for the target. A
// drive that is not set gives null, and those three then answer false.
const DriveConfig* DosWorld::Drive(char letter) const {
  const int i = Index(letter);
  if (i < 0 || !drives_[i].present) return nullptr;
  const DriveConfig& c = drives_[i].config;
  if (c.aliasOf) return Drive(c.aliasOf);
  return &c;
}

bool DosWorld::Removable(char letter) const {
  const DriveConfig* c = Drive(letter);
  return c && c->removable;
}
bool DosWorld::ReadOnly(char letter) const {
  const DriveConfig* c = Drive(letter);
  return c && c->readOnly;
}
bool DosWorld::Ready(char letter) const {
  const DriveConfig* c = Drive(letter);
  return c && c->ready;
}

// In alphabetical order, aliases included.
std::vector<char> DosWorld::Letters() const {
  std::vector<char> out;
  for (int i = 0; i < 26; ++i)
    if (drives_[i].present) out.push_back(static_cast<char>('A' + i));
  return out;
}

void DosWorld::SetReady(char letter, bool ready) {
  const int i = Index(letter);
  if (i < 0 || !drives_[i].present) return;
  // The state belongs to the real drive, so a change made under an alias shows under both names.
  if (drives_[i].config.aliasOf) return SetReady(drives_[i].config.aliasOf, ready);
  drives_[i].config.ready = ready;
}

void DosWorld::SetReadOnly(char letter, bool readOnly) {
  const int i = Index(letter);
  if (i < 0 || !drives_[i].present) return;
  if (drives_[i].config.aliasOf) return SetReadOnly(drives_[i].config.aliasOf, readOnly);
  drives_[i].config.readOnly = readOnly;
}

// Does not follow an alias but replaces it. The current folder goes back to the root, as the old
// one may not exist on the new drive.
void DosWorld::SetDrive(char letter, DriveConfig config) {
  const int i = Index(letter);
  if (i < 0) return;
  drives_[i].present = true;
  drives_[i].config = std::move(config);
  drives_[i].folder.clear();
}

// On failure the current drive stays as it was.
DosError DosWorld::SetCurrentDrive(char letter) {
  if (!HasDrive(letter)) return DosError::PathNotFound;
  current_ = ascii::UpperLetter(letter);
  return DosError::None;
}

// Letter 0 means the current drive. The folder is the letter's own even for an alias, so two names
// of one drive can stand in different folders. The reference leads into the drive table and shows
// later changes; copy it to keep the old value.
const std::vector<std::string>& DosWorld::CurrentFolder(char letter) const {
  static const std::vector<std::string> kRoot;
  const int i = Index(letter ? letter : current_);
  if (i < 0 || !drives_[i].present) return kRoot;
  return drives_[i].folder;
}

std::string DosWorld::CurrentFolderText(char letter) const {
  const char d = letter ? ascii::UpperLetter(letter) : current_;
  return JoinDosPath(d, CurrentFolder(d));
}

void DosWorld::SetCurrentFolder(char letter, std::vector<std::string> folder) {
  const int i = Index(letter ? letter : current_);
  // A drive that is not set is ignored without an error, and nothing checks that the folder
  // exists.
  if (i >= 0 && drives_[i].present) drives_[i].folder = std::move(folder);
}

// Null means there is no printer to use, including a slot that holds only a ready state and has
// the kind None. The pointer leads into printers_, so a later SetPrinter changes what it shows.
const PrinterConfig* DosWorld::Printer(DosDevice device) const {
  if (device == DosDevice::Prn) device = prn_;
  const int i = PrinterIndex(device);
  if (i < 0 || !printers_[i] || printers_[i]->kind == PrinterConfig::Kind::None) return nullptr;
  return &*printers_[i];
}

void DosWorld::SetPrinter(DosDevice device, PrinterConfig config) {
  // Setting PRN overwrites the LPT port it currently stands for.
  if (device == DosDevice::Prn) device = prn_;
  const int i = PrinterIndex(device);
  if (i >= 0) printers_[i] = std::move(config);
}

void DosWorld::SetPrinterReady(DosDevice device, bool ready) {
  if (device == DosDevice::Prn) device = prn_;
  const int i = PrinterIndex(device);
  // Unlike the constructor, this does not create a slot: a port that was never configured stays
  // empty.
  if (i >= 0 && printers_[i]) printers_[i]->ready = ready;
}

}  // namespace kevul
