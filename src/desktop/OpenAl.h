#pragma once

// OpenAL with the extensions the audio device uses where they are there (OpenAL Soft on the desktop: EFX
// filters, the loopback device). The web build's OpenAL (over Web Audio) has neither: it gets stand-ins
// that do nothing, and the device, which asks for the extensions before it uses them, never calls them.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/efx.h>)
#include <AL/alext.h>
#include <AL/efx.h>
#else
constexpr ALenum AL_FILTER_TYPE = 0x8001;
constexpr ALenum AL_FILTER_NULL = 0x0000;
constexpr ALenum AL_FILTER_LOWPASS = 0x0001;
constexpr ALenum AL_LOWPASS_GAIN = 0x0001;
constexpr ALenum AL_LOWPASS_GAINHF = 0x0002;
constexpr ALenum AL_DIRECT_FILTER = 0x20005;
constexpr ALCint ALC_FORMAT_CHANNELS_SOFT = 0x1990;
constexpr ALCint ALC_FORMAT_TYPE_SOFT = 0x1991;
constexpr ALCint ALC_STEREO_SOFT = 0x1501;
constexpr ALCint ALC_SHORT_SOFT = 0x1402;
inline void alGenFilters(ALsizei, ALuint*) {}
inline void alDeleteFilters(ALsizei, const ALuint*) {}
inline void alFilteri(ALuint, ALenum, ALint) {}
inline void alFilterf(ALuint, ALenum, ALfloat) {}
inline ALCdevice* alcLoopbackOpenDeviceSOFT(const ALCchar*) {
    return nullptr;
}
inline void alcRenderSamplesSOFT(ALCdevice*, ALCvoid*, ALCsizei) {}
#endif
