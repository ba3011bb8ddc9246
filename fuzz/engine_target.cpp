// The form engine target: RunFormMap over a map file made of the input's
// bytes, with a key script and the behaviour of a table of test routines
// taken from the input, on a headless platform.
//
// Input: a flags byte (one-shot mode, sign entry, mouse in use, a second
// call of the engine after it returns, the start map); the count of key
// bytes and the key bytes (each picks a key of a table, a click takes its
// cell from the next byte); 16 bytes that decide what the routines do; the
// rest is the map file, whose "\n" become CR LF.
//
// The routines exist for the cases 1 to 9 and 901 to 909 of every phase
// (any other number is the dispatcher's stop). Each one does what the
// behaviour bytes say for its number: nothing, or one of the things a
// program's routine does to steer the engine (a verdict, a step, a target
// map, a pop-up with a file to close, a go-to, a field, an error level, a
// field barred, a stop, another routine run, the line reader moved to
// another file...), so many times at most: then the engine must come to
// wait for the operator, and the run ends with the key script.
//
// Checked: no crash and no sanitizer report; the engine never runs without
// waiting for the operator; it leaves the programs' places and texts and
// the region stack as they must be.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/engine/formcycle.h"
#include "common/engine/formengine.h"
#include "common/engine/viewline.h"
#include "common/screen/regions.h"
#include "library_fixture.h"
#include "platform/cp437.h"
#include "targets.h"

namespace kevul::fuzz {

namespace {

// Keys a script byte picks (mod the table's size); a click takes its cell
// from the next byte.
constexpr std::array<std::string_view, 40> kKeys = {
    "{Enter}", "{Enter}", "{Esc}",  "{Tab}",  "{Up}",   "{Down}", "{Down}", "{Left}", "{Right}", "{PgUp}",
    "{PgDn}",  "{PgDn}",  "{Home}", "{End}",  "{F1}",   "{F2}",   "{F5}",   "{F9}",   "{F10}",   "{C-F12}",
    "{Bksp}",  "{Del}",   "{Ins}",  "x",      "A",      "1",      "12",     "-",      "*",       "=",
    "+",       ",",       " ",      "{S-Tab}", "{C-Home}", "{C-Left}", "{Wait 0.3}", "{Click}", "{Click}", "9"};
constexpr std::string_view kClick = "{Click}";

// Map numbers a routine may send the engine to.
constexpr std::array<int, 10> kMaps = {100, 101, 102, 200, 201, 299, 900, 901, 0, 555};

// What the routines do, by the behaviour byte their number picks.
enum Action : std::uint8_t {
  kNothing,
  kVerdict,
  kNextStep,
  kTarget,
  kPopup,
  kGoTo,
  kField,
  kError,
  kBarField,
  kTableFile,
  kRefreshLine,
  kStop,
  kRunAnother,
  kJump,
  kReaderElsewhere,
  kEntryText,
  kListPlaces,
  kMonochrome,
  kTypeAhead,
  kActions,
};

// The input, read front to back; past its end every byte is 0.
struct Bytes {
  std::span<const std::uint8_t> data;
  std::size_t at = 0;
  std::uint8_t Next() { return at < data.size() ? data[at++] : 0; }
  std::string Rest() {
    std::string out;
    for (; at < data.size(); ++at) out += data[at] == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(data[at]));
    return out;
  }
};

// Raised when the engine has run routines for long without waiting for the
// operator: with the routines' actions used up it must come to wait.
struct RunsWithoutWaiting {};

constexpr int kActionBudget = 48;
constexpr long kMostCallsWithoutWaiting = 400000;

class FuzzRoutines final : public RoutineTable {
 public:
  FuzzRoutines(FormEngine*& engine, Library& lib, const std::array<std::uint8_t, 16>& behaviour)
      : engine_(engine), lib_(lib), behaviour_(behaviour) {}

  bool Run(int number, FormState& s, FormText& t) override {
    const int phase = number / 1000, c = number % 1000;
    if (phase > 9 || !((c >= 1 && c <= 9) || (c >= 901 && c <= 909))) return false;
    if (++callsWithoutWaiting > kMostCallsWithoutWaiting) throw RunsWithoutWaiting{};
    const std::uint8_t b = behaviour_[static_cast<std::size_t>((number * 7 + phase) % 16)];
    const std::uint8_t v = behaviour_[static_cast<std::size_t>((number + b) % 16)];
    if (b % 4 != 0 || budget_ <= 0) return true;  // most calls do nothing
    --budget_;
    Act(static_cast<Action>((b / 4 + calls_++) % kActions), v, s, t);
    return true;
  }

  long callsWithoutWaiting = 0;

 private:
  static std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

  void Act(Action action, std::uint8_t v, FormState& s, FormText& t) {
    switch (action) {
      case kNothing: break;
      case kVerdict: s[RoutineResult] = I16(v % 10); break;
      case kNextStep: {
        constexpr int kSteps[] = {0, 3, 4, 5, 9, 11, 16, 104, 111, 1};
        s[NextStep] = I16(kSteps[v % 10]);
        break;
      }
      case kTarget:
        s[TargetMap] = I16(kMaps[v % kMaps.size()]);
        s[TargetMapPos] = v & 0x80 ? I16(s[MapPos] + (v & 0x40 ? 1 : -1)) : s[MapPos];
        break;
      case kPopup: {
        constexpr int kPopupKeys[] = {-4, -3, -2, -1, 0, 11, 5, -5};
        s[PopupMap] = I16((v & 1 ? -1 : 1) * kMaps[(v >> 1) % kMaps.size()]);
        s[PopupKey] = I16(kPopupKeys[(v >> 4) % 8]);
        s[PopupState] = I16((v >> 2) % 5);
        break;
      }
      case kGoTo:
        s[GotoMap] = v & 0x80 ? s[MapNumber] : I16(kMaps[v % kMaps.size()]);
        s[GotoGroup] = I16(v % 5);
        s[GotoFirstEntry] = I16(v % 7);
        s[GotoListOffset] = I16(v % 27 - 1);
        s[GotoField] = I16(v % 13);
        break;
      case kField:
        if (v & 1)
          s[PendingField] = I16(v % 14);
        else
          s[TargetField] = I16(v % 14);
        break;
      case kError: {
        constexpr int kErrors[] = {0, 1, 2, 3, 99, -1, -2, 9999};
        s[FieldError] = I16(kErrors[v % 8]);
        break;
      }
      case kBarField: s[FieldWord(1 + v % 12)] = I16(-s[FieldWord(1 + v % 12)]); break;
      case kTableFile: {
        FileTable& files = lib_.platform.files;
        if (!files.IsOpen(3) &&
            files.Open(3, "C:\\TABELLA", {FileMode::Random, Access::Read, Share::DenyNone, 10}) == DosError::None) {
          files.BindRecord(3, &t[FileBuffers(3)]);
          s[FileRecordLength(3)] = 10;
        }
        s[CloseFileAfter] = I16(v & 1 ? 3 : v % 12);
        break;
      }
      case kRefreshLine: s[RefreshLine] = I16(v % 28 - 1); break;
      case kStop: StopWithMessage(*engine_, 3, 5, "*Arresto del programma"); break;
      case kRunAnother:
        s[RoutineCode] = I16((v % 10) * 1000 + (v & 0x80 ? 77 : 1 + v % 9));
        CallRoutine(*engine_);
        break;
      case kJump: s[JumpCode] = I16(10000 + (v % 26) * 100 + v % 13); break;
      case kReaderElsewhere: {
        // The line reader read another file; the engine must start it on
        // the map file again.
        std::int16_t file = 3;
        double at = -1;
        std::string line;
        if (lib_.platform.files.IsOpen(3)) ReadViewLine(lib_, file, at, line);
        s[FileRecordLength(engine_->map.fileNo)] = 0;
        break;
      }
      case kEntryText: {
        constexpr std::string_view kTexts[] = {"", "  12", "-7", "12E2", "ABC", "1,5", "99999999999999", "_"};
        t[EntryText] = std::string(kTexts[v % 8]);
        break;
      }
      case kListPlaces:
        if (v & 1)
          s[EntryCount] = I16(v % 40 - 2);
        else
          s[FirstEntry] = I16(v % 12 - 1);
        break;
      case kMonochrome: s[MonoFlag] = I16(v & 1 ? -1 : 0); break;
      case kTypeAhead:
        s[TypeAheadOff] = I16(v & 1);
        s[PageDownScan] = I16(v % 90);
        break;
      case kActions: break;
    }
  }

  FormEngine*& engine_;
  Library& lib_;
  std::array<std::uint8_t, 16> behaviour_;
  int budget_ = kActionBudget;
  int calls_ = 0;
};

// A key script of the key bytes, each key after a short wait, so that the
// engine waits for every key.
std::string KeyScript(Bytes& in, int count) {
  std::string script;
  for (int i = 0; i < count; ++i) {
    const std::string_view key = kKeys[in.Next() % kKeys.size()];
    script += "{Wait 0.01}";
    if (key == kClick) {
      const int cell = in.Next();
      script += "{Click " + std::to_string(1 + cell % 25) + "," + std::to_string(1 + cell * 7 % 80) + "}";
      ++i;
    } else {
      script += key;
    }
  }
  return script;
}

void CheckAfter(const FormEngine& e, const Library& lib) {
  // The programs' places and texts: the test routines never write them,
  // the engine must not either.
  for (int p = FirstProgramPlace.index; p <= LastProgramPlace.index; ++p) ASSERT_EQ(e.state.At(p), 0) << "place " << p;
  for (TextPlace p = FirstProgramText; p.index <= LastProgramText.index; p = p + 1) ASSERT_TRUE(e.text[p].empty()) << "text " << p.index;
  for (TextPlace p = FirstLateProgramText; p.index <= LastLateProgramText.index; p = p + 1)
    ASSERT_TRUE(e.text[p].empty()) << "text " << p.index;
  ASSERT_LE(lib.regions->levels.size(), static_cast<std::size_t>(RegionStack::kLevels));
  for (int r = 1; r <= kMapLines; ++r) ASSERT_LE(e.text[MapLines(r)].size(), static_cast<std::size_t>(32767 + 250));
}

}  // namespace

void FuzzEngine(std::span<const std::uint8_t> data) {
  Bytes in{data};
  const std::uint8_t flags = in.Next();
  const int startMap = flags >> 4 == 0 ? 0 : kMaps[(flags >> 4) % kMaps.size()];
  const int keys = in.Next() % 64;
  const std::string script = KeyScript(in, keys);
  std::array<std::uint8_t, 16> behaviour{};
  for (std::uint8_t& b : behaviour) b = in.Next();
  const std::string mapFile = in.Rest();

  testsupport::HeadlessLibrary h(script, {}, 0);
  h.folder.Write("MAPPE", mapFile);
  h.folder.Write("DATI", "ROSSI     ROMA      BIANCHI   MILANO    000123456700000000010000000002");
  h.folder.Write("TABELLA", "CODICE 001CODICE 002CODICE 003");
  if (h.p().files.Open(1, "C:\\MAPPE", {FileMode::Binary, Access::Read, Share::DenyNone, 1}) != DosError::None) return;
  FormEngine* engine = nullptr;
  FuzzRoutines routines(engine, *h.lib, behaviour);
  FormEngine e(*h.lib, routines);
  engine = &e;
  // Every key is waited for: a wait is the engine at rest.
  VirtualClock& clock = *h.p().virtualClock();
  HeadlessInput& input = *h.p().input();
  clock.SetIdleHook([&] {
    routines.callsWithoutWaiting = 0;
    input.OnIdle(clock.idleStep);
  });
  if (flags & 4) h.shared.MousePosition = 1341;
  const int calls = flags & 8 ? 2 : 1;
  for (int call = 0; call < calls && !e.ended; ++call) {
    if (flags & 2) h.shared.KeyCode = -11;
    std::int16_t file = flags & 1 ? -1 : 1, start = static_cast<std::int16_t>(call == 0 ? startMap : 0);
    try {
      RunFormMap(e, file, start);
    } catch (const HeadlessScriptEnded&) {
      break;  // waiting for the operator when the script ran out
    } catch (const RunsWithoutWaiting&) {
      ADD_FAILURE() << "the engine ran routines without waiting for the operator";
      return;
    }
    ASSERT_GE(file, 0);
    ASSERT_GE(start, 0);
  }
  CheckAfter(e, *h.lib);
}

namespace {

using namespace kevul::literals;

// Pieces of map files for the structured inputs.
constexpr std::string_view kRule = "│"_cp;
constexpr std::string_view kMarker = "──segue>>─"_cp;
std::string Line(const std::string& items, const std::string& screen = "") {
  std::string l = screen;
  l.resize(80, ' ');
  return l + items + "\n";
}

std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// A routine item of a phase: mostly cases the routines have.
std::string RoutineItem(std::mt19937& rng, int phase) {
  const int c = rng() % 8 == 0 ? static_cast<int>(rng() % 100) : rng() % 3 == 0 ? 900 + static_cast<int>(1 + rng() % 9)
                                                                                 : static_cast<int>(1 + rng() % 9);
  return "R" + std::to_string(phase) + std::string(c < 10 ? "00" : c < 100 ? "0" : "") + std::to_string(c);
}

// A field: number, column, input length, display mode, value type,
// sub-type, data file, record type, record, position, length.
std::string FieldItem(std::mt19937& rng, int field, int column) {
  const int length = static_cast<int>(1 + rng() % 12);
  const int type = static_cast<int>(rng() % 10);
  std::string item = "D" + TwoDigits(field) + TwoDigits(column) + TwoDigits(length) + std::to_string(rng() % 5) +
                     std::to_string(type) + std::to_string(rng() % 10) + std::to_string(rng() % 4 == 0 ? 0 : 2) + "00" +
                     "00" + std::to_string(1 + rng() % 3) + "0" + TwoDigits(static_cast<int>(1 + rng() % 40)) +
                     TwoDigits(length);
  for (int k = static_cast<int>(rng() % 3); k > 0; --k) item += RoutineItem(rng, static_cast<int>(1 + rng() % 9));
  if (rng() % 5 == 0) item += "C1" + TwoDigits(static_cast<int>(rng() % 16)) + TwoDigits(static_cast<int>(rng() % 8));
  if (rng() % 9 == 0) item += "E0" + std::to_string(2 + rng() % 7) + "1" + std::to_string(rng() % 4) + "01";
  return item;
}

std::string Colours(std::mt19937& rng) {
  std::string out;
  for (int set = 0; set < 4; ++set)
    if (rng() % 2)
      out += "C" + std::to_string(set) + TwoDigits(static_cast<int>(rng() % 16)) + TwoDigits(static_cast<int>(rng() % 8)) +
             (rng() % 3 == 0 ? TwoDigits(static_cast<int>(1 + rng() % 30)) + TwoDigits(static_cast<int>(rng() % 50)) : "");
  return out;
}

// A map: number, kind, window, colours and routines, a list on some maps,
// its lines with fields.
std::string Map(std::mt19937& rng, int number, int variant) {
  const bool window = variant == 2 && number >= 900;
  const int kind = window ? (rng() % 2 ? 4 : 9) : static_cast<int>(rng() % 4);
  std::string m = "M" + std::to_string(number / 1000) + std::to_string(number / 100 % 10) + TwoDigits(number % 100) +
                  std::to_string(kind);
  if (window) m += "0" + std::to_string(1 + rng() % 4) + "0" + std::to_string(5 + rng() % 5) + TwoDigits(static_cast<int>(10 + rng() % 30)) + "30";
  m += Colours(rng);
  if (rng() % 2) m += RoutineItem(rng, static_cast<int>(rng() % 2 == 0 ? 0 : 5 + rng() % 5));
  const int lines = static_cast<int>(3 + rng() % (window ? 4 : 7));
  const bool list = variant == 1 || rng() % 4 == 0;
  const int listRows = static_cast<int>(2 + rng() % (rng() % 6 == 0 ? 60 : 6));
  if (list)
    m += ",G0102" + TwoDigits(listRows) + TwoDigits(static_cast<int>(rng() % 5)) + std::to_string(rng() % 3) +
         std::to_string(rng() % 3) + TwoDigits(static_cast<int>(rng() % 20)) + TwoDigits(static_cast<int>(rng() % 3)) + "00" +
         TwoDigits(static_cast<int>(rng() % 12)) + "0001" + (rng() % 3 == 0 ? RoutineItem(rng, 0) : "");
  std::string out = Line(m, "Pagina " + std::to_string(number));
  int field = 1;
  const std::string ruled = rng() % 2 ? "   " + std::string(kRule) + "     " + std::string(kRule) : "   ....  ....";
  for (int l = 2; l <= lines; ++l) {
    std::string items;
    for (int k = static_cast<int>(rng() % 3); k > 0 && field <= 12; --k, ++field)
      items += (items.empty() ? "" : ",") + FieldItem(rng, field, static_cast<int>(2 + (rng() % 7) * 10));
    if (rng() % 7 == 0) items += RoutineItem(rng, 0);
    if (variant == 3 && rng() % 4 == 0) items += ",";  // the items go on in the next line
    if (variant == 3 && rng() % 5 == 0) items += "'" + std::string("a comment");
    if (variant == 3 && rng() % 6 == 0) {
      std::string junk;
      for (int j = static_cast<int>(rng() % 20); j > 0; --j) junk += static_cast<char>(rng() % 96 + 32);
      items += junk;
    }
    out += Line(items, l <= 4 && list ? ruled : "Riga " + std::to_string(l));
  }
  if (rng() % 3 == 0) out += Line("", std::string(60, ' ') + std::string(kMarker));
  return out;
}

}  // namespace

std::vector<std::uint8_t> RandomEngineInput(std::mt19937& rng, int variant) {
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>(rng()));
  const int keys = static_cast<int>(3 + rng() % 14);
  out.push_back(static_cast<std::uint8_t>(keys));
  for (int i = 0; i < keys; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
  for (int i = 0; i < 16; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
  // Without the index file's line, maps are found by reading the map file.
  std::string file = (rng() % 4 != 0 ? Line("F10000MAPPE.IDX") : "") + Line("F20010DATI") + (rng() % 2 ? Line("F30010") : "") +
                     (rng() % 3 == 0 ? Line("C0" + TwoDigits(static_cast<int>(rng() % 16)) + "01R0" + "00" + std::to_string(1 + rng() % 9)) : "");
  for (const int number : {100, 101, 102, 200, 201, 900, 901})
    if (number == 100 || rng() % 3 == 0) file += Map(rng, number, variant);
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

}  // namespace kevul::fuzz
