// gobix-replay: the game's rules on a virtual clock, without a display or a sound card.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>

#include "sim/replay/options.h"
#include "sim/replay/random_input.h"
#include "sim/replay/replay.h"
#include "sim/replay/surface.h"

namespace {

using namespace gobix::replay;

constexpr int kExitFailure = 1;
constexpr int kExitRefused = 2;
constexpr int kExitViolation = 3;

Script script_of(const Options& options) {
    if (options.bot) {
        return Script{{}, options.until};
    }
    if (!options.script) {
        return random_script(options.seed, options.until);
    }
    std::ifstream in(*options.script);
    if (!in) {
        throw UsageError("cannot read " + *options.script);
    }
    return parse_script(in);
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
    JsonLines out(to_stream(stdout));
    std::optional<Bot> bot;
    if (options.bot) {
        bot.emplace(options.seed);
    }
    Replay game(script_of(options), std::move(settings), out, std::move(bot));
    const Outcome outcome = game.run();
    if (options.png && !surface->image().save(QString::fromStdString(*options.png), "PNG")) {
        std::cerr << "gobix-replay: cannot write " << *options.png << "\n";
        return kExitFailure;
    }
    return outcome == Outcome::violation ? kExitViolation : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
        return replay(options);
    } catch (const UsageError& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n" << kUsage;
        return kExitRefused;
    } catch (const ScriptError& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitRefused;
    } catch (const std::exception& error) {
        std::cerr << "gobix-replay: " << error.what() << "\n";
        return kExitFailure;
    }
}
