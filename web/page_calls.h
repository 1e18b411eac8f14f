// What the page's C++ asks of the page around it (web/page/gobix.js): each call is one line of
// JavaScript on the page's object `Module.page`.
#pragma once

extern "C" {

// The board: the part (x, y, w, h) of the surface's RGBA bytes at `rgba` (640 pixels a row)
// changed since the page last showed it.
void page_show_board(const unsigned char* rgba, int x, int y, int w, int h);
// Score box 1 (Text1) or 3 (Text3).
void page_set_text(int box, const char* text);
void page_enable(int box);
// One sound command: verb 0 play, 1 stop; the file's name; whether the game waits for its end.
// Returns 0 when the page could start (or stop) it.
int page_sound(int verb, const char* name, int wait);
void page_beep();
// The game is over: its final score and the best score of the earlier games of this run, and
// whether the player played it (1) or a demo (0); the game-over tune holds the game until the
// next one starts.
void page_game_over(double score, double best, int player);
void page_next_game();
void page_stop_all();
void page_message_box(const char* text, const char* title);
// Which screen shows: 0 the title, 1 the game.
void page_show_screen(int screen);
// The title's face, its left edge at x design pixels and its top at y.
void page_move_face(int x, int y);
// The game window closed by Escape: the page starts afresh.
void page_end_run();
// A replay script has played to its end; `state` is its last state line.
void page_replay_finished(const char* state);
void page_console(const char* line);
// The player paused the game (1) or plays on (0): the sign "PAUSE" over the board, or none.
void page_show_pause(int on);
// Escape asks whether to leave the game (1); the question is gone (0).
void page_ask_leave(int on);
// M: every sound muted, or heard again.
void page_toggle_sound();
// The score of a game the player steers, each time it grows.
void page_score(double score);
}
