// The records of a VAT telematic file built from its layout table: one
// writer for the whole file, fed the table's lines once for every company.
//
// A record is 1900 characters: its type letter in column 1, CR LF in
// columns 1899-1900, and "A" in column 1898 when its non-positional items
// go on in the next record. A non-positional item is the field's eight-
// character code and sixteen characters of value; a longer value goes on in
// further items of the same code whose value is "+" and the next fifteen
// characters; an empty value gives no item.
//
// A record is written by command "F", by an item zone that is full, and
// once at the end (the trailer). It is not written when the type letter of
// the last line read is "A" and a record was written already (one header a
// file), "B" for an activity after the first, "Z" before the end or when
// no record of a company was written, or "B" to "Y" for a company discarded. A written "B"
// record counts a company written, a "D" record a detail record.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "telematic/telematiclayout.h"

namespace kevul::telematic {

// What the layout reads of one company.
struct CompanyInput {
  // Record `row` of table `table` of the company (80 characters); nothing
  // when it cannot be read, which ends the file in error.
  std::function<std::optional<std::string>(int table, int row)> archiveRecord;
  std::string filer;     // the filer record (computed value 01)
  std::string stamp;     // computed value 02: date, time and the company's code
  int activity = 1;      // the entry's activity number (computed value 07)
};

// What one company's lines came to.
struct CompanyOutcome {
  bool wrote = false;        // a record of the company was written
  bool discarded = false;    // a required value was empty
  std::string missing;       // the description of that value
  bool failed = false;       // an archive record or a record write failed: the file is lost
};

class TelematicFileWriter {
 public:
  // The sink writes one record of 1900 bytes; false when it could not.
  using Sink = std::function<bool(const std::string& record)>;
  TelematicFileWriter(bool communication, Sink sink);

  CompanyOutcome Company(const std::vector<LayoutLine>& lines, const CompanyInput& input);
  // Writes the record built last as the trailer; false when the write failed.
  bool Finish();

  int companiesWritten() const { return companies_; }
  int detailRecords() const { return details_; }
  // Whether a record of a company (types "B" to "Y") was written: a file
  // of a header alone holds nothing to send.
  bool companyDataWritten() const { return companyData_; }

 private:
  struct Slot {
    bool filled = false;
    int position = 0, length = 0;
    std::string value;
  };
  struct Zone {
    bool open = false;
    int start = 0, width = 0, perRecord = 0, used = 0;
  };
  struct Join {
    LayoutLine line;
    std::string text;
  };

  std::string ValueOf(const LayoutLine& line, const CompanyInput& input, CompanyOutcome& outcome);
  std::string Computed(const LayoutLine& line, const std::string& value, const CompanyInput& input);
  void Place(const LayoutLine& line, const std::string& value, CompanyOutcome& outcome);
  void PlaceItems(const LayoutLine& line, const std::string& value, CompanyOutcome& outcome);
  void Write(bool atEnd, CompanyOutcome& outcome);
  void ClearSlots() { slots_ = {}; }
  void BlankSlotField(int slot);

  bool communication_;
  Sink sink_;
  std::string record_;
  Zone zone_;
  std::optional<Join> join_;
  std::array<Slot, kSlots> slots_{};
  bool zeroFlag_ = false;
  bool written_ = false;
  bool companyData_ = false;
  int companies_ = 0, details_ = 0;
  char lastType_ = 0;
  // Of the company being built.
  int activity_ = 1;
  bool discarded_ = false;
  bool failed_ = false;
  int cachedTable_ = 0, cachedRow_ = 0;
  std::string cached_;
};

}  // namespace kevul::telematic
