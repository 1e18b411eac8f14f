#include "shell/font_check.h"

#include <QFontMetrics>
#include <QString>

#include "shell/widgets.h"

namespace gobix {

std::optional<std::string> font_problem() {
    // The letters of the windows' own texts, the digits of the scores and an accented letter.
    const QString letters = QStringLiteral("GOBIXSCREPAUHighKC 0123456789:!é");
    const QFontMetrics metrics(font_sans(12, false));
    for (const QChar letter : letters) {
        if (!metrics.inFont(letter)) {
            return "no usable font: the texts show as empty boxes (fontconfig finds no font with "
                   "the game's letters)";
        }
    }
    return std::nullopt;
}

}  // namespace gobix
