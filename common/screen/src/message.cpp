// ShowMessage and FixedMessageText.
#include "common/screen/message.h"

#include <algorithm>

#include "common/base/colors.h"
#include "common/base/int16.h"
#include "common/base/status.h"
#include "common/base/textutil.h"
#include "common/frame/library.h"
#include "common/screen/input.h"
#include "common/screen/messagearchive.h"
#include "common/screen/regions.h"

namespace kevul {

std::string FixedMessageText(int code, int messageColumn) {
  if (code == status::kChanged) return "** Immissione dati non ammessa";
  if (code == status::kEmpty) return "** Dato mancante";
  if (status::IsBadNumber(code)) return "** Dato numerico non valido";
  if (status::IsBadDate(code)) return "** Data non valida";
  if (code == status::kNotAllowed) return "** Dato non ammesso";
  if (code == status::kMessageArchiveUnavailable) {
    std::string t = "** Archivio messaggi non disponibile";
    // The text is padded by the distance to column 45: from column 33 that is 12 blanks, from
    // column 45 on none.
    const int pad = 45 - messageColumn;
    if (pad > 0) t.append(static_cast<std::size_t>(pad), ' ');
    return t;
  }
  return {};
}

// Old windows and text are cleared first, then a request is sent to the archive, then the status
// code decides whether text is printed. MessageWidth tells the next call what is left to clear: a
// positive text width or a negative count of open windows.
void ShowMessage(Library& lib) {
  SharedBlock& s = lib.shared;
  EditorBlock& e = lib.editor;
  MessageState& st = *lib.messages;
  TextScreen& screen = lib.platform.screen;

  // GetKey and the archive overwrite both values, so the caller's own are kept here and put back
  // at the end.
  const std::string savedKeyText = e.KeyText;
  const std::int16_t savedKeyCode = s.KeyCode;
  st.acceptedKey = false;
  // A negative foreground keeps the colours after this call: -14 prints in 14 and leaves 14
  // behind. The sign is dropped, so the next call resets them unless it is set again.
  const bool keepColors = e.MessageForeground < 0;
  if (keepColors) e.MessageForeground = ClampInt16(-e.MessageForeground);
  int fg = e.MessageForeground, bg = e.MessageBackground;
  if (fg == 0 && bg == 0) fg = 15;
  if (s.MessageRow == 0) {
    s.MessageRow = 1;
    s.MessageColumn = 33;
  } else if (s.MessageRow == -1) {
    s.MessageRow = 1;
    s.MessageColumn = 31;
  }

  const bool request = !s.MessageText.empty() && text::IsDigit(s.MessageText[0]);
  // Empty text or a new request closes the open windows; any other text is printed while they
  // stay.
  if (st.openWindows > 0 && (s.MessageText.empty() || request)) {
    for (; st.openWindows > 0; --st.openWindows) {
      std::int16_t t = 0, l = 0, b = 0, r = 0;
      SaveRestoreRegion(lib, t, l, b, r);
    }
    s.KeyCode = getkey::kRestoreMap;
    GetKey(lib);
    s.KeyCode = savedKeyCode;
    e.KeyText = savedKeyText;
  }
  // This comes after the windows were dealt with, so "@" clears the line like empty text but
  // leaves them open.
  if (s.MessageText == "@") s.MessageText.clear();

  // Blanks the text now on the message line.
  auto clearOld = [&](int& widthShown) {
    // When the new text starts further right than the old one, the blanks are widened by the
    // difference: old column 33 with width 10 and new column 40 give 17 blanks from column 33.
    if (st.textShown && s.MessageRow == st.textRow && s.MessageColumn > st.textCol)
      widthShown += s.MessageColumn - st.textCol;
    const int row = st.textShown ? st.textRow : s.MessageRow;
    const int col = st.textShown ? st.textCol : s.MessageColumn;
    screen.SetColor(fg, bg);
    screen.PrintAt(row, col, std::string(static_cast<std::size_t>(std::clamp(widthShown, 0, 80)), ' '));
    widthShown = 0;
    st.textShown = false;
  };
  // A negative width counts open windows, which the state keeps itself.
  int width = std::max<int>(s.MessageWidth, 0);
  if (width > 0 && !request) clearOld(width);
  s.MessageWidth = 0;
  if (request) {
    st.oneLineResult = false;
    ShowArchiveMessage(lib);
    if (s.MessageWidth < 0) st.openWindows = -s.MessageWidth;
    if (s.MessageWidth > 0) width = s.MessageWidth;
    // A one-line message of the archive replaces the text on the line as any
    // other text does, so that no tail of a longer one stays behind.
    if (st.oneLineResult && width > 0) clearOld(width);
  }

  if (!s.MessageText.empty() || s.StatusCode > status::kOk) {
    // Text without a status of its own gets one here: a leading '-' makes it a warning, anything
    // else an error.
    if (!s.MessageText.empty() && s.StatusCode < status::kWarningShown)
      s.StatusCode = s.MessageText[0] == '-' ? status::kWarningShown : status::kErrorShown;
    // A code that repeats the last one is silenced when it lies below the field's repeat level or
    // is of a kind not to be repeated.
    if (s.StatusCode == s.LastMessageCode &&
        (s.StatusCode < s.FieldRepeatLevel || status::IsRepeatSuppressed(s.StatusCode)))
      s.StatusCode = status::kOk;
    if (s.StatusCode < s.FieldLevel) s.StatusCode = status::kOk;
    // The code is stored after the two tests above, so a silenced message leaves kOk here.
    s.LastMessageCode = s.StatusCode;
    if (s.StatusCode > status::kOk) {
      std::string text = s.MessageText;
      if (status::IsFieldCondition(s.StatusCode) || s.StatusCode > status::kLastArchiveMessage) {
        const std::string fixed = FixedMessageText(s.StatusCode, s.MessageColumn);
        // An unavailable archive replaces any text; the other fixed texts step in only when the
        // caller gave none.
        if (s.StatusCode == status::kMessageArchiveUnavailable || (text.empty() && !fixed.empty())) text = fixed;
        if (s.StatusCode < s.FieldRepeatLevel && text.size() >= 2) text.replace(0, 2, "--");
      }
      if (!text.empty()) {
        const auto first = static_cast<unsigned char>(text[0]);
        // A leading 255 prints as a blank and sounds no tone, because the test below looks at the
        // original character. The '*' of the fixed texts lies in the range that does sound.
        if (first == 255) {
          text[0] = ' ';
        } else if (first >= ' ' && first <= '/') {
          MessageTone(lib.platform.tones());
        }
      }
      screen.SetColor(fg, bg);
      screen.PrintAt(s.MessageRow, s.MessageColumn, text);
      // The width counts what stands on the screen, so that clearing it
      // never runs past column 80.
      const int room = std::max(0, 81 - s.MessageColumn);
      width = std::min(static_cast<int>(text.size()), room);
      st.textShown = true;
      st.textRow = s.MessageRow;
      st.textCol = s.MessageColumn;
    }
  }

  s.MessageText.clear();
  e.KeyText = savedKeyText;
  // A key accepted in a window is the answer to the message and must reach the caller instead of
  // the old code.
  if (!st.acceptedKey) s.KeyCode = savedKeyCode;
  s.MessageWidth = ClampInt16(width);
  if (!keepColors) {
    e.MessageForeground = 0;
    e.MessageBackground = 0;
  }
  // With no text on the line the width reports the open windows, for example -2 for two of them.
  if (s.MessageWidth == 0) s.MessageWidth = ClampInt16(-st.openWindows);
  screen.SetColor(7, 0);
}

}  // namespace kevul
