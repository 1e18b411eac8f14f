// built_in_lengths_check FOLDER [--wav-only]: the lengths built into the game are those of the
// sound files the build rendered into FOLDER, each of the game's files (--wav-only: its WAV files,
// the ones a page takes as they are). On a difference it prints the lengths the files have, to be
// copied into playback/built_in_sound_lengths.cpp after a deliberate change to a sound.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "game/sounds.h"
#include "playback/sound_length.h"

int main(int argc, char** argv) {
    const std::string_view usage = "usage: built_in_lengths_check FOLDER [--wav-only]\n";
    if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "--wav-only")) {
        std::cerr << usage;
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool wav_only = argc == 3;
    const gobix::playback::SoundLengths built_in = gobix::playback::built_in_sound_lengths();
    int differences = 0;
    int checked = 0;
    for (const std::string_view name : gobix::kSoundFiles) {
        if (wav_only && !name.ends_with(".wav")) {
            continue;
        }
        const std::filesystem::path file = folder / name;
        const gobix::playback::Millis built = built_in.of(name);
        if (!std::filesystem::is_regular_file(file)) {
            std::cout << "FAIL: " << file.string() << " is missing\n";
            ++differences;
            continue;
        }
        const gobix::playback::Millis rendered = gobix::playback::waited_length(file);
        ++checked;
        if (rendered != built) {
            std::cout << "FAIL: " << name << ": built in " << built << " ms, the file " << rendered
                      << " ms\n";
            ++differences;
        }
    }
    if (built_in.table().size() != gobix::kSoundFiles.size()) {
        std::cout << "FAIL: the table holds " << built_in.table().size() << " files, the game "
                  << gobix::kSoundFiles.size() << "\n";
        ++differences;
    }
    if (differences > 0) {
        return EXIT_FAILURE;
    }
    std::cout << checked << " files in " << folder.string() << " wait as long as built in\n";
    return EXIT_SUCCESS;
}
