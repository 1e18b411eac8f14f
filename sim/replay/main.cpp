// gobix-replay: the game's rules on a virtual clock, without a display or a sound card.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "files/regular_file.h"
#include "pictures/png.h"
#include "playback/link.h"
#include "playback/quoted.h"
#include "playback/sound_length.h"
#include "sim/replay/bot.h"
#include "sim/replay/options.h"
#include "sim/replay/random_input.h"
#include "sim/replay/replay.h"
#include "sim/replay/surface.h"
#include "sim/replay/whole_file.h"

namespace {

using namespace gobix::replay;
namespace playback = gobix::playback;

// The exit statuses: 1 when the run fails or ends on another score than expected, 2 when the
// arguments or an input are refused or the game is too long to share, 3 when the run's outcome is
// a violation.
constexpr int kExitFailure = 1;
constexpr int kExitRefused = 2;
constexpr int kExitViolation = 3;

// A shared game: --link's text names a file that holds the link, or else is the link itself.
playback::Script script_of_link(const std::string& text) {
    // The error code keeps a failing lookup from throwing: a link too long to be a file name
    // leaves the status unknown, which does not count as existing, so the text is read as the link
    // itself.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(text, error);
    if (!std::filesystem::exists(status)) {
        return playback::script_of_link(text);
    }
    // Looked at before it is opened: node's file system would wait on a pipe's writer.
    if (!std::filesystem::is_regular_file(status)) {
        throw playback::LinkError(playback::LinkFault::not_a_link, text + " is not a regular file");
    }
    // The read is bounded by the longest link allowed, so a huge file named by mistake is refused
    // rather than loaded whole.
    const gobix::RegularFile file = gobix::read_regular_file(text, playback::kLongestLink);
    if (file.too_long) {
        throw playback::LinkError(playback::LinkFault::too_long,
                                  "cannot read " + text + ": it is longer than " +
                                      std::to_string(playback::kLongestLink) + " bytes");
    }
    if (!file.error.empty()) {
        throw playback::LinkError(playback::LinkFault::not_a_link, file.error);
    }
    // The view points into `file`, which lives until the call returns.
    return playback::script_of_link(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

playback::Script script_of(const Options& options) {
    if (options.link) {
        return script_of_link(*options.link);
    }
    if (!options.script) {
        return playback::Script{{}, options.until};  // the presses come from a made-up player
    }
    // A directory opens as a stream that reads as empty: it would pass for an empty script.
    std::error_code error;
    // A failed check counts as no directory here; the open below then reports a path that cannot
    // be read.
    if (std::filesystem::is_directory(*options.script, error)) {
        throw UsageError("cannot read " + *options.script + ": it is a directory");
    }
    std::ifstream in(*options.script, std::ios::binary);
    if (!in) {
        throw UsageError("cannot read " + *options.script);
    }
    // Turned into a UsageError so that the message names the file; main then prints the usage
    // after it and exits with 2.
    try {
        return playback::parse_script(in);
    } catch (const playback::ScriptUnreadable& error) {
        throw UsageError("cannot read " + *options.script + ": " + error.what());
    }
}

// Carries out one run: the settings and outputs are set up first, the game runs to its end, and
// the picture and link are written before the exit status is chosen. A run that ends in a
// violation therefore still leaves both files behind.
int replay(const Options& options) {
    Settings settings;
    settings.shown = options.shown;
    settings.check = options.check;
    settings.state = options.state;
    settings.record = options.link_out.has_value();
    if (options.sounds) {
        // Another game than the one built, so it is said: its verdicts hold for these sounds.
        settings.lengths = playback::read_sound_lengths(*options.sounds);
        // Said on standard error, since standard output carries the trace.
        std::cerr << "gobix-replay: the blocking sounds wait as long as the files in "
                  << playback::quoted(*options.sounds) << " play, not as long as the game's own\n";
    }
    // Declared before `game`, so that it is destroyed after it: the paint hook holds a reference
    // to this pointer. It stays null when nothing needs painting.
    std::unique_ptr<Surface> surface;
    if (options.paints()) {
        surface = std::make_unique<Surface>();
        settings.paint = [&surface](gobix::Picture p, int x, int y) { surface->paint(p, x, y); };
    }
    const std::string trace = "the trace to standard output";
    playback::JsonLines out(playback::to_stream(stdout, trace));
    std::unique_ptr<InputSource> player;
    if (options.bot) {
        player = std::make_unique<Bot>(options.seed);
    } else if (!options.script) {
        player = std::make_unique<RandomKeys>(options.seed, options.until);
    }
    // `settings` and `player` are moved from here and must not be used afterwards. A script or
    // link that cannot be read throws from script_of, before any of the game has run.
    Replay game(script_of(options), std::move(settings), out, std::move(player));
    const Outcome outcome = game.run();
    playback::flush_stream(stdout, trace);
    if (options.png) {
        write_whole_file(gobix::pictures::encode_png(surface->image()), *options.png);
    }
    if (options.link_out) {
        // Nothing comes back when the game has more inputs than a link may hold. The picture, if
        // asked for, has been written by then.
        const std::optional<playback::Script> played = game.played();
        if (!played) {
            throw playback::LinkError(playback::LinkFault::too_long,
                                      "the game is too long to share: it has more than " +
                                          std::to_string(playback::kMostSharedInputs) + " inputs");
        }
        write_whole_file(playback::link_fragment(*played) + "\n", *options.link_out);
    }
    // Checked before the score, so a violation is not hidden behind a wrong score: a run with both
    // exits with 3, not 1.
    if (outcome == Outcome::violation) {
        return kExitViolation;
    }
    // With 500 expected and a game ending on 480, both numbers are printed and the status is 1;
    // without an expected score, any end score passes.
    if (options.expect_score && game.end_score() != *options.expect_score) {
        std::cerr << "gobix-replay: the game ends on a score of " << game.end_score() << ", not "
                  << *options.expect_score << "\n";
        return kExitFailure;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // Past the file-size limit a write fails and says so, as on a full disk, rather than the
    // signal ending the runner without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The handlers are tried in order, so the one for std::exception has to stay last: placed
    // first, it would take every error derived from it and lose the prefixes and the status 2.
    try {
        const Options options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
        // Usage that was asked for goes to standard output with status 0; after a UsageError it
        // goes to standard error with status 2.
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        return replay(options);
    } catch (const UsageError& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n" << kUsage;
        return kExitRefused;
    } catch (const playback::LinkError& error) {
        std::cerr << "gobix-replay: link: " << error.what() << "\n";
        return kExitRefused;
    } catch (const playback::SoundFolderError& error) {
        std::cerr << "gobix-replay: --sounds: " << error.what() << "\n";
        return kExitRefused;
    } catch (const playback::ScriptError& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitRefused;
    } catch (const playback::WriteError& error) {
        // A failed write is no fault of the input, so it exits with 1 where the errors above exit
        // with 2.
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitFailure;
    } catch (const std::exception& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitFailure;
    }
}
