// The window port: the few operations through which the game's rules reach their window.
//
// The rules (game/, player/, heads/) include this header and nothing of Qt or SDL. Each front end
// implements it in its own folder: the Qt game window (shell/form1.h), the recording window of
// the headless runner (sim/recording_window.h) and the page's game screen (web/game_screen.h).
// Positions are in pixels of the game window's drawing area: tiles are 32 pixels square and an
// actor glides in sub-steps of 8 pixels.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gobix {

// The eleven tile pictures held by the game window's hidden image controls.
enum class Picture {
    Image_Mur,
    Image_sol,
    Image_gomme_bleue,
    image_gobix,
    Image_tete1,
    Image_tete2,
    Image_tete3,
    Image_bonus1,
    Image_bonus2,
    Image_bonus3,
    Image_bonus4,
};
inline constexpr int kPictureCount = 11;

inline constexpr std::array<std::string_view, kPictureCount> kPictureNames = {
    "Image_Mur",    "Image_sol",    "Image_gomme_bleue", "image_gobix",
    "Image_tete1",  "Image_tete2",  "Image_tete3",       "Image_bonus1",
    "Image_bonus2", "Image_bonus3", "Image_bonus4",
};
inline std::string_view name_of(Picture p) {
    return kPictureNames[static_cast<int>(p)];
}

enum class TextBox { Text1, Text3 };
inline std::string_view name_of(TextBox b) {
    return b == TextBox::Text1 ? "Text1" : "Text3";
}

enum class Timer { Timer1, Timer2, Timer3, Timer4, Timer5 };
inline constexpr int kTimerCount = 5;
inline std::string_view name_of(Timer t) {
    constexpr std::array<std::string_view, kTimerCount> names = {"Timer1", "Timer2", "Timer3",
                                                                 "Timer4", "Timer5"};
    return names[static_cast<int>(t)];
}

// The intervals, in milliseconds, that the game window's five timers are created with.
inline constexpr std::array<int, kTimerCount> kDesignIntervals = {100, 250, 200, 200, 5000};

// Width and height of every tile picture, in pixels.
inline constexpr int kTile = 32;
// One sub-step of a glide, in pixels; four make a cell.
inline constexpr int kSubStep = 8;

class WindowPort {
  public:
    virtual ~WindowPort() = default;

    // Paints picture p with its top-left corner at (x, y) at its own size; icons through their
    // mask.
    virtual void paint_picture(Picture p, int x, int y) = 0;
    virtual void set_text(TextBox box, const std::string& text) = 0;
    virtual void enable(TextBox box) = 0;
    virtual int interval(Timer timer) const = 0;
    // Storing an interval, even an unchanged one, restarts the timer.
    virtual void set_interval(Timer timer, int ms) = 0;
    // Hands a command text to the multimedia command interpreter; returns its success code
    // (0 for success), which the game ignores.
    virtual int send_command(const std::string& text) = 0;
    virtual void beep() = 0;
    // The process's current directory, asked anew for every command.
    virtual std::string current_directory() const = 0;
    // Shows a modal message box and returns the code of the button pressed.
    virtual int message_box(const std::string& text, int code, const std::string& title,
                            const std::string& help_file, int help_topic) = 0;
    // Closes the game window and ends the program at once.
    virtual void close_and_end() = 0;
};

}  // namespace gobix
