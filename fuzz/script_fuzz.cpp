// The replay script reader: no script crashes it, a refused one names a line it has, and an
// accepted one holds inputs in time order, none past the latest time or the end, with key codes
// of a byte.
#include <algorithm>
#include <sstream>
#include <string>

#include "fuzz/fuzz_target.h"
#include "playback/script.h"

using gobix::fuzz::require;
using gobix::playback::Input;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    gobix::playback::Script script;
    try {
        script = gobix::playback::parse_script(in);
    } catch (const gobix::playback::ScriptError& e) {
        const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
        require(e.line() >= 1 && e.line() <= lines, "an error on a line the script does not have");
        return 0;
    }
    gobix::playback::Millis previous = 0;
    for (const Input& input : script.inputs) {
        require(input.t >= previous, "inputs out of time order");
        require(input.kind == Input::Kind::click || (input.code >= 0 && input.code <= 255),
                "a key code outside 0 to 255");
        previous = input.t;
    }
    require(script.end >= previous && script.end <= gobix::playback::kLatestTime,
            "an end before the last input or past the latest time");
    return 0;
}
