// The forms target: a calculation-list file KEVULDAT and a forms archive
// KEVULARC made of arbitrary bytes, fed to the list reader, the page
// calculator and the record routines of the forms program on a headless
// platform. The input:
//   byte 0        which: 0 list reader, 1 page calculator, 2 record routines
//   2 bytes + n   KEVULDAT (length little-endian, then its bytes); after a
//                 first "S", its records by number (two bytes of the number,
//                 one of the length, the text; the other records blank)
//   2 bytes + n   KEVULARC
//   the rest      the requests, the page and the places, read as needed
//                 (0 past the end)
// Kept whatever the files hold: every call returns; the calculator's
// requests are 0 after it and the engine's places it borrows are given
// back; its cache holds at most 110 items; the archive never grows (no
// record is written beyond its end); a record read without error carries
// the key it was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/archive.h"
#include "forms/archiveindex.h"
#include "forms/archivewriter.h"
#include "forms/calclists.h"
#include "forms/calclistwriter.h"
#include "forms/fieldvalues.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"
#include "library_fixture.h"
#include "targets.h"

namespace kevul::fuzz {

namespace {

using testsupport::HeadlessLibrary;

constexpr std::size_t kLargestFile = 1 << 16;
constexpr int kPageFields = 12;

// The input, taken from the front.
struct Input {
  std::span<const std::uint8_t> bytes;
  std::size_t next = 0;

  int U8() { return next < bytes.size() ? bytes[next++] : 0; }
  int U16() {
    const int low = U8();
    return low | U8() << 8;
  }
  std::int32_t S32() {
    const int low = U16();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(U16()) << 16);
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::string Block() {
    const auto length = static_cast<std::size_t>(U16());
    const std::size_t n = std::min(length, bytes.size() - std::min(next, bytes.size()));
    std::string out(reinterpret_cast<const char*>(bytes.data()) + next, n);
    next += n;
    return out;
  }
  std::string Text(std::size_t most) {
    std::string out;
    for (std::size_t n = static_cast<std::size_t>(U8()) % (most + 1); n > 0; --n) out.push_back(static_cast<char>(U8()));
    return out;
  }
};

std::string Digits(int value, int n) {
  std::string s = std::to_string(std::abs(value));
  if (static_cast<int>(s.size()) > n) s = s.substr(s.size() - static_cast<std::size_t>(n));
  return std::string(static_cast<std::size_t>(n) - s.size(), '0') + s;
}

// KEVULDAT from its block. A sparse block is read twice: once for the
// highest record number, once to put each record in its line of a file of
// blank lines (a record given twice keeps its last text).
std::string ListFile(const std::string& block) {
  if (block.empty() || block[0] != 'S') return block.substr(0, kLargestFile);
  struct Record {
    std::size_t number, at, n;
  };
  auto each = [&block](auto&& use) {
    for (std::size_t at = 1; at + 3 <= block.size();) {
      const std::size_t number = (static_cast<std::uint8_t>(block[at]) | static_cast<std::uint8_t>(block[at + 1]) << 8) % 800;
      const std::size_t n = std::min<std::size_t>(static_cast<std::uint8_t>(block[at + 2]), block.size() - at - 3);
      use(Record{number, at + 3, n});
      at += 3 + n;
    }
  };
  std::size_t highest = 0;
  each([&highest](const Record& r) { highest = std::max(highest, r.number); });
  const std::string blankLine = std::string(kCalcLineLength, ' ') + "\r\n";
  std::string file;
  file.reserve(highest * kCalcRecordLength);
  for (std::size_t r = 1; r <= highest; ++r) file += blankLine;
  each([&](const Record& r) {
    if (r.number == 0) return;
    const std::size_t line = (r.number - 1) * kCalcRecordLength;
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(line), kCalcLineLength, ' ');
    block.copy(file.data() + line, std::min<std::size_t>(r.n, kCalcLineLength), r.at);
  });
  return file;
}

// The forms program on a headless platform with the two files in place:
// file 2 open on the archive, its index in the shared block (from its
// directory when it has one, else from the input).
struct World {
  explicit World(Input& in) : h({}, {}, 100000), program(*h.lib) {
    const std::string lists = in.Block(), archive = in.Block();
    h.folder.Write("KEVULDAT", ListFile(lists));
    h.folder.Write("KEVULARC", archive.substr(0, kLargestFile));
    ArchiveIndex index;
    if (ReadArchiveIndex(archive, index)) {
      UseArchiveIndex(h.shared, index);
    } else {
      h.shared.QuadroBases = in.Text(200);
      h.shared.CompanyBlockSize = in.S16();
    }
    h.shared.CurrentCompany = static_cast<std::int16_t>(in.U8() % 5);
    h.p().files.Open(kArchiveFile, "C:\\KEVULARC", {FileMode::Random, Access::Default, Share::DenyNone, kArchiveRecordLength});
    h.p().files.BindRecord(kArchiveFile, &h.shared.ArchiveRecord);
    archiveSize = std::filesystem::file_size(h.folder.File("KEVULARC"));
  }
  ~World() { h.p().files.CloseAll(); }
  void ArchiveKept() {
    ASSERT_EQ(std::filesystem::file_size(h.folder.File("KEVULARC")), archiveSize) << "a record written beyond the end";
  }

  HeadlessLibrary h;
  FormsProgram program;
  FormState s;
  FormText t;
  std::uintmax_t archiveSize = 0;
};

void FuzzLists(Input& in) {
  World w(in);
  w.s[MapNumber] = static_cast<std::int16_t>(2000 + in.U16() % 4000);
  for (int call = 0; call < 80 && in.next < in.bytes.size(); ++call) {
    const int what = in.U8();
    if (what < 8) {
      w.s[MapNumber] = static_cast<std::int16_t>(1900 + in.U16() % 5000);
    } else if (what < 12) {
      w.h.p().files.Close(w.program.lists.fileNumber);
    } else if (what < 14) {
      CloseCalcLists(w.program.lists, *w.h.lib, w.s);
    } else {
      const int list = in.U8() % 12;
      const int request = list * 10 + in.U8() % 10;
      w.s[FieldSelector] = static_cast<std::int16_t>(what & 1 ? -request : request);
      ReadCalcList(w.program.lists, *w.h.lib, w.s, w.t);
      ASSERT_GE(w.s[FieldSelector], 0) << "left positive";
    }
  }
}

// A page of the map: twelve fields whose D items come from the input.
void ShowPage(World& w, Input& in) {
  const int map = 2001 + in.U8() % 232;
  w.s[MapNumber] = static_cast<std::int16_t>(map);
  w.s[FormNumber] = static_cast<std::int16_t>(map / 100);
  w.s[CurrentActivity] = w.h.shared.CurrentCompany;
  for (int line = 1; line <= kMapLines; ++line) {
    w.t[MapLines(line)] = std::string(80, ' ');
    w.t[ScreenLines(line)] = std::string(80, ' ');
  }
  for (int f = 1; f <= kPageFields; ++f) {
    const int line = 2 + f + in.U8() % 3;
    const int column = 1 + in.U8() % 79, width = in.U8() % 20, format = in.U16() % 1000;
    const int table = 18 + in.U8() % 6, record = in.U8() % 12, position = in.U8() % 90, length = in.U8() % 14;
    w.t[MapLines(line)] += "D" + Digits(f, 2) + Digits(column, 2) + Digits(width, 2) + Digits(format, 3) + "2" +
                           Digits(table, 2) + Digits(record, 3) + Digits(position, 3) + Digits(length, 2);
    w.s[FieldWord(f)] = static_cast<std::int16_t>(line * 1000 + column);
  }
  w.s[RedrawLimits] = in.S16();
}

void FuzzPageCalc(Input& in) {
  World w(in);
  ShowPage(w, in);
  for (int edit = 0; edit < 12 && in.next < in.bytes.size(); ++edit) {
    FormState& s = w.s;
    const int field = in.U8() % (kPageFields + 2);
    s[CurrentField] = static_cast<std::int16_t>(field);
    s[ListOffset] = static_cast<std::int16_t>(in.U8() % 4);
    s[InputRow] = static_cast<std::int16_t>(in.U8() % 27);
    s[InputCol] = static_cast<std::int16_t>(in.U8() % 82);
    s[InputLength] = static_cast<std::int16_t>(in.U8() % 14);
    s[FieldChanged] = s[StoreFlag] = static_cast<std::int16_t>(-(in.U8() & 1));
    s[FieldError] = static_cast<std::int16_t>(in.U8() % 4 - 1);
    s[LastEditKey] = static_cast<std::int16_t>(in.U8() % 13);
    s[EngineStep] = static_cast<std::int16_t>(in.U8() % 2 ? 14 : 12);
    s[CalcContinue] = static_cast<std::int16_t>(-(in.U8() & 1));
    const int kind = in.U8();
    s[CalcRequest] = static_cast<std::int16_t>(kind < 150 ? 0 : kind < 190 ? -1 : kind < 200 ? -2 : 2000 + in.U16() % 300);
    w.t[EntryText] = in.Text(12);
    w.t[CurrentMapLine] = w.t[MapLines(std::clamp<int>(s[InputRow], 1, kMapLines))];
    const std::int16_t map = s[MapNumber], offset = s[ListOffset], perEntry = s[RecordsPerEntry],
                       first = s[FirstEntry], changed = s[FieldChanged];
    RunPageCalc(w.program, s, w.t);
    ASSERT_EQ(s[CalcRequest], 0);
    ASSERT_EQ(s[CalcContinue], 0);
    ASSERT_EQ(s[MapNumber], map);
    ASSERT_EQ(s[ListOffset], offset);
    ASSERT_EQ(s[RecordsPerEntry], perEntry);
    ASSERT_EQ(s[FirstEntry], first);
    ASSERT_EQ(s[FieldChanged], changed);
    ASSERT_LE(w.program.calculator.cache.size(), static_cast<std::size_t>(kPageCacheItems));
    w.ArchiveKept();
    if (s[FieldError] >= 9999) s[FieldError] = 0;  // the next field of the page
  }
}

void FuzzRecords(Input& in) {
  World w(in);
  FormState& s = w.s;
  FormText& t = w.t;
  for (int call = 0; call < 40 && in.next < in.bytes.size(); ++call) {
    s[RecordFileNo] = static_cast<std::int16_t>(in.U8() % 8 == 0 ? in.U8() % 6 : kArchiveFile);
    s[CurrentActivity] = static_cast<std::int16_t>(in.U8() % 6 - 1);
    s[FieldError] = 0;
    switch (in.U8() % 5) {
      case 0:
        s[RecordHigh] = in.S16();
        s[RecordLow] = in.S16();
        R1001(*w.h.lib, s, t);
        break;
      case 1: {
        s[RecordTypeArg] = static_cast<std::int16_t>(in.U8() % 100);
        s[RecordNoArg] = in.S16();
        s[RecordsPerEntry] = static_cast<std::int16_t>(in.U8() % 4);
        s[ListOffset] = static_cast<std::int16_t>(in.U8() % 16);
        s[FirstEntry] = static_cast<std::int16_t>(in.U8() % 16);
        s[RoutineResult] = static_cast<std::int16_t>(in.U8() % 8);
        if (ReadTableRow(*w.h.lib, s, t)) {
          ASSERT_EQ(t[RecordText].substr(8, 2), Digits(s[RecordTypeArg], 2)) << "the key asked for";
        }
        break;
      }
      case 2:
        s[RecordHigh] = in.S16();
        s[RecordLow] = in.S16();
        s[MapNumber] = static_cast<std::int16_t>(in.U8() % 2 ? 2001 + in.U8() % 200 : in.U8());
        s[EngineStep] = static_cast<std::int16_t>(in.U8() % 2 ? 14 : 12);
        s[CurrentField] = static_cast<std::int16_t>(in.U8() % 100);
        t[RecordText] = in.Text(90);
        R2001(*w.h.lib, s, t, w.program.fields.bookkeeping);
        break;
      case 3:
        ReadArchiveNumber(*w.h.lib, static_cast<double>(in.S32()));
        break;
      default:
        w.h.shared.FieldRef = static_cast<double>(in.S32());
        w.h.shared.FieldValue = in.S16();
        s[FieldSelector] = static_cast<std::int16_t>(in.U8() % 3 == 0 ? in.S16() : 0);
        s[SignMode] = static_cast<std::int16_t>(in.U8() % 5 - 2);
        s[MapNumber] = static_cast<std::int16_t>(2001 + in.U8() % 300);
        t[FieldValueText] = in.Text(14);
        PutFieldValue(w.program.fields, s, t);
        ASSERT_EQ(s[FieldSelector], 0);
        break;
    }
    w.ArchiveKept();
  }
}

// ---- structured inputs

void Put16(std::vector<std::uint8_t>& out, std::size_t n) {
  out.push_back(static_cast<std::uint8_t>(n & 0xFF));
  out.push_back(static_cast<std::uint8_t>(n >> 8 & 0xFF));
}
void PutBlock(std::vector<std::uint8_t>& out, const std::string& bytes) {
  const std::string b = bytes.substr(0, 0xFFFF);
  Put16(out, b.size());
  out.insert(out.end(), b.begin(), b.end());
}

int Pick(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// An item of a calculation: an operation on a page field, or on an archive
// place of tables 20 and 21.
std::string RandomItem(std::mt19937& rng) {
  const int op = Pick(rng, 10) < 8 ? Pick(rng, 16) : Pick(rng, 24);
  const std::string sign = Pick(rng, 5) == 0 ? "-" : "";
  if (Pick(rng, 4) == 0)
    return sign + std::to_string(op) + ":" + std::to_string(20 + Pick(rng, 2)) + "/" + Digits(Pick(rng, 8), 3) + "/" +
           Digits(Pick(rng, 90), 3) + ":" + Digits(Pick(rng, 13), 2);
  return sign + std::to_string(op * 100 + Pick(rng, kPageFields + 2));
}

std::string RandomLists(std::mt19937& rng, int map) {
  std::string d;
  const int pages = 1 + Pick(rng, 3);
  for (int list : {5, 6, 8}) {
    d += "list " + std::to_string(list) + " pages " + std::to_string(map) + "\n";
    for (int page = 0; page < pages; ++page) {
      d += std::to_string(map + page) + " ";
      for (int i = Pick(rng, 30); i > 0; --i) d += RandomItem(rng) + (Pick(rng, 9) == 0 ? ",\n" : " ");
      d += "\n";
    }
    if (list == 5 && Pick(rng, 2)) {
      d += "list 5 pages " + std::to_string(map + 1) + "\n" + std::to_string(map + 1) + " 1901 " + RandomItem(rng) + "\n";
    }
  }
  const CalcListFileResult r = WriteCalcListFile(d);
  return r.bytes;
}

std::string RandomArchive(std::mt19937& rng) {
  std::string d = "table 20 " + std::to_string(1 + Pick(rng, 12)) + "\ntable 21 " + std::to_string(1 + Pick(rng, 12)) +
                  "\nlist " + std::to_string(2 + Pick(rng, 4)) + "\ncompany A\ncompany B\n";
  for (int i = Pick(rng, 6); i > 0; --i)
    d += "field 20/001/" + std::to_string(14 + Pick(rng, 50)) + ":5 " + Digits(Pick(rng, 99999), 5) + "\n";
  return WriteArchiveFile(d).bytes;
}

// The records of a KEVULDAT that are not blank, by number.
std::string SparseLists(const std::string& file) {
  std::string out = "S";
  for (std::size_t r = 0; (r + 1) * kCalcRecordLength <= file.size(); ++r) {
    const std::string line = file.substr(r * kCalcRecordLength, kCalcLineLength);
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    const std::size_t number = r + 1, n = line.find_last_not_of(' ') + 1;
    out += static_cast<char>(number & 0xFF);
    out += static_cast<char>(number >> 8);
    out += static_cast<char>(n);
    out += line.substr(0, n);
  }
  return out;
}

void Mutate(std::mt19937& rng, std::string& bytes) {
  for (int i = Pick(rng, 4); i > 0 && !bytes.empty(); --i)
    bytes[static_cast<std::size_t>(Pick(rng, static_cast<int>(bytes.size())))] = static_cast<char>(rng());
}

}  // namespace

void FuzzForms(std::span<const std::uint8_t> data) {
  Input in{data};
  switch (in.U8() % 3) {
    case 0: FuzzLists(in); break;
    case 1: FuzzPageCalc(in); break;
    default: FuzzRecords(in); break;
  }
}

std::vector<std::uint8_t> RandomFormsInput(std::mt19937& rng, int variant) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(variant)};
  const int map = 2001 + Pick(rng, 30);
  std::string lists = RandomLists(rng, map), archive = RandomArchive(rng);
  if (Pick(rng, 4) != 0) lists = SparseLists(lists);
  Mutate(rng, lists);
  Mutate(rng, archive);
  PutBlock(out, lists);
  PutBlock(out, archive);
  const std::size_t rest = 64 + static_cast<std::size_t>(Pick(rng, 256));
  for (std::size_t i = 0; i < rest; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
  out[out.size() - rest] = 1;  // company 1, when the archive's index reads
  if (variant == 1) out[out.size() - rest + 1] = static_cast<std::uint8_t>(map - 2001);  // the page of the lists
  return out;
}

}  // namespace kevul::fuzz
