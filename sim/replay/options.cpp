/*
 * Turns the command's arguments into Options, or throws UsageError with the message to show. One
 * pass over the arguments fills in the options in whatever order they come, and the checks after
 * it reject combinations that contradict each other or name no game. The seed and the end time
 * stay optional until then, because a plain 0 could not be told from an option that was not given.
 */
#include "sim/replay/options.h"

#include <algorithm>
#include <charconv>

#include "playback/quoted.h"

namespace gobix::replay {

namespace {

// The whole text must be the number: "12x", "", " 5" and a value too large for Number are all
// refused. A minus sign fails the parse for an unsigned type, and the test below zero catches it
// for a signed one.
template <typename Number>
Number number_of(const std::string& option, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        throw UsageError(option + " expects a whole number, not " + playback::quoted(text));
    }
    return value;
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
    // Asked for help, the command runs nothing, whatever else it was given.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        Options help;
        help.help = true;
        return help;
    }
    Options options;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> player;  // the option that gave the seed
    std::optional<playback::Millis> until;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option's value: the next argument, unless that is an option itself.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                throw UsageError(arg + " needs a value");
            }
            // Moving the loop's own index keeps the value from being read again as a script: in
            // "--until 500 --state", i goes from 0 to 1 here and the loop goes on at 2.
            return args[++i];
        };
        if (arg == "--random" || arg == "--bot") {
            // A second seed is refused even from the same option, as in "--bot 1 --bot 2".
            if (player) {
                throw UsageError(*player + " or " + arg + ", not both");
            }
            player = arg;
            options.bot = arg == "--bot";
            seed = number_of<std::uint64_t>(arg, value());
        } else if (arg == "--until") {
            until = number_of<playback::Millis>(arg, value());
            if (*until > playback::kLatestTime) {
                throw UsageError("--until: " + std::to_string(*until) + " is beyond the latest, " +
                                 std::to_string(playback::kLatestTime) + " ms (100 days)");
            }
        } else if (arg == "--only") {
            const std::string& list = value();
            const auto kinds = EventKinds::parse(list);
            if (!kinds) {
                throw UsageError("--only: unknown event kind in " + playback::quoted(list));
            }
            // A repeated --only replaces the earlier list and does not add to it.
            options.shown = *kinds;
        } else if (arg == "--state") {
            options.state = true;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--paint") {
            options.paint = true;
        } else if (arg == "--png") {
            options.png = value();
        } else if (arg == "--link") {
            if (options.link) {
                throw UsageError("one link only");
            }
            options.link = value();
        } else if (arg == "--sounds") {
            options.sounds = value();
        } else if (arg == "--link-out") {
            options.link_out = value();
        } else if (arg == "--expect-score") {
            options.expect_score = number_of<std::int64_t>(arg, value());
        } else if (arg.starts_with("--")) {
            throw UsageError("unknown option " + playback::quoted(arg));
        } else if (options.script) {
            throw UsageError("one script only");
        } else {
            options.script = arg;
        }
    }
    if (options.script && options.link) {
        throw UsageError("a script or --link, not both");
    }
    // The message names the option that clashes: the one that gave the seed, or else --until,
    // which must then be the one present.
    if (options.link && (seed || until)) {
        throw UsageError("--link or " + player.value_or("--until") + ", not both");
    }
    if (options.script && (seed || until)) {
        throw UsageError("a script or " + player.value_or("--until") + ", not both");
    }
    // Without a script or link, made-up play needs both halves: "--random 7" alone stops here, and
    // so does "--until 500" alone.
    if (!options.script && !options.link && !(seed && until)) {
        throw UsageError("give a script, a --link, or --random or --bot SEED with --until MS");
    }
    // Both are 0 for a script or a link, since the checks above let neither option through with
    // them.
    options.seed = seed.value_or(0);
    options.until = until.value_or(0);
    return options;
}

}  // namespace gobix::replay
