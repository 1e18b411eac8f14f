/*
 * Links three views of an event: the window's recorded kind, the kind a trace prints, and the name
 * used in a list. A list is parsed into a bit set indexed by the EventKind value, which the replay
 * then consults before printing.
 */
#include "sim/replay/event_kinds.h"

namespace gobix::replay {

EventKind kind_of(Recorded::Kind kind) {
    switch (kind) {
        case Recorded::Kind::paint:
            return EventKind::paint;
        case Recorded::Kind::send:
            return EventKind::send;
        case Recorded::Kind::beep:
            return EventKind::beep;
        case Recorded::Kind::text:
            return EventKind::text;
        case Recorded::Kind::enable:
            return EventKind::enable;
        case Recorded::Kind::interval:
            return EventKind::interval;
        case Recorded::Kind::msgbox:
            return EventKind::msgbox;
        case Recorded::Kind::close:
            return EventKind::close;
    }
    return EventKind::close;
}

// For "paint,tick", the first pass sets bit 0 and drops six characters, and the second finds no
// comma and takes the rest. The bit is the name's position, so kEventKindNames must keep the
// enum's order. A repeated name does no harm, but an empty one, as after a trailing comma, refuses
// the list, and so does "none" beside other names.
std::optional<EventKinds> EventKinds::parse(std::string_view list) {
    if (list == "none") {
        return none();
    }
    std::bitset<kEventKindCount> shown;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        bool known = false;
        for (int i = 0; i < kEventKindCount; ++i) {
            if (kEventKindNames[i] == name) {
                shown.set(i);
                known = true;
            }
        }
        if (!known) {
            return std::nullopt;
        }
        if (comma == std::string_view::npos) {
            return EventKinds(shown);
        }
        list.remove_prefix(comma + 1);
    }
}

bool EventKinds::shows_window_calls() const {
    // tick and key are left out because no Recorded kind maps to them.
    for (EventKind kind :
         {EventKind::paint, EventKind::send, EventKind::beep, EventKind::text, EventKind::enable,
          EventKind::interval, EventKind::msgbox, EventKind::close}) {
        if (shows(kind)) {
            return true;
        }
    }
    return false;
}

}  // namespace gobix::replay
