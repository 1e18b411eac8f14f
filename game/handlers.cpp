/*
 * Routes a timer's tick to the handler that runs it, through a plain switch; a value outside the
 * five cases does nothing.
 */
#include "game/handlers.h"

namespace gobix {

void on_timer(Jeu& jeu, Timer timer) {
    switch (timer) {
        case Timer::Timer1:
            Timer1_Timer(jeu);
            break;
        case Timer::Timer2:
            Timer2_Timer(jeu);
            break;
        case Timer::Timer3:
            Timer3_Timer(jeu);
            break;
        case Timer::Timer4:
            Timer4_Timer(jeu);
            break;
        case Timer::Timer5:
            Timer5_Timer(jeu);
            break;
    }
}

}  // namespace gobix
