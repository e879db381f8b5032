#pragma once
// Process-wide state of the DirectSound emulation, shared by its files.

#include <atomic>
#include <memory>

#include "Shared/Elements/Logging.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"

namespace Quorvel::sound {

extern Logging gBufferLog;
extern std::unique_ptr<Host::HostAudioMixer> gMixer;
extern Host::HostAudioFormat gOutDesc;
extern uint32_t gNumBuses;
extern MixerBus* gBuses;

// Writes silence into every buffer of the list.
void silence(Host::HostAudioBufferList* io);

} // namespace Quorvel::sound
