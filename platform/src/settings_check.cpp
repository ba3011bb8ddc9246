// The check of the machine settings: what each section may hold, and the
// values the other parts do not look at themselves (the drives, printers,
// [machine] facts and key script report their own problems).
#include "platform/settings_check.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "ascii.h"
#include "files_internal.h"
#include "platform/commands.h"
#include "platform/dospath.h"
#include "platform/dosworld.h"
#include "platform/headless.h"
#include "platform/syscalls.h"

namespace kevul {

namespace {

// A value's check: "" when it is understood, else what is wrong with it.
using ValueCheck = std::function<std::string(const std::string& key, const std::string& value)>;

std::string AnyValue(const std::string&, const std::string&) { return {}; }

std::string YesOrNo(const std::string& key, const std::string& value) {
  return ParseBool(value) ? std::string() : key + " must be yes or no, not " + value;
}

ValueCheck OneOf(std::vector<std::string_view> choices) {
  return [choices](const std::string& key, const std::string& value) {
    const std::string v = ascii::Lower(value);
    if (std::find(choices.begin(), choices.end(), v) != choices.end()) return std::string();
    std::string list;
    for (std::size_t i = 0; i < choices.size(); ++i) list += std::string(i ? ", " : "") + std::string(choices[i]);
    return key + " must be one of " + list + ", not " + value;
  };
}

ValueCheck NumberUpTo(long most) {
  return [most](const std::string& key, const std::string& value) {
    long n = -1;
    const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec == std::errc{} && p == value.data() + value.size() && n >= 0 && n <= most) return std::string();
    return key + " must be a number from 0 to " + std::to_string(most) + ", not " + value;
  };
}

std::string NotEmpty(const std::string& key, const std::string& value) {
  return value.empty() ? key + " is empty" : std::string();
}

// A program's name as DOS starts it: one 8.3 name without extension.
bool ProgramName(std::string_view name) {
  std::string n;
  return name.size() <= 8 && name.find('.') == std::string_view::npos &&
         NormalizeComponent(name, false, n) == DosError::None;
}

struct SectionRules {
  std::string_view name;
  std::vector<std::pair<std::string_view, ValueCheck>> keys;
  // Keys beyond the named ones: a check for them, or null when there are none.
  std::function<std::string(const std::string& key, const std::string& value)> others;
};

// The [machine] keys that MachineFacts reads check themselves.
std::vector<SectionRules> Rules() {
  return {
      {"machine",
       {{"video", AnyValue},
        {"diskettes", AnyValue},
        {"dos", AnyValue},
        {"palette", AnyValue},
        {"sound", OneOf({"bell", "silent"})},
        {"mouse", YesOrNo},
        {"windows", [](const std::string& key, const std::string& value) {
           return WindowsKnown(value) ? std::string()
                                      : key + " must be none, 95, 98, me, nt, 2000, xp, vista or 7, not " + value;
         }},
        {"ver", AnyValue},
        {"cmd-ver", AnyValue}},
       nullptr},
      {"programs",
       {{"dir", NotEmpty}},
       [](const std::string& key, const std::string& value) {
         if (!ProgramName(key)) return "unknown key " + key + " in [programs] (a program's name, or dir)";
         return NotEmpty(key, value);
       }},
      {"commands",
       {{"path", AnyValue},  // each folder checked on its own
        {"missing", AnyValue}},
       [](const std::string& key, const std::string& value) {
         const std::string_view k = key;
         const bool wait = k.size() > 5 && k.substr(k.size() - 5) == ".wait";
         if (!ProgramName(wait ? k.substr(0, k.size() - 5) : k))
           return "unknown key " + key + " in [commands] (a program's name, with .wait, or path or missing)";
         if (wait) return YesOrNo(key, value);
         return SplitArguments(value).empty() ? key + " names no host program" : std::string();
       }},
      {"headless",
       {{"keys", AnyValue},  // the key script reports its own problems
        {"clock",
         [](const std::string& key, const std::string& value) {
           std::int64_t micros = 0;
           return VirtualClock::ParseStart(value, micros) ? std::string()
                                                           : key + " must be YYYY-MM-DD HH:MM:SS, not " + value;
         }},
        {"dump", NotEmpty},
        {"dump-attributes", YesOrNo},
        {"idle-limit", NumberUpTo(static_cast<long>(kMaxScriptWait))},
        {"mouse", YesOrNo}},
       nullptr},
  };
}

// Each folder of the search path must be a DOS path.
void CheckSearchPath(const Settings& settings, std::vector<std::string>& errors) {
  for (const auto& folder : SearchPath(settings)) {
    DosPathParts parts;
    if (ParseDosPath(folder, parts) != DosError::None)
      errors.push_back(settings.Where("commands", "path") + "path: " + folder + " is no DOS folder");
  }
}

// A drive whose host folder is not there does not answer: wrong, unless it
// is a drive that may well be empty (removable, or marked absent). The
// current folder must be there on a drive that answers.
void CheckDriveFolders(const Settings& settings, const DosWorld& world, std::vector<std::string>& errors) {
  SysCalls sys;
  for (char letter : world.Letters()) {
    const std::string key(1, ascii::LowerLetter(letter));
    const DriveConfig* d = world.Drive(letter);
    if (world.IsAlias(letter) || !d || d->removable || !d->ready) continue;
    if (files_internal::DriveRootState(sys, d->root) != DosError::None)
      errors.push_back(settings.Where("drives", key) + "drive " + std::string(1, letter) + ": the folder " + d->root +
                       " is not there");
  }
  const auto current = settings.Get("drives", "current");
  if (!current) return;
  const char drive = world.CurrentDrive();
  const DriveConfig* d = world.Drive(drive);
  if (!d || d->removable || !d->ready || files_internal::DriveRootState(sys, d->root) != DosError::None) return;
  ResolvedPath where;
  if (world.Resolve(sys, world.CurrentFolderText(), where) != DosError::None || !where.exists || !where.isDir)
    errors.push_back(settings.Where("drives", "current") + "current = " + *current + ": the folder " +
                     world.CurrentFolderText() + " is not there");
}

}  // namespace

void SortByLine(std::vector<std::string>& problems) {
  auto lineOf = [](const std::string& e) {
    constexpr std::string_view kLine = "line ";  // as Settings::Where begins
    long n = 0;
    if (e.rfind(kLine, 0) == 0) std::from_chars(e.data() + kLine.size(), e.data() + e.size(), n);
    return n;
  };
  std::stable_sort(problems.begin(), problems.end(),
                   [&](const std::string& a, const std::string& b) { return lineOf(a) < lineOf(b); });
}

std::vector<std::string> CheckMachineSettings(const Settings& settings, const std::vector<std::string>& ownSections) {
  std::vector<std::string> errors;
  const std::vector<SectionRules> rules = Rules();
  for (const auto& section : settings.Sections()) {
    if (section == "drives" || section == "printers") continue;  // the DOS world's own
    if (std::find(ownSections.begin(), ownSections.end(), section) != ownSections.end()) continue;
    const auto r = std::find_if(rules.begin(), rules.end(), [&](const SectionRules& s) { return s.name == section; });
    if (r == rules.end()) {
      errors.push_back(settings.Where(section) + "unknown section [" + section + "]");
      continue;
    }
    for (const auto& key : settings.Keys(section)) {
      const std::string value = settings.GetOr(section, key, "");
      const auto k = std::find_if(r->keys.begin(), r->keys.end(), [&](const auto& e) { return e.first == key; });
      std::string problem;
      if (k != r->keys.end()) problem = k->second(key, value);
      else if (r->others) problem = r->others(key, value);
      else problem = "unknown key " + key + " in [" + section + "]";
      if (!problem.empty()) errors.push_back(settings.Where(section, key) + problem);
    }
  }
  CheckSearchPath(settings, errors);
  MachineFacts::FromSettings(settings, &errors);
  const DosWorld world(settings, &errors);
  CheckDriveFolders(settings, world, errors);
  std::vector<std::string> script;
  ParseKeyScript(settings.GetOr("headless", "keys", ""), &script);
  for (const auto& e : script) errors.push_back(settings.Where("headless", "keys") + "keys: " + e);
  SortByLine(errors);
  return errors;
}

}  // namespace kevul
