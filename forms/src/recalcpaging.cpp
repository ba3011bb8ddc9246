// The recalculation phase of a form: after data came from the accounting
// product the operator goes through every page, and through the VE and VF
// pages field by field.
#include <set>

#include "common/base/int16.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/message.h"
#include "forms/formstatus.h"
#include "forms/pagekeys.h"
#include "forms/places.h"
#include "forms/programplaces.h"

namespace kevul {

namespace {

constexpr int kF2 = 2, kF4 = 4, kF6 = 6, kF7 = 7;
constexpr std::int16_t kRefused = 99;
constexpr int kTitleLength = 13;
constexpr int kTitleLine = 3, kTitleLineAlternative = 2;
constexpr int kLastWalkedQuadro = 15;   // VE and VF pages of quadri below it are walked
constexpr int kEndOfVisitColumn = 66;   // the field there ends the first visit of a page
constexpr int kContinuationLastField = 21;
constexpr int kContinuationFirstWalked = 3;
constexpr int kFirstFieldAfterOne = 3, kFieldWhenThreeClosed = 5;
constexpr int kValueMark = 101;         // FieldWord MOD 1000 above it: the field holds a value
constexpr int kFirstMultiActivityQuadro = 21, kFirstClosedQuadro = 24;
constexpr std::int16_t kPagedStatus = 59;

// The maps of the open form visited once already (their first visit ended).
struct RecalcVisits {
  std::set<int> visited;
  int map = 0;  // the map whose first visit runs
};

std::string PageTitle(const FormText& t) {
  const std::string line3 = text::LeftIn(t[MapLines(kTitleLine)], kTitleLength);
  return line3.rfind("Q", 0) == 0 ? line3 : text::LeftIn(t[MapLines(kTitleLineAlternative)], kTitleLength);
}

bool FieldOpen(const FormState& s, int field) { return s[FieldWord(field)] > 0; }

}  // namespace

void CheckRecalcPaging(FormsProgram& p, FormState& s, FormText& t) {
  RecalcVisits& visits = p.lib.ProgramModule<RecalcVisits>();
  const int key = s[FieldKey];
  if (key == kF4 || key == kF6 || key == kF7 || key == keycode::kF9) {
    p.lib.shared.MessageText = "*Fase ricalcolo: scorrere tutte le pagine";
    ShowMessage(p.lib);
    s[FieldError] = kRefused;
    s[FieldKey] = 0;
    return;
  }
  const int field = s[CurrentField];
  if (field != 0) {
    const int map = s[MapNumber];
    const bool firstVisit = visits.visited.count(map) == 0;
    if (firstVisit) visits.map = map;
    s[TypeAheadOff] = -1;
    s[SavedMap] = 0;
    if (s[FieldKey] == keycode::kEnd) s[FieldKey] = keycode::kEnter;
    const std::string title = PageTitle(t);
    const bool walked = (title.rfind("QUADRO VE", 0) == 0 || title.rfind("QUADRO VF", 0) == 0) &&
                        s[PartNumber] < kLastWalkedQuadro;
    if (walked) {
      if (s[FieldKey] == kF2) s[FieldKey] = keycode::kPgDn;
      const bool continuation = text::TrimRight(text::LeftIn(t[MapLines(kTitleLine)], kTitleLength + 10)).ends_with("seg");
      const bool ends = continuation ? field == kContinuationLastField : s[InputCol] == kEndOfVisitColumn;
      if (ends) visits.visited.insert(map);
      if (continuation && s[FieldKey] == keycode::kPgDn && field >= kContinuationFirstWalked &&
          field < kContinuationLastField) {
        s[FieldKey] = 0;
        s[TargetField] = kContinuationLastField;
      } else if (firstVisit && !ends && s[FieldKey] == keycode::kPgDn) {
        s[FieldKey] = keycode::kRight;
        if (field == 1) {
          s[FieldKey] = 0;
          s[TargetField] = FieldOpen(s, kFirstFieldAfterOne) ? kFirstFieldAfterOne : kFieldWhenThreeClosed;
        }
      }
    } else {
      visits.visited.insert(map);
    }
  }
  if (s[FieldKey] == kF2 || s[FieldKey] == keycode::kPgDn) {
    // The first field of the page that holds a value has its form status
    // updated.
    for (int f = 1; f <= s[FieldCount]; ++f) {
      if (std::abs(static_cast<int>(s[FieldWord(f)])) % 1000 > kValueMark) {
        s[LastEditError] = 1;
        s[FieldChanged] = -1;
        break;
      }
    }
  }
  if ((s[PartNumber] >= kFirstMultiActivityQuadro && s[ActivityCount] > 1) || s[PartNumber] >= kFirstClosedQuadro)
    s[FormStatusCode] = kPagedStatus;
}

}  // namespace kevul
