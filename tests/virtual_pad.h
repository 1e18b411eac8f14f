// SDL's virtual joysticks as the tests' gamepads: no hardware needed.
#pragma once

#include <SDL.h>

#include <string>

namespace gobix::testing {

// A virtual pad with the layout SDL gives virtual game controllers: buttons and axes numbered as
// SDL_GameControllerButton and SDL_GameControllerAxis.
class VirtualPad {
  public:
    explicit VirtualPad(Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = 0x1234;
        desc.product_id = product;
        desc.name = "virtual pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return joystick_ != nullptr; }
    std::string guid() const {
        char text[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
        return text;
    }
    void set_button(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down);
    }
    void set_axis(int axis, int value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    }
    void unplug() {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
            SDL_JoystickDetachVirtual(index_);
            joystick_ = nullptr;
        }
    }

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// The virtual pads need SDL's joystick subsystem before they can be attached; the watcher starts
// it again for itself.
struct JoystickSupport {
    JoystickSupport() { SDL_InitSubSystem(SDL_INIT_JOYSTICK); }
    ~JoystickSupport() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
    JoystickSupport(const JoystickSupport&) = delete;
    JoystickSupport& operator=(const JoystickSupport&) = delete;
};

}  // namespace gobix::testing
