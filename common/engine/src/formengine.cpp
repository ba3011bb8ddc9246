// The form engine's context services.
#include "common/engine/formengine.h"

#include "common/engine/mapitem.h"
#include "common/frame/library.h"
#include "common/screen/message.h"

namespace kevul {

// ended is never reset here, so after one routine ends the program each later call through this
// overload gives false without running anything.
bool CallRoutine(FormEngine& engine) {
  if (engine.ended) return false;
  if (!CallRoutine(engine.lib, engine.routines, engine.state, engine.text)) engine.ended = true;
  return !engine.ended;
}

// The callback hands no result to the parser; a routine that ended the program shows only in
// ended, read afterwards.
bool ParseMapItem(FormEngine& engine) {
  // Once the program is ended no further routine runs.
  ParseMapItem(engine.state, engine.text, [&engine](FormState&, FormText&) { CallRoutine(engine); });
  return !engine.ended;
}

void StopWithMessage(FormEngine& engine, int fromRow, int toRow, std::string text) {
  constexpr int kRowsForeground = 14, kRowsBackground = 0;  // yellow on black
  constexpr std::int16_t kMessageForeground = 31;           // bright white, blinking
  TextScreen& screen = engine.lib.platform.screen;
  screen.SetColor(kRowsForeground, kRowsBackground);
  for (int row = fromRow; row <= toRow; ++row) screen.PrintAt(row, 1, std::string(TextScreen::kCols, ' '));
  engine.lib.editor.MessageForeground = kMessageForeground;
  engine.lib.shared.MessageText = std::move(text);
  ShowMessage(engine.lib);
  // Set after the message is shown; from here on CallRoutine runs nothing and ParseMapItem gives
  // false.
  engine.ended = true;
}

}  // namespace kevul
