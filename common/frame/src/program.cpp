/*
 * Runs a program that ends by naming its successor, either as functions in one process or as
 * executables that replace each other through exec. RunChainInProcess keeps a single platform and
 * shared block for the whole chain. RunExecutable restores the block, files, screen and folders
 * from a hand-over if there is one, runs its program, then packs the same state for the next. Both
 * prepare the file table with EnterProgram and clean the target with ChainProgramName. Once files
 * are exported for a chain, a failure has to reclaim them before it is reported.
 */
#include "common/frame/program.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "platform/handover.h"
#include "platform/settings_check.h"

namespace kevul {

// Trailing blanks go first, then everything up to the last "\", ":" or "/". The limit of 8
// characters is tested after ".EXE" is removed, so "C:\A\abcdefgh.exe" passes as "ABCDEFGH".
std::optional<std::string> ChainProgramName(std::string_view target) {
  while (!target.empty() && target.back() == ' ') target.remove_suffix(1);
  const auto cut = target.find_last_of("\\:/");
  if (cut != std::string_view::npos) target.remove_prefix(cut + 1);
  std::string name = text::UpperCase(target);
  // A bare ".EXE" is not longer than 4, so it keeps its dot and is refused by the character test
  // below.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".EXE") == 0) name.resize(name.size() - 4);
  if (name.empty() || name.size() > 8) return std::nullopt;
  // ProgramExecutable builds a file path from this name, so dots and separators must not get
  // through.
  for (char c : name)
    if (!text::IsLetter(c) && !text::IsDigit(c) && c != '_' && c != '-') return std::nullopt;
  return name;
}

// A key with the program's own name wins over "dir", and "dir" over the folder of the running
// executable. With neither key, "KEVUL3" becomes ExecutableDir() + "/kevul3". The path is not
// tested here; RunExecutable does that.
std::string ProgramExecutable(const Settings& settings, const std::string& name) {
  const std::string lower = text::LowerCase(name);
  if (auto path = settings.Get("programs", lower)) return settings.ResolvePath(*path);
  std::string dir = ExecutableDir();
  if (auto d = settings.Get("programs", "dir")) dir = settings.ResolvePath(*d);
  return dir + "/" + lower;
}

// Files other than the map and the archive do not outlive a chain. In RunExecutable this must
// follow the import of the handed-over files, or there would be nothing to bind.
void EnterProgram(Platform& platform, SharedBlock& shared) {
  for (int n = 1; n <= FileTable::kMaxNumber; ++n)
    if (n != kMapFileNumber && n != kArchiveFileNumber && platform.files.IsOpen(n)) platform.files.Close(n);
  // After an exec the block is a new object in a new process, so the archive's record has to be
  // bound to it again. The block must live as long as the file table uses it.
  if (platform.files.IsOpen(kArchiveFileNumber)) platform.files.BindRecord(kArchiveFileNumber, &shared.ArchiveRecord);
}

// Appends, because each executable of a chain opens the same file anew and truncating would leave
// just the last screen. A missing path or a file that does not open is passed over silently.
void DumpHeadlessScreen(Platform& platform, std::string_view program, std::string_view note) {
  if (!platform.Headless()) return;
  const auto path = platform.settings().Get("headless", "dump");
  if (!path || path->empty()) return;
  std::ofstream out(platform.settings().ResolvePath(*path), std::ios::app | std::ios::binary);
  if (!out) return;
  out << "--- " << program << (note.empty() ? "" : " ") << note << "\n";
  out << DumpScreen(platform.ShownScreen(), platform.settings().GetBool("headless", "dump-attributes", false));
}

void ShowChainFailure(Platform& platform, std::string_view text) {
  TextScreen& s = platform.screen;
  const std::uint8_t saved = s.Attribute();
  s.SetColor(15, 4);
  // Cut or padded to the full width, so that nothing of the row's earlier text shows beside the
  // message.
  std::string line(text.substr(0, TextScreen::kCols));
  line.resize(TextScreen::kCols, ' ');
  s.PrintAt(TextScreen::kRows, 1, line);
  s.SetAttribute(saved);
  platform.Present();
}

// The failure text stays empty just when a program ends by itself; running out of keys, a missing
// or bad target and too many steps fill it. With maxSteps 2, a chain A, B, A runs A and B, then
// stops with "too many chains".
ChainRecord RunChainInProcess(const ProgramTable& table, const std::string& first, Platform& platform,
                              SharedBlock& shared, int maxSteps) {
  ChainRecord record;
  std::string name = first;
  for (int step = 0; step < maxSteps; ++step) {
    const ProgramMain* main = table.Find(name);
    // Looked up before EnterProgram, so a missing target leaves the files and the block as the
    // last program left them, and its name is not recorded.
    if (!main) {
      record.failure = "program " + name + " not found";
      record.exitCode = 1;
      ShowChainFailure(platform, "*Programma " + name + " non trovato");
      return record;
    }
    record.programs.push_back(name);
    EnterProgram(platform, shared);
    ProgramOutcome outcome;
    try {
      outcome = (*main)(platform, shared);
    } catch (const HeadlessScriptEnded&) {
      DumpHeadlessScreen(platform, name, "script ended");
      record.failure = "key script ended in " + name;
      return record;
    }
    if (outcome.kind == ProgramOutcome::Kind::End) {
      DumpHeadlessScreen(platform, name, "ends");
      record.exitCode = outcome.exitCode;
      return record;
    }
    DumpHeadlessScreen(platform, name, "chains to " + outcome.target);
    const auto next = ChainProgramName(outcome.target);
    if (!next) {
      record.failure = "bad chain target " + outcome.target;
      record.exitCode = 1;
      ShowChainFailure(platform, "*Programma " + outcome.target + " non valido");
      return record;
    }
    name = *next;
  }
  record.failure = "too many chains";
  record.exitCode = 1;
  return record;
}

namespace {

bool IsExecutable(const std::string& path) {
  // The regular-file test is needed because a folder with search permission also passes X_OK.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// On the terminal the operator gets a moment to read a failure.
void PauseForOperator(Platform& platform) {
  if (platform.Headless()) return;
  // Keys typed before the message appeared would otherwise end the pause at once.
  platform.keyboard().Flush();
  const double start = platform.clock().Timer();
  while (platform.keyboard().Poll().empty()) {
    double now = platform.clock().Timer();
    // The timer starts again at midnight: from 86390, a reading of 5 becomes 86405, which is 15
    // seconds and not a negative time.
    if (now < start) now += 86400;
    if (now - start > 30) break;
    platform.clock().Idle();
  }
}

}  // namespace

// Returns the program's own exit code, kSettingsRefused for bad settings, 1 when the start or the
// chain fails, and 0 when a headless key script runs out. A successful chain does not return: the
// process becomes the next program, whose exit code the parent receives.
int RunExecutable(std::string_view name, const ProgramMain& main, const std::vector<std::string>& ownSections) {
  std::vector<std::string> errors;
  Settings settings = LoadMachineSettings(&errors);
  for (auto& e : CheckMachineSettings(settings, ownSections)) errors.push_back(std::move(e));
  SortByLine(errors);
  if (!errors.empty()) {
    std::cerr << name << ": the machine settings " << (std::getenv(kMachineEnv) ? std::getenv(kMachineEnv) : "")
              << " are not understood:\n";
    for (const auto& e : errors) std::cerr << "  " << e << "\n";
    return kSettingsRefused;
  }
  // The error text is kept until the platform exists, since it is shown on the screen.
  std::string handoverError;
  std::optional<Handover> handover = TakeHandoverFromEnvironment(&handoverError);
  std::string error;
  // The settings are moved away here; later code has to read them through the platform.
  std::unique_ptr<Platform> platform = MakePlatform(std::move(settings), &error);
  if (!platform) {
    std::cerr << name << ": " << error << "\n";
    return 1;
  }

  // A program started directly, without a hand-over, works on this fresh block.
  SharedBlock shared;
  if (handover) {
    if (!handoverError.empty()) {
      ShowChainFailure(*platform, "*" + handoverError);
      PauseForOperator(*platform);
      return 1;
    }
    std::string blockError;
    if (!DeserializeSharedBlock(handover->block, shared, &blockError)) {
      ShowChainFailure(*platform, "*Blocco comune non valido: " + blockError);
      PauseForOperator(*platform);
      return 1;
    }
    if (platform->files.ImportFromChain(handover->files) != DosError::None) {
      ShowChainFailure(*platform, "*File aperti non ricevuti dal programma precedente");
      PauseForOperator(*platform);
      return 1;
    }
    RestoreScreen(handover->screen, platform->screen);
    RestoreDosFolders(handover->dosFolders, platform->dos);
    // Clock, keys and mouse carry over only between two headless programs. Replacing the script
    // makes this program go on with the keys its predecessor left.
    if (handover->headless && platform->Headless()) {
      platform->virtualClock()->SetMicros(handover->clockMicros);
      platform->input()->Replace(ParseKeyScript(handover->keyScript));
      platform->input()->MoveMouse(handover->mouseRow, handover->mouseCol);
    }
  }

  const std::string self(name);
  EnterProgram(*platform, shared);
  ProgramOutcome outcome;
  try {
    outcome = main(*platform, shared);
  } catch (const HeadlessScriptEnded&) {
    DumpHeadlessScreen(*platform, self, "script ended");
    return 0;
  }
  if (outcome.kind == ProgramOutcome::Kind::End) {
    DumpHeadlessScreen(*platform, self, "ends");
    return outcome.exitCode;
  }
  DumpHeadlessScreen(*platform, self, "chains to " + outcome.target);

  const auto next = ChainProgramName(outcome.target);
  const std::string exe = next ? ProgramExecutable(platform->settings(), *next) : std::string{};
  // Tested while the files are still ours, so a missing target needs no undoing. A file that
  // passes can still fail in ExecProgram, which is handled at the end.
  if (!next || !IsExecutable(exe)) {
    ShowChainFailure(*platform, "*Programma " + outcome.target + " non trovato");
    PauseForOperator(*platform);
    return 1;
  }

  Handover h;
  h.block = SerializeSharedBlock(shared);
  h.files = platform->files.ExportForChain({kMapFileNumber, kArchiveFileNumber});
  h.screen = CaptureScreen(platform->screen);
  h.dosFolders = CaptureDosFolders(platform->dos);
  if (platform->Headless()) {
    h.headless = true;
    h.clockMicros = platform->virtualClock()->Micros();
    h.keyScript = FormatKeyScript(platform->input()->Remaining());
    h.mouseRow = ClampInt16(platform->input()->MouseRow());
    h.mouseCol = ClampInt16(platform->input()->MouseCol());
  }
  // The open descriptor is what ExecProgram passes on; it stays ours to close if the exec fails.
  const int fd = WriteHandoverFile(h);
  if (fd < 0) {
    ReclaimHandedOverFiles(h.files);
    ShowChainFailure(*platform, "*Passaggio al programma " + *next + " non riuscito");
    PauseForOperator(*platform);
    return 1;
  }
  platform->Present();
  platform->SuspendForChain();
  std::string execError;
  ExecProgram(exe, *next, fd, &execError);
  // Still here: the exec failed; the block and the files are as they were.
  ::close(fd);
  ReclaimHandedOverFiles(h.files);
  // The platform was suspended for the exec and has to be resumed before the message can be
  // presented.
  platform->ResumeAfterChainFailure();
  ShowChainFailure(*platform, "*Programma " + *next + " non avviato: " + execError);
  PauseForOperator(*platform);
  return 1;
}

}  // namespace kevul
