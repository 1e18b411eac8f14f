// make-design-css SOURCE_CSS SITE_CSS DESIGN_JSON: writes the page's style sheet SITE_CSS, the
// places, fonts and colours of the windows' controls and signs generated from the design's table
// (frontend/window_design.h) followed by the hand-written SOURCE_CSS, and the same table as JSON
// in DESIGN_JSON for the page's tests. Run with node at build time.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "frontend/window_design.h"

namespace {

using namespace gobix::frontend;

// Stream formatting keeps six significant digits and drops trailing zeros, so 16.0 becomes "16"
// and 44/3 becomes "14.6667"; std::to_string would give "16.000000".
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// `value` design pixels, in CSS pixels at the page's zoom (--u, one design pixel).
std::string u(double value) {
    return "calc(var(--u) * " + number(value) + ")";
}

std::string rgb(Rgb c) {
    return "rgb(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

// Ends with a semicolon, so callers append further declarations after a single space.
std::string place(DesignRect r) {
    return "left: " + u(r.left) + "; top: " + u(r.top) + "; width: " + u(r.width) +
           "; height: " + u(r.height) + ";";
}

std::string rule(std::string_view selector, const std::string& body) {
    return std::string(selector) + " { " + body + " }\n";
}

// Two ids in the selector outrank a rule with one id, even in the hand-written sheet that follows.
// The text box's colour goes into a separate rule, returned after the main one.
std::string control_css(const Control& c) {
    const std::string id = "#stage #" + std::string(c.name);
    std::string body = place(c.pixels());
    // A control with no point size gets neither font size nor weight here, which leaves both to
    // other rules.
    if (c.points > 0) {
        body += " font-size: " + u(c.font_pixels()) + "; font-weight: " + (c.bold ? "700" : "400") +
                ";";
    }
    body += std::string(" text-align: ") + (c.align == Align::centre ? "center" : "left") + ";";
    std::string css;
    if (c.own_colours) {
        body += " background: " + rgb(c.background) + ";";
        // Both properties are needed: where a text fill colour is set, browsers paint the glyphs
        // with it and ignore color.
        const std::string colour =
            "color: " + rgb(c.foreground) + "; -webkit-text-fill-color: " + rgb(c.foreground) + ";";
        if (c.kind == ControlKind::text_box) {
            // A disabled box's text is the platform's grey (gobix.css); its own colour once
            // enabled.
            css += rule(id + ":enabled", colour);
        } else {
            body += " " + colour;
        }
    }
    return rule(id, body) + css;
}

// Points become design pixels at 96 to 72, so 18 points give 24. The line height equals the sign's
// height, which centres its single line of text vertically.
std::string sign_css(std::string_view selector, const Sign& s) {
    return rule(selector, place(s.place) + " border-radius: " + u(s.radius) + "; font: 700 " +
                              u(s.points * 96 / 72) + " / " + u(s.place.height) +
                              " \"Gobix Sans\", sans-serif;");
}

std::string stylesheet() {
    std::string css =
        "/* Generated from the design's table (frontend/window_design.h) by make-design-css. */\n";
    for (const Control& c : kGameControls) {
        css += control_css(c);
    }
    for (const Control& c : kTitleControls) {
        css += control_css(c);
    }
    css += rule("body.in-title", "background: " + rgb(kTitleBackground) + ";");
    css += rule("body.in-game", "background: " + rgb(kGameBackground) + ";");
    css += sign_css("#pause-sign", kPauseSign);
    // Must come after sign_css for the same selector: with equal specificity the later line-height
    // wins. It takes the rim off at top and bottom, so a height of 60 with a rim of 3 would give
    // 54.
    css += rule("#pause-sign", "border-width: " + u(kPauseRim) +
                                   "; box-shadow: " + u(kPauseShadow) + " " + u(kPauseShadow) +
                                   " 0 rgba(0, 0, 0, 0.565); text-shadow: " + u(kPauseTextShadow) +
                                   " " + u(kPauseTextShadow) + " 0 rgb(128, 0, 0); line-height: " +
                                   u(kPauseSign.place.height - 2 * kPauseRim) + ";");
    // Both screens use the same element, so the body's class picks which place applies.
    css += sign_css("body.in-game #mute-sign", kGameMuteSign);
    css += sign_css("body.in-title #mute-sign", kTitleMuteSign);
    // For layout.js: the buttons a finger must find, and the maze no hit area may cover.
    const auto rect = [](DesignRect r) {
        // Bare numbers in design pixels, without u(), because a script reads them instead of the
        // browser's layout.
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
               std::to_string(r.width) + " " + std::to_string(r.height);
    };
    // Relies on the tables' order: the first title control is handed over as "go" and the first
    // game control as "kc".
    css += rule(":root", "--design-go: " + rect(kTitleControls[0].pixels()) +
                             "; --design-kc: " + rect(kGameControls[0].pixels()) +
                             "; --design-maze: " + rect(kMaze) + ";");
    return css + "\n";
}

// Escapes quotes and backslashes only, so a"b becomes "a\"b"; the text must hold no control
// characters, which JSON does not allow raw.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string json_rect(DesignRect r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.width) + ", " + std::to_string(r.height) + "]";
}

// A template, so that tables of different types or lengths can share it; an empty one gives "[]".
template <typename Table>
std::string json_controls(const Table& table) {
    std::string out = "[";
    for (const Control& c : table) {
        // Only the opening bracket is there before the first entry, so a size above 1 means a
        // comma is due.
        out += out.size() > 1 ? ",\n    " : "\n    ";
        out += "{\"name\": " + quoted(c.name) + ", \"rect\": " + json_rect(c.pixels()) +
               ", \"text\": " + quoted(c.text) + ", \"fontPixels\": " + number(c.font_pixels()) +
               ", \"bold\": " + (c.bold ? "true" : "false") +
               ", \"tab\": " + std::to_string(c.tab) + "}";
    }
    return out + "]";
}

std::string json_sign(const Sign& s) {
    return "{\"name\": " + quoted(s.name) + ", \"text\": " + quoted(s.text) +
           ", \"rect\": " + json_rect(s.place) + "}";
}

// Sizes here are plain design pixels, free of the page's zoom. The lives' rectangle appears only
// here, not in the style sheet.
std::string json() {
    return "{\n  \"game\": " + json_controls(kGameControls) +
           ",\n  \"title\": " + json_controls(kTitleControls) +
           ",\n  \"pauseSign\": " + json_sign(kPauseSign) +
           ",\n  \"gameMuteSign\": " + json_sign(kGameMuteSign) +
           ",\n  \"titleMuteSign\": " + json_sign(kTitleMuteSign) +
           ",\n  \"lives\": " + json_rect(kLives) + ",\n  \"maze\": " + json_rect(kMaze) + "\n}\n";
}

// One check covers opening, writing and closing, since a failure in any of them leaves the stream
// failed. Closing comes first because buffered bytes may only fail when flushed.
bool write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make-design-css: cannot write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when a file cannot be read or written, and 0 once
// both outputs are complete.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-design-css SOURCE_CSS SITE_CSS DESIGN_JSON\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open has the fail bit without the end bit, and is caught here; an empty
    // source passes.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "make-design-css: cannot read %s\n", argv[1]);
        return 1;
    }
    // The source goes last so that its rules win over generated ones of equal specificity. If the
    // style sheet fails, the JSON is not attempted.
    return write(argv[2], stylesheet() + source) && write(argv[3], json()) ? 0 : 1;
}
