// The library target: the message archive and its windows, window header
// records, the field editor and the normalisers, each driven on a headless
// platform from arbitrary bytes; the first byte chooses which:
//   0 message archive: a request, the archive's records and a key script
//   1 window headers: header records parsed one after the other
//   2 field editor: field geometry, attributes, picture, entry command, keys
//   3 normalisers: typed text, picture, attributes and completion date
#include "targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "common/screen/editor.h"
#include "common/screen/message.h"
#include "common/screen/messagearchive.h"
#include "common/screen/messagewindow.h"
#include "common/screen/normalize.h"
#include "common/screen/regions.h"
#include "common/text/numtext.h"
#include "library_fixture.h"

namespace kevul::fuzz {

namespace {

using testsupport::HeadlessLibrary;

// Reads the input front to back; past its end every read gives 0.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> d) : d_(d) {}
  std::uint8_t Byte() { return at_ < d_.size() ? d_[at_++] : 0; }
  // Unlike Byte, a short input gives a shorter string here, not padding zeros: asking for 10 bytes
  // with 4 left returns those 4.
  std::string Bytes(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n && at_ < d_.size(); ++i) out.push_back(static_cast<char>(d_[at_++]));
    return out;
  }
  std::string Rest() { return Bytes(d_.size() - std::min(at_, d_.size())); }

 private:
  std::span<const std::uint8_t> d_;
  std::size_t at_ = 0;
};

// Key script bytes: below 0x80 a character; 0x80-0xBF an extended key (scan
// code from the next byte); 0xC0-0xDF a click at the next two bytes;
// 0xE0-0xEF a press, 0xF0 a release; 0xF1-0xF7 a shift state for the next
// key; 0xF8 and up a short wait.
std::vector<ScriptEvent> KeyEvents(std::string_view bytes) {
  using K = ScriptEvent::Kind;
  std::vector<ScriptEvent> out;
  // Kept across events: clicks, releases and waits leave the loop body before the reset at its
  // end, so a pending shift state still reaches the key that follows them.
  std::uint8_t shift = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    // Moves i on as it reads, so an operand byte is not taken again as an event of its own. The
    // bytes 0x80 0x48 thus make one event, a NUL followed by 72; an operand missing at the end
    // counts as 0.
    auto next = [&] { return i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[++i]) : std::uint8_t{0}; };
    ScriptEvent e;
    if (b < 0x80) {
      e.key = std::string(1, static_cast<char>(b));
    } else if (b < 0xC0) {
      // The brace form builds the string from two characters, so the leading NUL that marks an
      // extended key is kept. The modulo holds the second one to 0-140.
      e.key = std::string{'\0', static_cast<char>(next() % 141)};
    } else if (b < 0xF0) {
      e.kind = K::Press;
      // Rows 0 to 26 and columns 0 to 81. Cells count from 1, so 0 is a position that
      // ParseKeyScript would not be allowed to yield; the events made here do not pass through it.
      e.row = next() % 27;
      e.col = next() % 82;
      out.push_back(e);
      if (b < 0xE0) out.push_back({K::Release, "", 0, 0, 0, 0});
      continue;
    } else if (b == 0xF0) {
      out.push_back({K::Release, "", 0, 0, 0, 0});
      continue;
    } else if (b < 0xF8) {
      shift = static_cast<std::uint8_t>(b & 0x0F);
      continue;
    } else {
      e.kind = K::Wait;
      // The low three bits count steps of 0.05 seconds: 0xF8 waits 0, 0xFB waits 0.15, 0xFF waits
      // 0.35.
      e.seconds = 0.05 * (b & 7);
      out.push_back(e);
      continue;
    }
    e.shift = shift;
    shift = 0;
    out.push_back(e);
  }
  return out;
}

// Runs one library call; a script used up while the call still waits for
// the operator ends the run there.
template <typename F>
bool Run(F&& f) {
  // False tells the caller that the call was cut off midway, so what holds after a finished call
  // must not be checked. Other exceptions pass through and count as faults.
  try {
    f();
    return true;
  } catch (const HeadlessScriptEnded&) {
    return false;
  }
}

// Holds between calls, also after one that was cut off: the region stack stays within its depth,
// and the runs of a level cover no more cells than it has saved text for. A failed ASSERT returns
// from this function only; the caller goes on.
void CheckCommon(HeadlessLibrary& h) {
  ASSERT_LE(h.lib->regions->levels.size(), static_cast<std::size_t>(RegionStack::kLevels));
  for (const auto& level : h.lib->regions->levels) {
    std::size_t cells = 0;
    for (const auto& run : level.runs) cells += static_cast<std::size_t>(run.length);
    ASSERT_LE(cells, level.text.size());
  }
}

// ---------------------------------------------------------------- targets

void FuzzArchive(Reader& in) {
  HeadlessLibrary h({}, {}, 1);
  // The order of reads from here to the archive is the layout RandomLibraryInput writes for target
  // 0. Change both together; stored inputs also change their meaning with it.
  const int form = in.Byte() % 5;
  const int number = 1 + in.Byte() % 12;
  const std::size_t scriptLength = in.Byte() % 48;
  const std::uint8_t headerMask = in.Byte();
  const std::uint8_t mouse = in.Byte();
  const std::string script = in.Bytes(scriptLength);
  std::string override;
  // A zero byte ends the override, and so does the end of the input. At 40 characters the loop
  // stops too, having already read and dropped the 41st byte.
  for (char c = static_cast<char>(in.Byte()); c != 0 && override.size() < 40; c = static_cast<char>(in.Byte()))
    override.push_back(c);
  std::string archive = in.Rest();
  // Records chosen by the mask begin a window.
  for (int r = 0; r < 8; ++r) {
    // Mask 5, for example, marks records 0 and 2. The size test keeps replace within the archive,
    // and swapping two bytes for two leaves the later records where they were.
    const std::size_t at = static_cast<std::size_t>(r) * kMessageRecordLength;
    if ((headerMask >> r & 1) && at + 2 <= archive.size()) archive.replace(at, 2, "@@");
  }
  if (form != 4) h.folder.Write("KEVULMSG", archive);
  h.p().input()->Append(KeyEvents(script));
  if (mouse & 1) h.Key(9);
  // One byte feeds several settings, with bits shared between them. With 45, the row is 22 - 2 =
  // 20, the column 5 - 3 = 2, the level 1 and the repeat level 0; being odd, it also sets off
  // h.Key(9) above.
  h.shared.MessageRow = static_cast<std::int16_t>(static_cast<int>(mouse >> 1) % 30 - 2);
  h.shared.MessageColumn = static_cast<std::int16_t>(static_cast<int>(mouse >> 3) % 90 - 3);
  h.shared.FieldLevel = static_cast<std::int16_t>(mouse % 4);
  h.shared.FieldRepeatLevel = static_cast<std::int16_t>(mouse % 5);
  const std::string n = std::to_string(number);
  switch (form) {
    case 0: h.shared.MessageText = "00CKEVULMSG@@" + n; break;
    case 1: h.shared.MessageText = "09MKEVULMSG#@@" + n + "@@" + override; break;
    case 2:
      // Two calls: the first gives the archive's name without a number, the second only the
      // number, with the override if there is one, and so depends on what the first left behind.
      h.shared.MessageText = "00CKEVULMSG";
      ShowMessage(*h.lib);
      h.shared.MessageText = n + (override.empty() ? "" : "@@" + override);
      break;
    case 3: h.shared.KeyCode = -30004; h.shared.MessageText = "00CKEVULMSG@@" + n; break;
    default: h.shared.MessageText = "00CKEVULMSG@@" + n; break;  // no archive
  }
  // A finished call must have used up the message text, and without an archive must report 999.
  // Neither is checked when the script ran out first.
  if (Run([&] { ShowMessage(*h.lib); })) {
    EXPECT_TRUE(h.shared.MessageText.empty());
    if (form == 4) {
      EXPECT_EQ(h.shared.StatusCode, 999);
    }
  }
  CheckCommon(h);
  // The next message closes what was left open.
  h.shared.MessageText.clear();
  if (Run([&] { ShowMessage(*h.lib); })) {
    EXPECT_EQ(h.lib->messages->openWindows, 0);
  }
  CheckCommon(h);
}

void FuzzHeaders(Reader& in) {
  // The definition and the parse state live across the whole loop, so a record is parsed on top of
  // what the earlier ones left.
  WindowDefinition def = DefaultWindow(in.Byte() % 26, in.Byte() % 81);
  WindowParseState st;
  const std::string all = in.Rest();
  // The last record may be short: 200 bytes give records of 80, 80 and 40. The limits below hold
  // for it too.
  for (std::size_t at = 0; at < all.size(); at += 80) {
    const std::string record = all.substr(at, 80);
    const int p = ParseWindowHeader(record, def, st);
    ASSERT_GE(p, 0);
    ASSERT_LE(p, 79);
    ASSERT_LE(def.keys.size(), 12u);
    for (const auto& line : def.lines) ASSERT_LE(line.size(), 320u);
  }
}

// Key codes for the first EditField call. The input picks one by modulo of the table's size, so
// adding or moving an entry changes what stored inputs select.
constexpr std::array<int, 21> kCommands = {0,   -2,  -3,  -4,  -5,  -6,     -7,     -8,     -9,     -10,    -11,
                                           -12, -13, -14, -15, -16, 24,     -30003, -30999, -31000, -32768};
constexpr std::array<std::string_view, 10> kMasks = {"",          "ZZZ.ZZZ,99", "99/99/99", "99/99/9999",
                                                     "ZZZ.ZZZ.ZZZ", "______",   "99/99",    "ZZZ.ZZZ,99_",
                                                     "Z9/99/9999", "9"};

void FuzzEditor(Reader& in) {
  HeadlessLibrary h({}, {}, 1);
  SharedBlock& s = h.shared;
  EditorBlock& e = h.editor;
  s.FieldRow = static_cast<std::int16_t>(in.Byte() % 27);
  // Columns run from -2 to 83 and lengths to 29, so fields may start off the row or run past its
  // end; the checks after EditField require it to have brought them within column 80.
  s.FieldColumn = static_cast<std::int16_t>(in.Byte() % 86 - 2);
  s.FieldLength = static_cast<std::int16_t>(in.Byte() % 30);
  s.FieldAttributes = static_cast<std::int16_t>((in.Byte() | in.Byte() << 8) % 1000);
  const int command = kCommands[in.Byte() % kCommands.size()];
  const std::uint8_t maskChoice = in.Byte();
  // Below 200 the byte picks from the table: 13 gives entry 3. From 200 up it counts raw bytes to
  // take instead: 203 takes 11, which shifts everything read after it.
  e.FieldMask = maskChoice < 200 ? std::string(kMasks[maskChoice % kMasks.size()]) : in.Bytes(maskChoice % 12);
  // Through a signed byte, so that 0xFF gives -1 and not 255.
  s.CursorColumn = static_cast<std::int16_t>(static_cast<std::int8_t>(in.Byte()));
  const std::uint8_t flags = in.Byte();
  s.FieldColors = static_cast<std::int16_t>(in.Byte() % 32 * 100 + in.Byte() % 16);
  if (flags & 1) h.Key(9);
  if (flags & 2) e.IncrementBase = std::to_string(flags);
  if (flags & 4) e.FieldAuxText = "010126";
  if (flags & 8) e.FieldBlank = "  /  /    ";
  // The upper four bits of flags put 0 to 15 bytes on the field's row before editing. Flags 0x35
  // prints 3 bytes, and its low bits also choose h.Key(9) and the auxiliary text.
  h.screen().PrintAt(s.FieldRow, 1, in.Bytes(flags >> 4));
  h.p().input()->Append(KeyEvents(in.Rest()));
  // Only the first call gets the chosen command; the next two start with key code 0 on the state
  // and the rest of the script left by the one before.
  for (int call = 0; call < 3; ++call) {
    s.KeyCode = static_cast<std::int16_t>(call == 0 ? command : 0);
    if (!Run([&] { EditField(*h.lib); })) break;
    ASSERT_GE(s.FieldLength, 0);
    ASSERT_LE(s.FieldColumn + s.FieldLength - 1, 80);
    if (s.FieldType < 3) {
      ASSERT_EQ(e.FieldText.size(), static_cast<std::size_t>(s.FieldLength));
    }
    ASSERT_TRUE(s.MessageText.empty() || s.MessageText == "@");
    CheckCommon(h);
  }
}

void FuzzNormalizers(Reader& in) {
  HeadlessLibrary h({}, {}, 1);
  SharedBlock& s = h.shared;
  EditorBlock& e = h.editor;
  s.FieldAttributes = static_cast<std::int16_t>((in.Byte() | in.Byte() << 8) % 1000);
  s.FieldType = static_cast<std::int16_t>(s.FieldAttributes % 10);
  s.FieldLength = static_cast<std::int16_t>(in.Byte() % 24);
  const std::uint8_t maskChoice = in.Byte();
  e.FieldMask = maskChoice < 128 ? std::string(kMasks[maskChoice % kMasks.size()]) : in.Bytes(maskChoice % 16);
  e.FieldAuxText = in.Bytes(in.Byte() % 10);
  e.FieldBlank = in.Bytes(in.Byte() % 12);
  const std::string text = in.Rest();
  e.FieldText = text;
  // Set beforehand so that an untouched status can be told apart: NormalizeNumberDate may leave
  // the 1 or put the last digit of the attributes there. With attributes 437, only 1 and 7 pass.
  s.StatusCode = 1;
  NormalizeNumberDate(*h.lib);
  const int kind = s.FieldAttributes % 10;
  ASSERT_TRUE(s.StatusCode == 1 || s.StatusCode == kind) << s.StatusCode;
  // The text is put back before each routine, since the one before may have rewritten it.
  e.FieldText = text;
  CleanTextField(*h.lib);
  ASSERT_EQ(e.FieldText.size(), text.size());
  e.FieldText = text;
  CheckDateField(*h.lib);
  ASSERT_TRUE(s.StatusCode == 0 || s.StatusCode == 99);
  (void)ReadDecimal(text);
}

// ---------------------------------------------------------------- random inputs

constexpr std::array<std::string_view, 24> kPieces = {
    "@@", "00", "01", "05", "10", "12", "29", "33", "79", "80", "-1", "-2", "-3", "-4", "11",
    "[ ]", "\xC0\xC4\xC4", "INVIO", "ESC", "F5", "\xC4\xD9", "  ", "ab", "99"};

// Pieces are cut or padded with blanks to 80 characters, then the line end makes 82 bytes.
std::string RandomRecord(std::mt19937& rng) {
  std::string r;
  const int pieces = static_cast<int>(rng() % 30);
  for (int i = 0; i < pieces; ++i) r += kPieces[rng() % kPieces.size()];
  r.resize(80, ' ');
  return r + "\r\n";
}

// Writes the encoding KeyEvents reads. The count is of keys, not bytes: one takes one to three
// bytes.
void RandomKeys(std::mt19937& rng, std::vector<std::uint8_t>& out, int count) {
  static constexpr std::array<std::uint8_t, 14> kScans = {59, 63, 68, 71, 72, 75, 77, 79, 80, 82, 83, 119, 117, 15};
  for (int i = 0; i < count; ++i) {
    switch (rng() % 8) {
      case 0: out.push_back(static_cast<std::uint8_t>(0x80)); out.push_back(kScans[rng() % kScans.size()]); break;
      case 1: out.push_back(static_cast<std::uint8_t>("\r\x1b\b\t"[rng() % 4])); break;
      case 2:
        out.push_back(0xC0);
        out.push_back(static_cast<std::uint8_t>(rng() % 26));
        out.push_back(static_cast<std::uint8_t>(rng() % 81));
        break;
      case 3:
        out.push_back(static_cast<std::uint8_t>(0xF1 + rng() % 2));
        out.push_back(rng() % 2 ? '0' : '.');
        break;
      default: out.push_back(static_cast<std::uint8_t>(" 0123456789,.-+/*=abcXYZ"[rng() % 24])); break;
    }
  }
}

}  // namespace

void FuzzLibrary(std::span<const std::uint8_t> data) {
  Reader in(data);
  switch (in.Byte() % 4) {
    case 0: FuzzArchive(in); break;
    case 1: FuzzHeaders(in); break;
    case 2: FuzzEditor(in); break;
    default: FuzzNormalizers(in); break;
  }
}

std::vector<std::uint8_t> RandomLibraryInput(std::mt19937& rng, int target) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(target)};
  auto bytes = [&](int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
  };
  auto text = [&](std::string_view t) { out.insert(out.end(), t.begin(), t.end()); };
  switch (target) {
    case 0: {
      // Eight keys take at most 24 bytes, so the length byte written below survives the modulo 48
      // in FuzzArchive and the whole script is read back.
      const int keys = 8;
      out.push_back(static_cast<std::uint8_t>(rng()));
      out.push_back(static_cast<std::uint8_t>(rng()));
      std::vector<std::uint8_t> script;
      RandomKeys(rng, script, keys);
      out.push_back(static_cast<std::uint8_t>(script.size()));
      out.push_back(static_cast<std::uint8_t>(rng()));
      out.push_back(static_cast<std::uint8_t>(rng()));
      out.insert(out.end(), script.begin(), script.end());
      // The bound is drawn anew at each test, so at most two pieces are written, well within the
      // 40 characters of the override.
      for (int i = 0; i < static_cast<int>(rng() % 3); ++i) text(kPieces[rng() % kPieces.size()]);
      // Ends the override; without it the first record would be read as part of it.
      out.push_back(0);
      for (int r = static_cast<int>(rng() % 14); r > 0; --r) text(RandomRecord(rng));
      if (rng() % 4 == 0) bytes(static_cast<int>(rng() % 100));
      break;
    }
    case 1:
      bytes(2);
      // Without the line end, because FuzzHeaders cuts its input every 80 bytes and two extra
      // would shift the following records.
      for (int r = static_cast<int>(rng() % 5); r > 0; --r) text(RandomRecord(rng).substr(0, 80));
      break;
    case 2: {
      // The eleven fixed bytes FuzzEditor reads before the keys. Some key bytes go to a raw
      // picture or to the field's row when the drawn bytes ask for them.
      bytes(11);
      RandomKeys(rng, out, static_cast<int>(rng() % 30));
      break;
    }
    default: {
      bytes(3);
      // Below 128, so FuzzNormalizers takes the picture from its table and no raw bytes. The 6 and
      // the 10 that follow are the lengths of the two texts after them.
      out.push_back(static_cast<std::uint8_t>(rng() % 128));
      out.push_back(6);
      text("010126");
      out.push_back(10);
      text("  /  /    ");
      static constexpr std::string_view kTyped[] = {"1.234,5", "12.34,00", "5/1/05", "31.12.05", "29/02/01",
                                                    "-125,", "+12", "  dell'area - x", "15", "0", "1/2/2005"};
      text(kTyped[rng() % std::size(kTyped)]);
      if (rng() % 3 == 0) bytes(static_cast<int>(rng() % 12));
      break;
    }
  }
  return out;
}

}  // namespace kevul::fuzz
