#pragma once
#include <string>

#include "engine/fwd.h"

namespace vexa {

// Where music and sounds are found and where their players live: the start-up fills it.
struct AudioContext {
    std::string MusicResourceRootPath;
    std::string SoundResourceRootPath;
    engine::Object* DefaultAudioNode = nullptr;  // every audio player is added to this object
    int SameSoundMaxPlayingCount = 1;
};

}  // namespace vexa
