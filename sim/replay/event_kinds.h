// The kinds of event a replay prints, and the choice of them that --only makes.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string_view>

#include "sim/recording_window.h"

namespace gobix::replay {

enum class EventKind { paint, send, beep, text, enable, interval, tick, key, msgbox, close };
inline constexpr int kEventKindCount = 10;

inline constexpr std::array<std::string_view, kEventKindCount> kEventKindNames = {
    "paint", "send", "beep", "text", "enable", "interval", "tick", "key", "msgbox", "close"};

inline std::string_view name_of(EventKind kind) {
    return kEventKindNames[static_cast<int>(kind)];
}

EventKind kind_of(Recorded::Kind kind);

class EventKinds {
  public:
    static EventKinds all() { return EventKinds(std::bitset<kEventKindCount>().set()); }
    static EventKinds none() { return EventKinds({}); }
    // A comma-separated list of kinds, or "none"; nothing for an unknown kind.
    static std::optional<EventKinds> parse(std::string_view list);

    bool shows(EventKind kind) const { return shown_[static_cast<int>(kind)]; }
    // Whether any of the window's own calls is shown.
    bool shows_window_calls() const;

  private:
    explicit EventKinds(std::bitset<kEventKindCount> shown) : shown_(shown) {}
    std::bitset<kEventKindCount> shown_;
};

}  // namespace gobix::replay
