/*
 * Plays a whole script in one step call on a Session tied to a SilentWindow, then asks it for the
 * score.
 */
#include "playback/run_ahead.h"

#include "playback/session.h"
#include "playback/silent_window.h"

namespace gobix::playback {

nombre score_at_end(const Script& script, const SoundLengths& lengths) {
    SilentWindow window;
    Session session(window, lengths);
    window.attach(session);
    session.play(script);
    session.load();
    session.step(kNever);
    return session.score_at(script.end);
}

}  // namespace gobix::playback
