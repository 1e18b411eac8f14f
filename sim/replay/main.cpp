// gobix-replay: the game's rules on a virtual clock, without a display or a sound card.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "pictures/png.h"
#include "sim/replay/bot.h"
#include "sim/replay/options.h"
#include "sim/replay/random_input.h"
#include "sim/replay/replay.h"
#include "sim/replay/surface.h"

namespace {

using namespace gobix::replay;
namespace playback = gobix::playback;

constexpr int kExitFailure = 1;
constexpr int kExitRefused = 2;
constexpr int kExitViolation = 3;

playback::Script script_of(const Options& options) {
    if (!options.script) {
        return playback::Script{{}, options.until};  // the presses come from a made-up player
    }
    // A directory opens as a stream that reads as empty: it would pass for an empty script.
    std::error_code error;
    if (std::filesystem::is_directory(*options.script, error)) {
        throw UsageError("cannot read " + *options.script + ": it is a directory");
    }
    std::ifstream in(*options.script, std::ios::binary);
    if (!in) {
        throw UsageError("cannot read " + *options.script);
    }
    try {
        return playback::parse_script(in);
    } catch (const playback::ScriptUnreadable& error) {
        throw UsageError("cannot read " + *options.script + ": " + error.what());
    }
}

// The picture as a PNG file; throws WriteError when any of it cannot be written.
void write_png(const gobix::pictures::Image& image, const std::string& path) {
    const std::string png = gobix::pictures::encode_png(image);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw playback::WriteError("cannot write " + path + ": " + std::strerror(errno));
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int write_errno = errno;
    if (std::fclose(file) != 0 || !written) {
        throw playback::WriteError("cannot write " + path + ": " +
                                   std::strerror(written ? errno : write_errno));
    }
}

int replay(const Options& options) {
    Settings settings;
    settings.shown = options.shown;
    settings.check = options.check;
    settings.state = options.state;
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
    Replay game(script_of(options), std::move(settings), out, std::move(player));
    const Outcome outcome = game.run();
    playback::flush_stream(stdout, trace);
    if (options.png) {
        write_png(surface->image(), *options.png);
    }
    return outcome == Outcome::violation ? kExitViolation : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        return replay(options);
    } catch (const UsageError& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n" << kUsage;
        return kExitRefused;
    } catch (const playback::ScriptError& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitRefused;
    } catch (const playback::WriteError& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitFailure;
    } catch (const std::exception& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitFailure;
    }
}
