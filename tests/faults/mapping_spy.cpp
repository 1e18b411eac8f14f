// Loaded into the real game (LD_PRELOAD) by the gamepad mappings test: appends every mapping text
// the game hands to SDL to the file GOBIX_MAPPING_SPY names, then hands it on to SDL.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int SDL_GameControllerAddMappingsFromRW(SDL_RWops* rw, int freerw) {
    using Real = int (*)(SDL_RWops*, int);
    static const auto real =
        reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "SDL_GameControllerAddMappingsFromRW"));
    const Sint64 size = SDL_RWsize(rw);
    if (const char* spy = std::getenv("GOBIX_MAPPING_SPY"); spy != nullptr && size > 0) {
        std::string text(static_cast<std::size_t>(size), '\0');
        const std::size_t got = SDL_RWread(rw, text.data(), 1, text.size());
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        if (std::FILE* out = std::fopen(spy, "ab")) {
            std::fwrite(text.data(), 1, got, out);
            std::fclose(out);
        }
    }
    return real(rw, freerw);
}
