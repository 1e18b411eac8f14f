/*
 * Builds the credits text and passes it to the window's message box along with the button code,
 * title and help topic.
 */
#include "game/about.h"

namespace gobix {

std::string texte_a_propos() {
    return "         Programmé par :\r\n"
           "        ÉQUIPE Gobix\r\n"
           " Kilto-Club - Octobre 1996 - ";
}

void Command1_Click(WindowPort& fenetre) {
    fenetre.message_box(texte_a_propos(), kBoutonOkEtInformation, std::string(kTitreAPropos),
                        std::string(kFichierAide), kRubriqueAide);
}

}  // namespace gobix
