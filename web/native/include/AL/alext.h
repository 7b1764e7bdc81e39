/* The few OpenAL Soft extension names the sound output refers to, for
   Emscripten's OpenAL, which ships no alext.h. The browser's OpenAL has no
   loopback device and reports no disconnection: alcIsExtensionPresent says
   so at run time, and the output plays through Web Audio as usual. Values
   as OpenAL Soft's. */
#pragma once

#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#define ALC_HRTF_SOFT 0x1992

/* ALC_EXT_disconnect. */
#define ALC_CONNECTED 0x313

typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean(*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
