/*
 * Turns SDL's controller events into calls of `pressed_`, by polling from a Qt timer. Each poll
 * empties SDL's queue: arrivals and removals keep `pads_` up to date, and buttons and the left
 * stick of the pads held there become presses. The timer's pace then follows whether any pad is
 * open. If SDL's controller support does not start, `ready_` stays false and the object does
 * nothing.
 */
#include "shell/gamepad.h"

#include <SDL.h>

#include <cstdio>
#include <optional>

namespace gobix {

namespace {

// Buttons without a PadPress give nullopt, which poll drops. The left stick does not come through
// here, as SDL reports it as axis motion.
std::optional<PadPress> press_of_button(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadPress::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadPress::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadPress::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadPress::Down;
        case SDL_CONTROLLER_BUTTON_A:
            return PadPress::South;
        case SDL_CONTROLLER_BUTTON_START:
            return PadPress::Start;
        default:
            return std::nullopt;
    }
}

}  // namespace

Gamepad::Gamepad(std::function<void(PadPress)> pressed, const std::string& mappings,
                 QObject* parent)
    : QObject(parent), pressed_(std::move(pressed)) {
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before the subsystem starts, as SDL reads its mapping file: the pads already plugged in
    // are then known by these mappings too, and SDL_GAMECONTROLLERCONFIG still comes first.
    if (!mappings.empty() &&
        SDL_GameControllerAddMappingsFromRW(
            SDL_RWFromConstMem(mappings.data(), static_cast<int>(mappings.size())), 1) < 0) {
        // Only a negative count is a failure; the pads are started all the same, with the mappings
        // SDL already has.
        std::fprintf(stderr, "gobix: gamepad mappings: %s\n", SDL_GetError());
    }
    // The pads are read by polling on the windows' thread; SDL needs no window of its own.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "gobix: no gamepads: %s\n", SDL_GetError());
        return;
    }
    ready_ = true;
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setInterval(kIdlePoll);
    connect(&timer_, &QTimer::timeout, this, &Gamepad::poll);
    timer_.start();
    // Runs from the event loop once the constructor has returned; without it these pads would wait
    // up to a second for the first tick.
    QTimer::singleShot(0, this, &Gamepad::poll);  // the pads already plugged in
}

Gamepad::~Gamepad() {
    if (!ready_) {
        return;
    }
    // The controllers are closed before the subsystem that owns them is shut down.
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(pad.controller);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepad::poll() {
    if (!ready_) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED:
                // For an arrival `which` is a device index, but for a removal, a button or an axis
                // it is the instance id, the key of `pads_`.
                open_pad(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                close_pad(event.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (pads_.contains(event.cbutton.which)) {
                    if (auto press = press_of_button(event.cbutton.button)) {
                        pressed_(*press);
                    }
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                auto pad = pads_.find(event.caxis.which);
                if (pad == pads_.end()) {
                    break;
                }
                // An event carries one axis only, so the other's last value is kept: x = 20000
                // followed by y = 3000 gives move(20000, 0), then move(20000, 3000).
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    pad->second.x = event.caxis.value;
                } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    pad->second.y = event.caxis.value;
                } else {
                    break;
                }
                if (auto press = pad->second.stick.move(pad->second.x, pad->second.y)) {
                    pressed_(*press);
                }
                break;
            }
            default:
                break;
        }
    }
    const int interval = pads_.empty() ? kIdlePoll : kPadPoll;
    // Setting the interval restarts a running timer, so it is done only on a change.
    if (timer_.interval() != interval) {
        timer_.setInterval(interval);
    }
}

void Gamepad::open_pad(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // An entry already there is left as it is, so its stick keeps its state.
    if (!pads_.try_emplace(id, Pad{controller, {}}).second) {
        SDL_GameControllerClose(controller);  // already open: SDL counts the second opening
    }
}

void Gamepad::close_pad(int instance_id) {
    auto pad = pads_.find(instance_id);
    // An id that was never opened is ignored.
    if (pad != pads_.end()) {
        SDL_GameControllerClose(pad->second.controller);
        pads_.erase(pad);
    }
}

}  // namespace gobix
