// What the page's game window does with the player's keys before its game sees them: P, Pause
// and M as on the desktop (frontend/window_keys.h), and Escape, which no longer ends the run at
// once: it pauses and asks whether to leave; Escape again (or "Oui") leaves as the rules' Escape
// does, any other key (or "Non") plays on.
#pragma once

#include "web/game_screen.h"

namespace gobix::web {

class WindowControls {
  public:
    // A key pressed at real time `now`, `game` the game window or none (the title screen).
    // Returns whether the key went to the game, and so goes on to the control with the focus.
    bool key(GameScreen* game, double now, int code, int shift, bool auto_repeat);
    // Pauses or plays on without a key: the sign or a button tapped. The player's own pause.
    void set_paused(GameScreen& game, double now, bool paused);
    // The window lost the focus (`away`) or has it again. As on the desktop, the game stands
    // still while another window has the focus and plays on when it comes back, unless the
    // player paused it or Escape's question is waiting for an answer.
    void set_away(GameScreen& game, double now, bool away);
    // The answer to the question Escape asked.
    void answer(GameScreen& game, double now, bool leave);
    // A fresh game window: playing, nothing asked.
    void reset() {
        asking_ = false;
        paused_while_away_ = false;
    }
    bool asking() const { return asking_; }

  private:
    void ask(GameScreen& game, double now, bool asking);

    void pause(GameScreen& game, double now, bool paused);

    bool asking_ = false;
    bool paused_while_away_ = false;  // the pause began when the focus went, not with the player
};

}  // namespace gobix::web
