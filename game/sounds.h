// The game's sound files, which every sound command names below the current directory, as
// D + "\gobixone\" + file; the numbered sounds are jouer_son() (game/handlers.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gobix {

inline constexpr std::string_view kSoundFolder = "gobixone";

inline constexpr std::string_view kBloop = "bloop.wav";        // a dot eaten
inline constexpr std::string_view kShort34 = "short34.wav";    // a level starts or restarts
inline constexpr std::string_view kSilly = "silly.wav";        // caught
inline constexpr std::string_view kShort11 = "short11.wav";    // a level cleared
inline constexpr std::string_view kHalleluj = "Halleluj.wav";  // game over
inline constexpr std::string_view kExcelsor = "Excelsor.mid";  // the title window's march

// Every file the game plays, each once.
inline constexpr std::array<std::string_view, 6> kSoundFiles = {kBloop,   kShort34,  kSilly,
                                                                kShort11, kHalleluj, kExcelsor};

// The title music's commands, sent by the title window.
std::string title_music_command(std::string_view verb, std::string_view directory);

}  // namespace gobix
