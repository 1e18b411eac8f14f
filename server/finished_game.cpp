#include "server/finished_game.h"

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <stdexcept>

#include "playback/link.h"
#include "playback/session.h"
#include "playback/silent_window.h"

namespace gobix::scores {

namespace {

std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xf];
    }
    return hex;
}

// The inputs handled before `handled` ran out, as the script's own text: one canonical form of
// the game up to its end.
std::string digest_of(const playback::Script& script, std::size_t handled,
                      playback::Millis ended_at) {
    playback::Script played;
    played.inputs.assign(script.inputs.begin(),
                         script.inputs.begin() + static_cast<std::ptrdiff_t>(handled));
    played.end = ended_at;
    return sha256_hex(playback::script_text(played));
}

// Watches every handler: a game ends in the head's tick that takes its last life, which starts
// the next game at once with fresh lives and a score of 0.
class EndWatcher {
  public:
    void before(const Jeu& jeu) {
        vies_ = jeu.vies;
        score_ = jeu.score;
        niveau_ = jeu.niveau;
    }
    bool ended(const Jeu& jeu) const { return vies_ == 0 && jeu.vies > 0; }
    nombre score() const { return score_; }
    int niveau() const { return niveau_; }

  private:
    nombre vies_ = -1;  // none before the first handler: the load gives the first lives
    nombre score_ = 0;
    int niveau_ = 0;
};

}  // namespace

std::optional<FinishedGame> last_finished_game(const playback::Script& script,
                                               playback::SoundLengths& lengths) {
    playback::SilentWindow window;
    EndWatcher watcher;
    std::size_t handled = 0;
    std::optional<FinishedGame> last;
    playback::Session* running = nullptr;
    playback::Session session(window, lengths,
                              {.input =
                                   [&](const playback::Input& /*input*/) {
                                       ++handled;
                                       watcher.before(running->jeu());
                                   },
                               .tick = [&](Timer /*timer*/) { watcher.before(running->jeu()); },
                               .after_handler =
                                   [&] {
                                       if (watcher.ended(running->jeu())) {
                                           const playback::Millis now = running->clock().now();
                                           last =
                                               FinishedGame{watcher.score(), watcher.niveau(), now,
                                                            digest_of(script, handled, now)};
                                       }
                                       return playback::SessionHooks::Next::go_on;
                                   }});
    running = &session;
    window.attach(session);
    session.play(script);
    if (session.load()) {
        session.step(playback::kNever);
    }
    return last;
}

std::optional<FinishedGame> last_finished_game(std::string_view link,
                                               playback::SoundLengths& lengths) {
    return last_finished_game(playback::script_of_link(link), lengths);
}

}  // namespace gobix::scores
