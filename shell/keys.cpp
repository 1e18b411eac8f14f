/*
 * Translates Qt's key numbers into Windows virtual-key codes. Letters and digits pass unchanged,
 * function keys are shifted as a block, and the others go through a table; a key outside these
 * gives 0, which is no key's code.
 */
#include "shell/keys.h"

#include <Qt>

namespace gobix {

int virtual_key_code(int qt_key) {
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) {
        return qt_key;  // capital ASCII, as the letters' own codes
    }
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
        return qt_key;
    }
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) {
        // Qt numbers the function keys in sequence, as the codes do: F5 is 4 past F1, so 112 + 4 =
        // 116.
        return 112 + (qt_key - Qt::Key_F1);
    }
    switch (qt_key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own; both share the Tab code.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        // Key_Enter is the keypad's.
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

}  // namespace gobix
