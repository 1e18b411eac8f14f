/*
 * Carries calls from the C++ side to the page: each function's body is JavaScript that forwards to
 * a method of `Module.page`, so that object must be in place before the first call. Text crosses
 * as the address of NUL-terminated UTF-8 and flags as ints, converted here.
 */
#include "web/page_calls.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, page_show_board, (const unsigned char* rgba, int x, int y, int w, int h), {
  Module.page.showBoard(rgba, x, y, w, h);
});
EM_JS(void, page_set_text, (int box, const char* text), {
  Module.page.setText(box, UTF8ToString(text));
});
EM_JS(void, page_enable, (int box), { Module.page.enable(box); });
// The one call with an answer: a page method that returned nothing would arrive as 0, which means
// success.
EM_JS(int, page_sound, (int verb, const char* name, int wait), {
  return Module.page.sound(verb, UTF8ToString(name), wait !== 0);
});
EM_JS(void, page_beep, (), { Module.page.beep(); });
EM_JS(void, page_game_over, (double score, double best, int player), {
  Module.page.gameOver(score, best, player !== 0);
});
EM_JS(void, page_next_game, (), { Module.page.nextGame(); });
EM_JS(void, page_stop_all, (), { Module.page.stopAll(); });
EM_JS(void, page_message_box, (const char* text, const char* title), {
  Module.page.messageBox(UTF8ToString(text), UTF8ToString(title));
});
EM_JS(void, page_show_screen, (int screen), { Module.page.showScreen(screen); });
EM_JS(void, page_move_face, (int x, int y), { Module.page.moveFace(x, y); });
EM_JS(void, page_end_run, (), { Module.page.endRun(); });
// UTF8ToString copies the text, so the caller's string may die once this returns.
EM_JS(void, page_replay_finished, (const char* state), {
  Module.page.replayFinished(UTF8ToString(state));
});
EM_JS(void, page_console, (const char* line), { Module.page.console(UTF8ToString(line)); });
EM_JS(void, page_show_pause, (int on), { Module.page.showPause(on !== 0); });
EM_JS(void, page_ask_leave, (int on), { Module.page.askLeave(on !== 0); });
EM_JS(void, page_toggle_sound, (), { Module.page.toggleSound(); });
EM_JS(void, page_score, (double score), { Module.page.score(score); });
// clang-format on
