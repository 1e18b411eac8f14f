/*
 * Reads a script from a stream and writes one back as text. parse_script cuts the stream into
 * lines and hands each to a LineReader, which checks it against the lines before it and builds up
 * the Script. The first line that breaks a rule ends the reading with an exception, so no partial
 * script is returned. script_text writes the same line format.
 */
#include "playback/script.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "playback/quoted.h"

namespace gobix::playback {

namespace {

// The words are views into `line` and last only as long as its text. '\r' counts as a blank, so
// lines ending in CR LF read the same.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The whole word must be digits: "12x" stops from_chars early, a number too large for 64 bits
// reports an error, and a negative one is refused by its sign.
std::optional<std::int64_t> whole_number(std::string_view word) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Carries what one line must know of the earlier ones, so lines have to be read in order.
struct LineReader {
    Script script;
    std::optional<Millis> previous;
    bool ended = false;

    void read(std::int64_t number, std::string_view line) {
        // Without a '#', find gives npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = words_of(line);
        if (words.empty()) {
            return;
        }
        // Comes after the test for an empty line, so blanks and comments may still follow the end
        // line.
        if (ended) {
            throw ScriptError(number, "nothing may follow the end line");
        }
        const std::optional<Millis> t = whole_number(words[0]);
        if (!t) {
            throw ScriptError(number, "expected a time in milliseconds, found " + quoted(words[0]));
        }
        if (*t > kLatestTime) {
            throw ScriptError(number, "time " + std::to_string(*t) + " is beyond the latest, " +
                                          std::to_string(kLatestTime) + " ms (100 days)");
        }
        // Equal times pass: several inputs may share a millisecond and keep the order of their
        // lines.
        if (previous && *t < *previous) {
            throw ScriptError(number, "time " + std::to_string(*t) + " goes back before " +
                                          std::to_string(*previous));
        }
        previous = t;
        if (words.size() < 2) {
            throw ScriptError(number, "expected key, click or end after the time");
        }
        const std::string_view what = words[1];
        if (what == "end") {
            expect_count(number, words, 2);
            script.end = *t;
            ended = true;
        } else if (what == "key") {
            expect_count(number, words, 3);
            const std::optional<std::int64_t> code = whole_number(words[2]);
            if (!code || *code > 255) {
                throw ScriptError(number,
                                  "expected a key code from 0 to 255, found " + quoted(words[2]));
            }
            add({*t, Input::Kind::key, static_cast<int>(*code)});
        } else if (what == "click") {
            expect_count(number, words, 3);
            if (words[2] != "Command1") {
                throw ScriptError(number, "no button named " + quoted(words[2]));
            }
            add({*t, Input::Kind::click, 0});
        } else {
            throw ScriptError(number, "unknown input " + quoted(what));
        }
    }

    static void expect_count(std::int64_t number, const std::vector<std::string_view>& words,
                             std::size_t count) {
        if (words.size() != count) {
            throw ScriptError(number, words.size() < count ? "too few words" : "too many words");
        }
    }

    // The end moves along with each input, which gives a script without an end line its end time;
    // an end line then overwrites it.
    void add(Input input) {
        script.inputs.push_back(input);
        script.end = input.t;
    }
};

}  // namespace

// Reads in chunks of 65,536 bytes. `pending` joins the pieces of a line that a chunk boundary
// splits.
Script parse_script(std::istream& in, std::size_t longest) {
    LineReader reader;
    std::int64_t number = 1;
    std::string pending;  // the line read so far
    std::array<char, 1 << 16> chunk{};
    std::size_t total = 0;
    // The last, shorter chunk makes read() fail but still leaves its count in gcount(), so it must
    // be handled before the loop ends.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        total += got;
        // Tested before the chunk is used, so `pending` cannot outgrow `longest` even when no
        // newline ever comes.
        if (total > longest) {
            throw ScriptUnreadable("it is longer than " + std::to_string(longest) + " bytes");
        }
        std::string_view rest(chunk.data(), got);
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
            pending += rest.substr(0, end);
            reader.read(number++, pending);
            pending.clear();
            rest.remove_prefix(end + 1);
        }
        pending += rest;
    }
    // The loop also stops at a normal end of the stream; bad() tells a failed read from that.
    if (in.bad()) {
        throw ScriptUnreadable("a read failed after " + std::to_string(total) + " bytes");
    }
    // The last line may lack its newline.
    if (!pending.empty()) {
        reader.read(number, pending);
    }
    return reader.script;
}

// The end line is written even when it equals the last input's time. An input's shift state is
// left out, as the format has no place for it.
std::string script_text(const Script& script) {
    std::string text;
    for (const Input& input : script.inputs) {
        text += std::to_string(input.t);
        text += input.kind == Input::Kind::click ? " click Command1\n"
                                                 : " key " + std::to_string(input.code) + "\n";
    }
    text += std::to_string(script.end) + " end\n";
    return text;
}

}  // namespace gobix::playback
