// The reader of shared games' links: no link crashes it, swells it or is read past its bounds,
// and a link it accepts holds a shareable script that comes back the same from its own link.
// The first byte says what the rest is, so that fuzzing reaches every layer: the link's text, a
// zlib stream behind "1." (the decompressor), or packed inputs compressed as the game would
// (the unpacking, behind a checksum that mutated text rarely passes).
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "pictures/deflate.h"
#include "playback/link.h"

namespace {

using gobix::fuzz::require;
namespace playback = gobix::playback;

std::string link_of_stream(std::string_view stream) {
    return "1." + playback::url_safe_base64(stream);
}

void check_accepted(const playback::Script& script) {
    require(playback::shareable(script), "an accepted link whose script is not shareable");
    std::string again;
    try {
        again = playback::link_fragment(script);
    } catch (const playback::LinkError&) {
        return;  // packed otherwise, the same script may not fit a link of this encoder's
    }
    const playback::Script back = playback::script_of_link(again);
    require(back.inputs == script.inputs && back.end == script.end,
            "a script that its own link does not give back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string link;
    switch (data[0] % 3) {
        case 0:
            link = rest;
            break;
        case 1:
            link = link_of_stream(rest);
            break;
        default:
            link = link_of_stream(gobix::pictures::zlib_compress(rest));
            break;
    }
    try {
        check_accepted(playback::script_of_link(link));
    } catch (const playback::LinkError& error) {
        require(std::string_view(error.what()).size() < 200, "a refusal that is not one line");
    }
    return 0;
}
