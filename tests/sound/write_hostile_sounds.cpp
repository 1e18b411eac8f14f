// write_hostile_sounds DIR: writes every file of the hostile table as DIR/<name>.wav, and
// DIR/lengths.txt with one "<name> <milliseconds>" line each (-1 for a file to be refused).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/sound/hostile_sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_sounds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::ofstream lengths(dir / "lengths.txt");
    for (const auto& table : {gobix::test::refused_sounds(), gobix::test::accepted_edges(),
                              gobix::test::overlong_sounds(), gobix::test::busy_tunes()}) {
        for (const gobix::test::SoundCase& sound : table) {
            gobix::test::write_file(dir / (sound.name + ".wav"), sound.bytes);
            lengths << sound.name << ' ' << sound.milliseconds << '\n';
        }
    }
    return lengths ? 0 : 1;
}
