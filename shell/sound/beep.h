// The beep: a short tone made in memory, played on the mixer like a WAV.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

namespace gobix {

class BeepSound {
  public:
    BeepSound() = default;
    ~BeepSound();
    BeepSound(const BeepSound&) = delete;
    BeepSound& operator=(const BeepSound&) = delete;

    // Makes the tone's chunk for the open mixer; forgets it before the mixer closes.
    void load();
    void unload();
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    std::vector<Sint16> samples_;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace gobix
