/*
 * Builds the records of a telematic file from layout lines and one company's data, and passes them
 * to a sink. Company walks the lines: ValueOf fetches, computes and formats a value, Place puts it
 * in the shared record_, and an EndRecord line calls Write, which decides whether the record goes
 * out. The counts and record_ live on from one company to the next, while slots, join and archive
 * cache start afresh. Finish comes after the last company and writes the Z record still standing
 * in record_.
 */
#include "telematic/telematicrecords.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "common/base/textutil.h"
#include "common/text/numtext.h"

namespace kevul::telematic {

namespace {

using text::FieldOf;

constexpr int kCounterDigits = 9;
constexpr int kCompanyCounterPosition = 16;  // the trailer's count of companies; elsewhere the detail records
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kQuadroCodes = "VAVBVCVDVEVFVIVJVHVKVLVTVXVOVGVN";
constexpr int kQuadroBoxes = 16;
constexpr char kMarked = 'X';

enum Computed : int {
  kFilerText = 1,
  kStamp = 2,
  kChooseByLetter = 3,
  kAnyRemembered = 4,
  kQuadriPresent = 5,
  kCounter = 6,
  kActivity = 7,
  kZeroWhenNone = 8,
};

std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The value in its field: cut or padded on the side its type asks.
std::string Aligned(const LayoutLine& line, const std::string& value) {
  const auto width = static_cast<std::size_t>(std::max(line.length, 0));
  return RightAligned(line.type) ? text::RightEndIn(value, width) : text::LeftIn(value, width);
}

bool Positional(const LayoutLine& line) { return line.position > 0 && !line.nonPositional; }

}  // namespace

TelematicFileWriter::TelematicFileWriter(bool communication, Sink sink)
    : communication_(communication), sink_(std::move(sink)), record_(kTelematicRecordLength, ' ') {}

// A discarded company is still walked to its last line, so the Z record is laid out with current
// counts; only its detail records are held back.
CompanyOutcome TelematicFileWriter::Company(const std::vector<LayoutLine>& lines, const CompanyInput& input) {
  CompanyOutcome outcome;
  activity_ = std::max(input.activity, 1);
  discarded_ = false;
  failed_ = false;
  zeroFlag_ = false;
  // Table 0 matches no archive line, so the first value is read anew and never taken from the
  // previous company's row.
  cachedTable_ = cachedRow_ = 0;
  cached_.clear();
  join_.reset();
  ClearSlots();
  for (const LayoutLine& line : lines) {
    // Write decides by this letter, also when PlaceItems calls it, so it is set before anything is
    // placed.
    lastType_ = line.record;
    std::string value = ValueOf(line, input, outcome);
    if (failed_) break;
    // Join lines in a row add up under the first one's layout. The next line of another command
    // completes the text, which goes to that first line's place: "AB  " and then "CD" give "ABCD"
    // there.
    if (line.command == Command::Join) {
      if (join_) {
        join_->text = std::string(text::TrimRight(join_->text)) + value;
      } else {
        join_ = Join{line, value};
      }
      continue;
    }
    if (join_) {
      value = std::string(text::TrimRight(join_->text)) + value;
      const LayoutLine joined = join_->line;
      join_.reset();
      Place(joined, value, outcome);
    } else {
      Place(line, value, outcome);
    }
    if (line.command == Command::EndRecord) Write(false, outcome);
    if (failed_) break;
  }
  outcome.failed = failed_;
  return outcome;
}

// True also when the trailer was withheld because no detail record had been written; false only
// when the sink fails.
bool TelematicFileWriter::Finish() {
  CompanyOutcome outcome;
  failed_ = false;
  Write(true, outcome);
  return !failed_;
}

std::string TelematicFileWriter::ValueOf(const LayoutLine& line, const CompanyInput& input, CompanyOutcome& outcome) {
  std::string raw;
  if (line.table > 0) {
    // Neighbouring lines on the same table and row share one archive read.
    if (line.table != cachedTable_ || line.row != cachedRow_) {
      const std::optional<std::string> record = input.archiveRecord(line.table, line.row);
      if (!record) {
        failed_ = true;
        return {};
      }
      cached_ = *record;
      cachedTable_ = line.table;
      cachedRow_ = line.row;
    }
    raw = FieldOf(cached_, line.column, line.valueLength);
  }
  switch (line.command) {
    case Command::Constant:
      // A constant at position 1 starts a new record: blanking it and closing the zone keeps the
      // previous record's content out.
      if (line.position == 1) {
        record_.assign(kTelematicRecordLength, ' ');
        zone_ = {};
      }
      return line.constant;
    case Command::EndRecord:
      return {};
    case Command::Sex: {
      const std::string boxes = FieldOf(raw, 1, 2);
      // Both boxes marked, or neither, give a blank.
      raw = boxes == "X " ? "M" : boxes == " X" ? "F" : " ";
      break;
    }
    case Command::Remember:
    case Command::Required: {
      const std::string kept(text::Trim(raw));
      // Keeps the trimmed archive text from before FormatValue, with its place in the record so
      // that BlankSlotField can erase it later.
      slots_[static_cast<std::size_t>(line.slot)] = Slot{true, line.position, line.length, kept};
      // Only the first missing item is reported; later ones leave the outcome as it is.
      if (line.command == Command::Required && kept.empty() && !discarded_) {
        discarded_ = true;
        outcome.discarded = true;
        outcome.missing = line.description;
      }
      break;
    }
    case Command::Computed:
      raw = Computed(line, raw, input);
      break;
    default:
      break;
  }
  // Runs after Computed, so a zeroFlag_ set by this very line already counts here.
  std::string value = FormatValue(line, raw, FormatContext{communication_, zeroFlag_});
  if (line.command == Command::CloseUp) value = WithoutBlanks(std::move(value));
  return value;
}

std::string TelematicFileWriter::Computed(const LayoutLine& line, const std::string& value, const CompanyInput& input) {
  const Slot& first = slots_[1];
  switch (line.computed) {
    case kFilerText:
      return FieldOf(input.filer, line.column, line.valueLength);
    case kStamp:
      return input.stamp;
    // Slot 1 decides between two fields already placed: when it begins with a letter, slot 2's
    // field is blanked and the value returned, otherwise slot 3's field is blanked and nothing
    // returned. The slots are cleared only after the blanking, which needs them.
    case kChooseByLetter: {
      const bool letter = first.filled && !first.value.empty() && first.value.front() >= 'A';
      BlankSlotField(letter ? 2 : 3);
      ClearSlots();
      return letter ? value : std::string();
    }
    case kAnyRemembered: {
      const bool any = std::any_of(slots_.begin(), slots_.end(),
                                   [](const Slot& s) { return s.filled && !text::AllBlank(s.value); });
      ClearSlots();
      return any ? std::string(1, kMarked) : std::string(" ");
    }
    // Each marked box adds its two-letter code: boxes 1 and 3 give "VAVC".
    case kQuadriPresent: {
      std::string list;
      for (int box = 0; box < kQuadroBoxes; ++box)
        if (static_cast<std::size_t>(box) < value.size() && value[static_cast<std::size_t>(box)] == kMarked)
          list += kQuadroCodes.substr(static_cast<std::size_t>(box) * 2, 2);
      return list;
    }
    case kCounter:
      return ZeroFilled(line.position == kCompanyCounterPosition ? companies_ : details_, kCounterDigits);
    case kActivity:
      return ZeroFilled(activity_, line.length);
    case kZeroWhenNone:
      // The flag holds until the next such line or the next company, and makes FormatValue show
      // "0" for NP and DA values that are not positive.
      zeroFlag_ = first.filled && ReadDecimal(first.value) == 0;
      ClearSlots();
      return {};
    default:
      return {};
  }
}

void TelematicFileWriter::BlankSlotField(int slot) {
  const Slot& s = slots_[static_cast<std::size_t>(slot)];
  if (!s.filled || s.position < 1 || s.length < 1) return;
  text::Overlay(record_, s.position, std::string(static_cast<std::size_t>(s.length), ' '));
}

void TelematicFileWriter::Place(const LayoutLine& line, const std::string& value, CompanyOutcome& outcome) {
  if (line.command == Command::EndRecord) {
    text::Overlay(record_, line.position > 0 ? line.position : kLineEndColumn, kLineEnd);
    return;
  }
  // A line with no position lands here too, and adds its value to the zone an earlier line opened.
  if (!Positional(line)) {
    PlaceItems(line, value, outcome);
    return;
  }
  text::Overlay(record_, line.position, Aligned(line, value));
}

void TelematicFileWriter::PlaceItems(const LayoutLine& line, const std::string& value, CompanyOutcome& outcome) {
  if (line.nonPositional && line.position > 0) {
    const int width = line.length > 0 ? line.length : kItemCodeLength + kItemValueLength;
    // Whole items that fit before the continuation column, at least one: 1000 columns at width 24
    // give 41. The layout's own count can only lower this.
    const int fit = std::max((kContinuedColumn - line.position) / width, 1);
    zone_ = Zone{true, line.position, width, line.itemsPerRecord > 0 ? std::min(line.itemsPerRecord, fit) : fit, 0};
  }
  if (!zone_.open || value.empty()) return;
  const auto width = static_cast<std::size_t>(zone_.width);
  for (std::size_t at = 0; at < value.size() && !failed_;) {
    const bool first = at == 0;
    // Later pieces give up one character to the leading "+". If kItemValueLength were 16, a
    // 40-character value would go as 16, 15 and 9 characters of its own.
    const std::size_t take = first ? kItemValueLength : kItemValueLength - 1;
    const std::string piece = (first ? "" : "+") + value.substr(at, take);
    at += take;
    // Tested before placing, so a zone that is exactly full causes no continuation record until
    // another item comes.
    if (zone_.used >= zone_.perRecord) {
      text::Overlay(record_, kContinuedColumn, "A");
      Write(false, outcome);
      // Only the zone is blanked, so the fields outside it are repeated in the continuation
      // record.
      text::Overlay(record_, zone_.start, std::string(width * static_cast<std::size_t>(zone_.perRecord), ' '));
      text::Overlay(record_, kContinuedColumn, " ");
      zone_.used = 0;
    }
    const std::string shown = RightAligned(line.type) ? text::RightEndIn(piece, kItemValueLength)
                                                      : text::LeftIn(piece, kItemValueLength);
    text::Overlay(record_, zone_.start + zone_.used * zone_.width,
                  text::LeftIn(text::LeftIn(line.code, kItemCodeLength) + shown, width));
    ++zone_.used;
  }
}

void TelematicFileWriter::Write(bool atEnd, CompanyOutcome& outcome) {
  const char t = lastType_;
  const bool detail = t >= 'B' && t <= 'Y';
  // A goes out once per file, B only for a company's first activity, and Z only from Finish and
  // after some detail record. B to Y are held back for a discarded company.
  if ((t == 'A' && written_) || (t == 'B' && activity_ > 1) || (t == 'Z' && (!atEnd || !companyData_)) ||
      (detail && discarded_))
    return;
  text::Overlay(record_, kLineEndColumn, kLineEnd);
  // The counts move only once the sink has taken the record, so withheld or failed records never
  // reach the trailer's totals.
  if (!sink_(record_)) {
    failed_ = true;
    return;
  }
  written_ = true;
  companyData_ = companyData_ || detail;
  outcome.wrote = true;
  if (t == 'B') ++companies_;
  if (t == 'D') ++details_;
}

}  // namespace kevul::telematic
