#include "forms/pagecalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/engine/formengine.h"
#include "common/engine/packedcodes.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "common/text/numtext.h"
#include "common/text/picture.h"
#include "forms/archive.h"
#include "forms/formsprogram.h"
#include "forms/programplaces.h"

namespace kevul {

using text::FieldOf;
using text::Overlay;

namespace {

namespace op {
inline constexpr int kOperand = 0, kAdd = 1, kStoreSum = 2, kStorePositive = 3, kStoreNegative = 4;
inline constexpr int kMultiplyRound = 5, kMultiplyLine = 6, kMultiplyLiteral = 7;
inline constexpr int kStoreCut = 8, kStoreFifty = 9, kStoreWhileChanged = 10, kBlankWhileChanged = 11;
inline constexpr int kStoreSumWhileChanged = 12, kReset = 13, kGuardReset = 14, kGuardAdd = 15;
inline constexpr int kRoutine = 16, kSectionOfPart = 17, kSectionOfForm = 18, kChain = 19;
inline constexpr int kLast = 19;
}  // namespace op

constexpr int kFirstPageMark = 2000;
constexpr int kOpFactor = 100;
constexpr int kRoutineBase = 8900;  // op 16 runs R89nn
constexpr int kFieldInError = 2;    // FieldError above this: the field is edited again
constexpr std::int16_t kSignRefused = 99;
constexpr int kFirstFormTable = 10;
constexpr int kRecordColumns = 80;
constexpr int kTwoDecimalSubType = 1;
constexpr int kLowestNumberPicture = 51;
constexpr int kDefaultNumberPicture = 55;
constexpr std::string_view kAmountPicture = "ZZZ.ZZZ.ZZ9,99";
// FormState(494) above this: digits 1aabb name fields aa to bb that are
// written but not drawn again.
constexpr int kNoRedrawCode = 10000;
constexpr double kStoreFiftyLimit = 50;
constexpr int kEntryTexts = 5;
constexpr std::int16_t kReadErrorBlock = 9999;  // FieldError of a read error of the page

// What a call keeps of the engine's places, put back at the end.
struct Entry {
  explicit Entry(const FormState& s)
      : map(s[MapNumber]), field(s[CurrentField]), listOffset(s[ListOffset]), perEntry(s[RecordsPerEntry]),
        firstEntry(s[FirstEntry]), changed(s[FieldChanged]), file(s[RecordFileNo]), result(s[RoutineResult]),
        typeArg(s[RecordTypeArg]), noArg(s[RecordNoArg]) {}
  void Restore(FormState& s) const {
    s[MapNumber] = map;
    s[FieldChanged] = changed;
    s[ListOffset] = listOffset;
    s[RecordsPerEntry] = perEntry;
    s[FirstEntry] = firstEntry;
    s[RecordFileNo] = file;
    s[RoutineResult] = result;
    s[RecordTypeArg] = typeArg;
    s[RecordNoArg] = noArg;
  }
  std::int16_t map, field, listOffset, perEntry, firstEntry, changed, file, result, typeArg, noArg;
};

// A pending sign item: its sign and where it is shown.
struct SignState {
  bool pending = false;
  int sign = 1;
  int line = 0;
  int column = 0;
};

// The registers of one run.
struct Registers {
  double s = 0, w = 0, x = 0, k = 0;
  std::string kText;     // K's text at the last multiply
  int previousOp = -1;   // the operation of the item just before
  int lastOperandField = 0, lastOperandRow = 0;
  int previousField = -1;
  bool operandGiven = false;  // an operand of op 0 or 1 was not blank
  bool changed = false;
  bool afterStore = false;
  SignState sign, keptSign;
};

// What the decoding of a section found.
struct Section {
  bool run = false;
  bool stop = false;
  bool failed = false;  // a data error: nothing is computed
};

void ReportSectionFault(Library& lib, int map, const std::string& what) {
  lib.shared.MessageText = "*KEVULDAT: mappa " + std::to_string(map) + " " + what;
  ShowMessage(lib);
}

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// A value rounded to cents, a tenth of a cent added in the direction of its
// sign before the cut.
double Cents(double v) { return std::trunc(v * 100 + Sign(v) * 0.1) / 100; }

// The text of a number without its sign column.
std::string Unsigned(double v) { return DecimalText(v).substr(1); }

// W cut towards zero after d decimals.
double CutToDecimals(double w, int d) {
  std::string t = DecimalText(w);
  if (const std::size_t point = t.find('.'); point != std::string::npos)
    t = t.substr(0, std::min(t.size(), point + 1 + static_cast<std::size_t>(d)));
  return ReadDecimal(t);
}

// The decimals K asks for when it is between 0 and 1: the zeros after its
// point (0.005 keeps two).
int DecimalsOfK(std::string_view kText) {
  if (!kText.starts_with('.')) return 0;
  int d = 0;
  for (std::size_t i = 1; i < kText.size() && kText[i] == '0'; ++i) ++d;
  return d;
}

// Operations whose item names an archive place to read or write.
bool UsesArchivePlace(int operation) {
  return operation != op::kMultiplyLine && operation != op::kMultiplyLiteral && operation < op::kRoutine;
}

// Builds the section of MapNumber (step 5): reads list 5 from its start,
// keeps the page's own items in the cache. Ops 17 and 18 move to another
// page's section.
Section BuildSection(FormsProgram& p, FormState& s, FormText& t, bool requested, const Entry& entry,
                     std::vector<int>& visited, int& lastOp, int& lastField) {
  PageCalculator& c = p.calculator;
  Section section;
  for (;;) {
    const int page = s[MapNumber];
    c.cachedMap = page;
    c.cache.clear();
    c.twoDecimals = false;
    section = {};
    visited.push_back(page);
    if (!StartCalcList(p.lists, p.lib, s, calclist::kCalculation)) return section;
    bool inSection = false, moved = false;
    int previousField = -1;
    PageCacheItem previous;
    for (;;) {
      const CalcListItem item = NextCalcItem(p.lists, p.lib, s);
      if (item.kind == CalcListItem::Kind::End ||
          (item.kind == CalcListItem::Kind::Plain && item.value == kEndOfList))
        break;
      if (item.kind == CalcListItem::Kind::Plain && item.value >= kFirstPageMark) {
        if (item.value == page) {
          inSection = true;
          c.cache.clear();
          c.twoDecimals = false;
          section = {};
          previousField = -1;
        } else if (item.value > page) {
          break;
        }
        continue;
      }
      if (!inSection) continue;
      PageCacheItem e;
      if (item.kind == CalcListItem::Kind::Plain) {
        const int code = std::abs(static_cast<int>(item.value));
        e.operation = code / kOpFactor;
        e.field = code % kOpFactor;
        e.negative = item.value < 0;
      } else {
        e.operation = item.operation;
        e.negative = item.negative;
        e.table = ClampInt16(item.table);
        e.record = ClampInt16(item.record);
        e.position = ClampInt16(item.column);
        e.length = ClampInt16(item.length);
      }
      lastOp = e.operation;
      lastField = e.field;
      if (e.operation > op::kLast) {
        ReportSectionFault(p.lib, page, "operazione " + std::to_string(e.operation) + " non prevista");
        section.failed = true;
        return section;
      }
      if (e.operation == op::kSectionOfPart || e.operation == op::kSectionOfForm) {
        const MapNumberCode m = MapNumberCode::Decode(page);
        const int other = e.operation == op::kSectionOfPart ? page / 1000 * 1000 + e.field
                                                            : MapNumberCode{e.field, m.part}.Code();
        if (other == page || std::find(visited.begin(), visited.end(), other) != visited.end()) {
          section.run = false;  // the run ends here
          return section;
        }
        s[MapNumber] = ClampInt16(other);
        moved = true;
        break;
      }
      if (item.kind == CalcListItem::Kind::Reference && UsesArchivePlace(e.operation) && e.table != 0 &&
          (e.table < kFirstFormTable || e.position < 1 || e.length < 1 ||
           e.position + e.length - 1 > kRecordColumns)) {
        ReportSectionFault(p.lib, page, "riferimento fuori dal record");
        section.failed = true;
        return section;
      }
      if (item.kind == CalcListItem::Kind::Reference && e.operation == op::kMultiplyLine &&
          (e.table < 1 || e.table + e.record - 1 > kRecordColumns)) {
        ReportSectionFault(p.lib, page, "fattore fuori dalla riga");
        section.failed = true;
        return section;
      }
      if (item.kind == CalcListItem::Kind::Plain && e.field != 0 && e.operation != op::kRoutine &&
          e.operation != op::kChain) {
        if (e.field == previousField) {
          e.column = previous.column;
          e.width = previous.width;
          e.table = previous.table;
          e.record = previous.record;
          e.position = previous.position;
          e.length = previous.length;
          e.format = previous.format;
        } else {
          s[FieldSelector] = ClampInt16(e.field);
          s[DescLine] = 0;
          FindFieldDescriptor(s, t);
          if (s[DescLine] == 0) continue;  // not on the map: dropped
          e.column = s[DescColumn];
          e.width = s[DescWidth];
          e.table = s[DescTable];
          e.record = s[DescRecord];
          e.position = s[DescPosition];
          e.length = s[DescLength];
          e.format = s[DescFormat];
        }
        previousField = e.field;
        previous = e;
      }
      if (requested) {
        section.run = true;
      } else if (e.field > 0 && e.field == entry.field && item.kind == CalcListItem::Kind::Plain) {
        if (e.operation == op::kOperand) section.run = true;
        if (e.operation >= op::kStoreSum && e.operation <= op::kStoreNegative) section.stop = true;
      }
      if (static_cast<int>(c.cache.size()) >= kPageCacheItems) {
        ReportSectionFault(p.lib, page, "sezione oltre " + std::to_string(kPageCacheItems) + " voci");
        section.failed = true;
        return section;
      }
      if (e.format % 10 == kTwoDecimalSubType) c.twoDecimals = true;
      c.cache.push_back(e);
    }
    if (!moved) return section;
  }
}

// The text of a number stored in `length` characters: the sign character
// and the digits, written whole when a sign item governs the store (length
// + 1 characters), else its last `length` characters with "-" over a first
// "0" of a negative value. False when the value does not fit.
bool StoredNumber(double x, int length, bool governed, std::string& out) {
  if (!DigitsFit(x, governed || x >= 0 ? length : length - 1)) return false;
  std::int16_t code = ClampInt16(length);
  std::string num = FixedWidthNumber(x, code);
  if (x > 0 && !num.empty() && num[0] == ' ') num[0] = '+';
  if (governed) {
    out = num;
    return true;
  }
  out = text::Right(num, static_cast<std::size_t>(length));
  if (x < 0 && !out.empty() && out[0] == '0') out[0] = '-';
  return true;
}

class Run {
 public:
  Run(FormsProgram& p, FormState& s, FormText& t, const Entry& entry, bool rowMode)
      : p_(p), lib_(p.lib), s_(s), t_(t), entry_(entry), rowMode_(rowMode) {}

  // Steps 7.3 and 8 over the cached items; the last operation and field
  // handled are left for the chain.
  void Items(int& lastOp, int& lastField) {
    r_.changed = s_[FieldChanged] != 0;
    s_[ListOffset] = 0;
    s_[RecordsPerEntry] = 1;
    s_[FirstEntry] = 1;
    for (const PageCacheItem& item : p_.calculator.cache) {
      lastOp = item.operation;
      lastField = item.field;
      if (!Item(item)) break;
    }
    WriteRecords();
  }

 private:
  // One item; false ends the run.
  bool Item(const PageCacheItem& item) {
    int operation = item.operation;
    const int field = item.field;
    if (operation == op::kRoutine) {
      // The routine may read and write the archive itself.
      WriteRecords();
      records_.clear();
      s_[RoutineCode] = ClampInt16(kRoutineBase + field);
      return RunRoutineByNumber(p_, s_, t_);
    }
    if ((operation == op::kGuardReset || operation == op::kGuardAdd) && s_[StoreFlag] != 0) s_[CalcContinue] = -1;
    if (operation > op::kReset && s_[CalcContinue] == 0) return false;
    if (operation == op::kChain) return false;
    s_[DescColumn] = item.column;
    s_[DescWidth] = item.width;
    s_[DescTable] = item.table;
    s_[DescRecord] = item.record;
    s_[DescPosition] = item.position;
    s_[DescLength] = item.length;
    s_[DescFormat] = item.format;

    const bool dependent = operation >= op::kMultiplyRound && operation <= op::kBlankWhileChanged;
    bool fetch = true;
    if (!dependent) {
      r_.changed = s_[FieldChanged] != 0;
      r_.afterStore = false;
    } else if (!r_.afterStore) {
      if (r_.lastOperandField != entry_.field || r_.lastOperandRow != entry_.listOffset) {
        Done(operation, field);  // skipped
        return true;
      }
      r_.sign = r_.keptSign;
      if (operation == op::kMultiplyLine || operation == op::kMultiplyLiteral) fetch = false;
    } else if (operation == op::kMultiplyLine || operation == op::kMultiplyLiteral) {
      r_.k = 0;  // sent straight to the operand fetch: no factor of its own
    }

    std::string operand;
    bool fromEntry = false;
    if (!fetch) {
      // Ops 6 and 7: the factor and K from the item's digits.
      double factor = 0;
      if (operation == op::kMultiplyLine)
        factor = ReadDecimal(FieldOf(t_[CurrentMapLine], item.table, item.record));
      else
        factor = item.table * 1000.0 + item.record;
      r_.x = factor / std::pow(10.0, item.length);
      r_.k = item.position / 1000.0;
    } else {
      if (item.table != 0) {
        FetchRow(operation, field);
        ReadRecord(item.table, item.record);
        fromEntry = field > 0 && field == entry_.field && s_[ListOffset] == entry_.listOffset;
        operand = fromEntry ? t_[EntryText] : FieldOf(t_[RecordText], item.position, item.length);
        if (item.length == 1) {
          // A sign item: its sign applies to the item after it.
          r_.sign = {true, operand == "-" ? -1 : 1, FieldWordCode::Of(s_, field).line, item.column};
          if (fromEntry) s_[FieldKey] = 0;
          return true;
        }
      }
      r_.x = ReadDecimal(operand);
      if (operation == op::kMultiplyRound) r_.k = 0.5;
    }
    const bool operandBlank = text::AllBlank(operand);
    if (operation >= op::kReset && operation <= op::kGuardAdd) {
      if (operation != op::kGuardAdd) {
        r_.s = r_.w = 0;
        r_.afterStore = true;
      }
      operation = op::kAdd;
    }
    if (r_.sign.pending && r_.sign.sign == -1) r_.x = -r_.x;
    if ((operation == op::kOperand || operation == op::kAdd) && !operandBlank) r_.operandGiven = true;
    if ((operation >= op::kStoreSum && operation <= op::kStoreNegative) || operation == op::kStoreSumWhileChanged) {
      r_.x = r_.w = r_.s;
      r_.afterStore = true;
    }
    if (operation == op::kMultiplyLine && s_[LastEditKey] == keycode::kEsc) {
      s_[FieldKey] = -1;
      s_[LastEditKey] = -1;
    }
    if (operation >= op::kStoreCut && operation <= op::kStoreWhileChanged) {
      const bool afterFactor = r_.previousOp == op::kMultiplyLine || r_.previousOp == op::kMultiplyLiteral;
      r_.x = CutToDecimals(r_.w, afterFactor ? DecimalsOfK(r_.kText) : 0);
      if (field > entry_.field && s_[FieldChanged] != 0) s_[FieldKey] = 0;
    }
    if (item.negative) r_.x = -r_.x;
    if (operation == op::kOperand) {
      r_.w = r_.x;
      r_.lastOperandField = field;
      r_.lastOperandRow = s_[ListOffset];
    } else {
      r_.lastOperandRow = 0;
    }
    if (operation == op::kOperand || operation == op::kAdd) {
      r_.s += r_.x;
    } else if (operation >= op::kMultiplyRound && operation <= op::kMultiplyLiteral) {
      r_.w = r_.w * r_.x + Sign(r_.w) * r_.k;
      r_.kText = Unsigned(r_.k);
    } else if ((operation < op::kStoreWhileChanged || operation > op::kStoreSumWhileChanged || r_.changed) &&
               item.table != 0) {
      Store(item, operation, operandBlank);
    }
    Done(operation, field);
    return true;
  }

  // Step 6a: the list row of the operand.
  void FetchRow(int operation, int field) {
    int row = s_[ListOffset];
    if (rowMode_)
      row = field != r_.previousField ? 0 : row + 1;
    else if (field == 0)
      row = 0;
    else if (operation == op::kOperand && field == r_.previousField)
      row = row + 1;
    else if (operation <= op::kStoreNegative)
      row = 0;
    s_[ListOffset] = ClampInt16(row);
  }

  // Step 17 and 18: the store and the field on the screen.
  void Store(const PageCacheItem& item, int operation, bool targetBlank) {
    const bool governed = r_.sign.pending;
    const int width = item.length + (governed ? 1 : 0);
    std::string written;
    if (operation == op::kBlankWhileChanged) {
      written.assign(static_cast<std::size_t>(width), ' ');
    } else {
      bool blank = false;
      if (operation == op::kStoreFifty && r_.x < kStoreFiftyLimit) {
        r_.x = 0;
        blank = true;
      }
      // Op 4 stores -S when S is negative and blanks its field otherwise:
      // judged on S as it came, before it is turned round.
      const bool negativeSum = r_.x < 0;
      if (operation == op::kStoreNegative && negativeSum) {
        r_.x = -r_.x;
        r_.w = -r_.w;
      }
      if (p_.calculator.twoDecimals) {
        r_.x = Cents(r_.x);
        r_.w = Cents(r_.w);
      }
      if (r_.x == 0 && (operation > op::kStoreFifty || !r_.operandGiven || targetBlank)) blank = true;
      if (operation == op::kStoreCut && r_.x == 0) blank = true;
      if ((operation == op::kStorePositive && r_.x <= 0) || (operation == op::kStoreNegative && !negativeSum)) {
        blank = true;
        r_.w = 0;
        r_.changed = false;
      }
      if (blank) {
        written.assign(static_cast<std::size_t>(width), ' ');
      } else if (!StoredNumber(r_.x, item.length, governed, written)) {
        ReportValueTooLong(lib_, s_, r_.x,
                           item.field > 0 ? std::to_string(item.field)
                                          : PlaceText({item.table, item.record, item.position, item.length}));
        return;
      }
    }
    s_[DescField] = ClampInt16(item.field);
    std::string& record = t_[RecordText];
    record.resize(kRecordColumns, ' ');
    int column = item.position;
    std::string toRecord = written;
    if (governed) {
      if (column > 1)
        --column;  // the sign one column to the left
      else
        toRecord.erase(0, 1);  // no column for it in the record
    }
    Overlay(record, column, toRecord, kRecordColumns);
    WriteRecord();
    if (item.field > 0 && !NotRedrawn(item.field)) Show(item, written, governed);
  }

  // The records of a run: each read from the archive once, its key checked
  // then (R1002), and written back once, when the run ends; a store at the
  // engine's step 14 (whose bookkeeping reads and writes the archive) and a
  // routine of the list first have them all written.
  struct RunRecord {
    std::int32_t record = 0;
    std::string text;
    bool changed = false;
  };

  RunRecord* Held(std::int32_t record) {
    for (RunRecord& r : records_)
      if (r.record == record) return &r;
    return nullptr;
  }

  // R1002 of row `row` (+ the list row) of `table`, for the current company.
  void ReadRecord(int table, int row) {
    s_[RecordTypeArg] = ClampInt16(table);
    s_[RecordNoArg] = ClampInt16(row);
    s_[RecordFileNo] = kArchiveFile;
    s_[RoutineResult] = 0;
    std::int32_t record = 0;
    const std::int16_t listRow = WrapInt16(row + s_[ListOffset]);
    if (ArchiveRecordNumber(lib_.shared, table, listRow, s_[CurrentActivity], record) == 0) {
      if (const RunRecord* held = Held(record)) {
        t_[RecordText] = held->text;
        RecordNumberCode::Decode(record).Into(s_);
        s_[RoutineResult] = 1;
        return;
      }
    }
    if (ReadTableRow(lib_, s_, t_)) records_.push_back({RecordNumberCode::Of(s_).Code(), t_[RecordText], false});
  }

  // R2001 of RecordText.
  void WriteRecord() {
    if (s_[FieldError] >= kReadErrorBlock) return;  // a read error blocks the page's writes
    if (RunsBookkeeping(s_)) {
      WriteRecords();
      R2001(lib_, s_, t_, p_.fields.bookkeeping);
      records_.clear();
      return;
    }
    const std::int32_t record = RecordNumberCode::Of(s_).Code();
    if (RunRecord* held = Held(record)) {
      held->text = t_[RecordText];
      held->changed = true;
    } else {
      records_.push_back({record, t_[RecordText], true});
    }
    NoteFormPageWrite(lib_, s_, t_, p_.fields.bookkeeping);
  }

  void WriteRecords() {
    const std::string text = t_[RecordText];
    const RecordNumberCode number = RecordNumberCode::Of(s_);
    for (RunRecord& r : records_) {
      if (!r.changed) continue;
      t_[RecordText] = r.text;
      RecordNumberCode::Decode(r.record).Into(s_);
      WriteArchiveRecord(lib_, s_, t_);
      r.changed = false;
    }
    t_[RecordText] = text;
    number.Into(s_);
  }

  bool NotRedrawn(int field) const {
    const int code = s_[RedrawLimits];
    return code > kNoRedrawCode && field >= code / 100 % 100 && field <= code % 100;
  }

  void Colors(int line, int column, bool monoOnlyWhenFlagged, int& fg, int& bg) {
    EditorBlock& ed = lib_.editor;
    if (ed.MessageForeground > 0 || ed.MessageBackground > 0) {
      fg = ed.MessageForeground;
      bg = ed.MessageBackground;
      if (!monoOnlyWhenFlagged || s_[MonoFlag] != 0) MonoColors(fg, bg);
    } else {
      WrittenFieldColors(lib_, s_, line, column, fg, bg);
    }
  }

  // The stored text on the screen; a governed store shows its sign
  // character, as written into the record, at the sign item's place.
  void Show(const PageCacheItem& item, const std::string& stored, bool governed) {
    const int offset = rowMode_ ? s_[ListOffset] : 0;
    std::string written = stored;
    if (governed && !written.empty()) {
      const std::string signChar = written.substr(0, 1);
      written.erase(0, 1);
      const int line = r_.sign.line + r_.lastOperandRow + offset;
      if (IsMapLine(line) && r_.sign.column >= 1) {
        int fg = 0, bg = 0;
        Colors(line, r_.sign.column, false, fg, bg);
        Overlay(t_[MapLines(line)], r_.sign.column, signChar, kRecordColumns);
        PrintKeepingScreen(lib_, line, r_.sign.column, signChar, fg, bg);
      }
    }
    const int line = FieldWordCode::Of(s_, item.field).line + r_.lastOperandRow + offset;
    if (!IsMapLine(line) || item.column < 1) return;
    std::string kept[kEntryTexts];
    for (int i = 0; i < kEntryTexts; ++i) kept[i] = t_[EntryText + i];
    t_[EntryText] = written;
    t_[EntryBlank] = FieldOf(t_[ScreenLines(line)], item.column, item.width);
    int code = item.format % 100;
    if (code < kLowestNumberPicture) code = kDefaultNumberPicture;
    t_[EntryMask].clear();
    if (code == kLowestNumberPicture) t_[EntryMask] = text::Right(kAmountPicture, static_cast<std::size_t>(item.width));
    FormatPicture(ClampInt16(code), PictureBlock(&t_[EntryText], kEntryTexts), lib_.platform.clock());
    int fg = 0, bg = 0;
    Colors(line, item.column, true, fg, bg);
    lib_.editor.MessageForeground = lib_.editor.MessageBackground = 0;
    const std::string shown = t_[EntryDisplay];
    PrintKeepingScreen(lib_, line, item.column, shown, fg, bg);
    Overlay(t_[MapLines(line)], item.column, shown, kRecordColumns);
    if (line == s_[InputRow]) {
      std::string& current = t_[CurrentMapLine];
      current.resize(std::max<std::size_t>(current.size(), kRecordColumns), ' ');
      current.replace(0, kRecordColumns, FieldOf(t_[MapLines(line)], 1, kRecordColumns));
    }
    for (int i = 0; i < kEntryTexts; ++i) t_[EntryText + i] = kept[i];
  }

  // Step 19: every item but a sign item hands on its sign state and its
  // operation.
  void Done(int operation, int field) {
    r_.keptSign = r_.sign;
    r_.sign = {};
    r_.previousOp = operation;
    if (operation == op::kOperand || rowMode_) r_.previousField = field;
  }

  FormsProgram& p_;
  Library& lib_;
  FormState& s_;
  FormText& t_;
  const Entry& entry_;
  bool rowMode_;
  Registers r_;
  std::vector<RunRecord> records_;
};

// Step 7.1: a one-character trigger field takes only a blank or a sign.
bool SignFieldRefused(Library& lib, FormState& s, FormText& t) {
  const std::string& typed = t[EntryText];
  if (s[InputLength] > 1 || typed.empty() || typed == " " || typed == "+" || typed == "-") return false;
  s[FieldError] = kSignRefused;
  TextScreen& screen = lib.platform.screen;
  const std::uint8_t attribute = screen.Attribute();
  if (s[CurrentFieldForeground] >= 0 && s[CurrentFieldBackground] >= 0)
    screen.SetColor(s[CurrentFieldForeground], s[CurrentFieldBackground]);
  screen.PrintAt(s[InputRow], s[InputCol], t[PreviousValue]);
  screen.SetAttribute(attribute);
  return true;
}

}  // namespace

void RunPageCalc(FormsProgram& p, FormState& s, FormText& t) {
  PageCalculator& c = p.calculator;
  if (s[CalcRequest] == calcrequest::kReleaseCache) {
    c.cache.clear();
    c.cache.shrink_to_fit();
    c.cachedMap = 0;
    s[CalcRequest] = s[CalcContinue] = 0;
    return;
  }
  if (s[FieldError] > kFieldInError) {
    s[CalcRequest] = s[CalcContinue] = 0;
    return;
  }
  const Entry entry(s);
  std::vector<int> visited;
  int chainFirst = 0;
  int request = s[CalcRequest];
  for (;;) {
    s[DescField] = 0;
    const bool rowMode = request == calcrequest::kRowMode;
    if (request < 0) request = 0;
    if (request > 0) {
      s[MapNumber] = ClampInt16(request);
      c.cachedMap = 0;
    }
    int lastOp = -1, lastField = 0;
    Section section;
    bool fast = false;
    if (request == 0 && s[MapNumber] == c.cachedMap && c.cachedMap != 0) {
      for (const PageCacheItem& item : c.cache)
        if (item.operation == op::kOperand && item.field == entry.field && item.field > 0) {
          fast = section.run = true;
          break;
        }
    }
    if (fast)
      visited.push_back(s[MapNumber]);
    else
      section = BuildSection(p, s, t, request > 0, entry, visited, lastOp, lastField);
    if (section.failed) {
      c.cache.clear();
      c.cachedMap = 0;
      lastOp = -1;
    }
    if (section.run && request == 0 && !rowMode && SignFieldRefused(p.lib, s, t)) section.stop = true;
    if (section.run && !section.stop && !section.failed) Run(p, s, t, entry, rowMode).Items(lastOp, lastField);
    const int computed = s[MapNumber];
    entry.Restore(s);
    s[CalcContinue] = s[CalcRequest] = 0;
    if (lastOp == op::kChain && !section.stop && !(p.engine != nullptr && p.engine->ended)) {
      if (chainFirst == 0) chainFirst = computed;
      int next = MapNumberCode{s[FormNumber], lastField}.Code();
      if (next == computed) next = MapNumberCode{MapNumberCode::Decode(chainFirst).form, lastField}.Code();
      if (std::find(visited.begin(), visited.end(), next) == visited.end()) {
        request = next;
        continue;
      }
    }
    s[CurrentActivity] = ClampInt16(p.lib.shared.CurrentCompany);
    return;
  }
}

}  // namespace kevul
