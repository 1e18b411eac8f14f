/*
 * Reads the arguments once from left to right into an Options that starts from its defaults, and
 * throws UsageError at the first fault. Apart from --help, each option takes the argument after it
 * as its value, and a repeated option keeps the last one. What is required is checked after the
 * loop, because options may come in any order; --help returns before that check.
 */
#include "server/options.h"

#include <charconv>

namespace gobix::scores {

namespace {

// The whole text must be the number: "80x" stops the parse at the x and is refused, as are an
// empty text and a value too large for Number.
template <typename Number>
Number number_of(const std::string& option, const std::string& text, Number least, Number most) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) {
        throw UsageError(option + " takes a number from " + std::to_string(least) + " to " +
                         std::to_string(most) + ", not \"" + text + "\"");
    }
    return value;
}

void read_listen(Options& options, const std::string& text) {
    // The last colon splits host from port, so "[::1]:8080" gives "[::1]" and 8080; the brackets
    // then come off to leave "::1".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw UsageError("--listen takes HOST:PORT, not \"" + text + "\"");
    }
    options.host = text.substr(0, colon);
    if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']') {
        options.host = options.host.substr(1, options.host.size() - 2);
    }
    options.port = number_of("--listen's port", text.substr(colon + 1), 0, 65535);
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options options;
    bool listen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            options.help = true;
            return options;
        }
        // Only the first argument can be this command; later on, the word is treated as an option
        // and refused.
        if (arg == "remove" && i == 0) {
            if (args.size() < 2) {
                throw UsageError("remove takes the entry's id");
            }
            options.remove = number_of<std::int64_t>("remove", args[++i], 1, INT64_MAX);
            continue;
        }
        if (i + 1 >= args.size()) {
            throw UsageError("unknown option or missing value: " + arg);
        }
        const std::string& value = args[++i];
        if (arg == "--listen") {
            read_listen(options, value);
            listen = true;
        } else if (arg == "--data") {
            options.data = value;
        } else if (arg == "--site") {
            options.site = value;
        } else if (arg == "--database") {
            options.database = value;
        } else if (arg == "--entries-per-minute") {
            // The bounds are ints, so a fraction such as "2.5" is refused although the field is a
            // double.
            options.entries_per_minute = number_of("--entries-per-minute", value, 0, 1'000'000);
        } else if (arg == "--threads") {
            options.threads = number_of("--threads", value, 1, 1024);
        } else if (arg == "--request-deadline-ms") {
            options.request_deadline_ms = number_of("--request-deadline-ms", value, 100, 600'000);
        } else if (arg == "--replays") {
            options.replays = number_of("--replays", value, 1, 1024);
        } else {
            throw UsageError("unknown option: " + arg);
        }
    }
    if (options.data.empty() && !options.database) {
        throw UsageError("--data DIR or --database URL is needed");
    }
    if (!options.remove && !listen) {
        throw UsageError("--listen HOST:PORT is needed");
    }
    return options;
}

}  // namespace gobix::scores
