// The numbered sounds, as command texts for the multimedia command interpreter.
#include "game/sounds.h"

#include "game/handlers.h"

namespace gobix {

namespace {

// verbe + D + "\gobixone\" + fichier + fin: the spacing after each file name is part of the
// command text and is kept exactly.
std::string commande(std::string_view verbe, std::string_view repertoire, std::string_view fichier,
                     std::string_view fin) {
    // The verb must end in its own space, as none is added: "play ", directory D, kBloop and " "
    // give "play D\gobixone\bloop.wav ".
    std::string text(verbe);
    text += repertoire;
    text += '\\';
    text += kSoundFolder;
    text += '\\';
    text += fichier;
    text += fin;
    return text;
}

// Asks for the current directory at each command, so a change of directory takes effect with the
// next sound.
void envoyer(WindowPort& fenetre, std::string_view verbe, std::string_view fichier,
             std::string_view fin) {
    fenetre.send_command(commande(verbe, fenetre.current_directory(), fichier, fin));
}

}  // namespace

void jouer_son(WindowPort& fenetre, int n) {
    switch (n) {
        case 1:
            fenetre.beep();
            break;
        case 2:
            envoyer(fenetre, "play ", kBloop, " ");
            break;
        case 3:
            // The level music and the capture sound are stopped first, and "wait" holds the game
            // until the tune ends, so that the music initialise_niveau starts next does not
            // overlap it.
            envoyer(fenetre, "stop ", kShort34, "");
            envoyer(fenetre, "stop ", kSilly, " ");
            envoyer(fenetre, "play ", kShort11, " wait");
            break;
        case 4:
            envoyer(fenetre, "play ", kShort34, " ");
            break;
        case 5:
            envoyer(fenetre, "stop ", kShort34, "");
            envoyer(fenetre, "play ", kSilly, " wait");
            break;
        case 6:
            envoyer(fenetre, "stop ", kShort34, "");
            envoyer(fenetre, "stop ", kSilly, " ");
            envoyer(fenetre, "stop ", kShort11, " ");
            envoyer(fenetre, "play ", kHalleluj, " wait");
            break;
        case 7:
            envoyer(fenetre, "stop ", kExcelsor, " ");
            envoyer(fenetre, "play ", kExcelsor, " ");
            break;
        default:
            break;
    }
}

// Shares commande() with the numbered sounds; with "play " as the verb, the text equals the one
// sound 7 sends for the same directory.
std::string title_music_command(std::string_view verb, std::string_view directory) {
    return commande(verb, directory, kExcelsor, " ");
}

}  // namespace gobix
