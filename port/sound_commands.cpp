// The numbered sounds, as command texts for the multimedia command interpreter.
#include <string>

#include "port/window_port.h"

namespace gobix {

namespace {

// Joins the parts with nothing between them: `verbe` must end with its space and `fichier` start
// with its backslash. "play " and a directory C:\jeu give "play C:\jeu\gobixone\bloop.wav " for
// sound 2.
void envoyer(WindowPort& fenetre, std::string_view verbe, std::string_view fichier) {
    std::string text(verbe);
    text += fenetre.current_directory();
    text += fichier;
    fenetre.send_command(text);
}

}  // namespace

// Sound 1 is a plain beep and sends no command; a number outside 1 to 7 does nothing.
void jouer_son(WindowPort& fenetre, int n) {
    // The spacing of each file part is part of the command text and is kept exactly.
    switch (n) {
        case 1:
            fenetre.beep();
            break;
        case 2:
            envoyer(fenetre, "play ", "\\gobixone\\bloop.wav ");
            break;
        case 3:
            // The stops go before the play: a play with "wait" holds the game until its sound
            // ends, so stops sent after it would come too late.
            envoyer(fenetre, "stop ", "\\gobixone\\short34.wav");
            envoyer(fenetre, "stop ", "\\gobixone\\silly.wav ");
            envoyer(fenetre, "play ", "\\gobixone\\short11.wav wait");
            break;
        case 4:
            envoyer(fenetre, "play ", "\\gobixone\\short34.wav ");
            break;
        case 5:
            envoyer(fenetre, "stop ", "\\gobixone\\short34.wav");
            envoyer(fenetre, "play ", "\\gobixone\\silly.wav wait");
            break;
        case 6:
            envoyer(fenetre, "stop ", "\\gobixone\\short34.wav");
            envoyer(fenetre, "stop ", "\\gobixone\\silly.wav ");
            envoyer(fenetre, "stop ", "\\gobixone\\short11.wav ");
            envoyer(fenetre, "play ", "\\gobixone\\Halleluj.wav wait");
            break;
        case 7:
            // No "wait" here, so the game goes on while the music plays.
            envoyer(fenetre, "stop ", "\\gobixone\\Excelsor.mid ");
            envoyer(fenetre, "play ", "\\gobixone\\Excelsor.mid ");
            break;
        default:
            break;
    }
}

// Only builds the text and leaves the sending to the caller. The verb must bring its own trailing
// space, as in "play ".
std::string title_music_command(std::string_view verb, std::string_view directory) {
    std::string text(verb);
    text += directory;
    text += "\\gobixone\\Excelsor.mid ";
    return text;
}

}  // namespace gobix
