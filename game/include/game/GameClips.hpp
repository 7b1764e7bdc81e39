// The game's sounds, all made by code (game/src/sound/synth/) and registered
// with the engine by name, so scenes name them and code plays them with
// engine::SynthClips::Get("wind").
//
// Every clip is mono and is the same sample for sample on every run: the
// noise comes from a fixed seed, not from the game's random source. Noise,
// attacks and anything bright are made at kBrightSampleRate (44.1 kHz); the
// low hums and the music, whose content stays far under 11 kHz, at
// kSampleRate (22.05 kHz), which halves what they take to make and to keep.
// Names:
//   loops      "wind" (filtered noise in irregular gusts and lulls, 23 s)
//              with "windhigh" (a whistle in the branches, 20.5 s), which
//              sound together and come round together only after minutes;
//              "static" (harsh crackle with drop-outs, 20 s), "breath" (seven
//              uneven breaths, 21.25 s), "menu" (a hum with far-off bells,
//              40 s), and the layers of the tension bed, which sound
//              together: "drone" (a low hum, 24 s), "throb" (a swelling
//              dissonant cluster, 21 s), "strings" (a thin high cluster,
//              22 s), "heartbeat" (26 s, never quite even) and "pulse" (a fast
//              low ostinato, 25 s);
//   one-shots  "paper" (a short rustle), "click" (a switch), "sting" (a
//              crack and a clang over a dissonant rising cluster), "zoom" (a
//              lens motor), "rise" (the stalker drawing near), "footstep1" to
//              "footstep4" (steps on leaf litter), and the night's "twig",
//              "owl", "creak" (a trunk) and "rustle" (the undergrowth), each
//              with a second variant ("twig2", ...).
// No loop is shorter than 20 s, so none is heard coming round, and every one
// closes on itself without a click. Every clip that carries a scene keeps
// most of its loudness above 300 Hz, where a phone's speaker plays. A clip
// is made on first use (a scene's loops as it starts, a one-shot when it
// first plays), which for the long loops takes tens of milliseconds, so the
// engine keeps what it makes in its content cache and later runs load it.
#pragma once

namespace game::clips {

inline constexpr int kSampleRate = 22050;        // the hums and the music
inline constexpr int kBrightSampleRate = 44100;  // noise, attacks, anything bright
// The version of the game's synthesisers: raise it whenever a change to one
// alters any clip's samples, so the clips kept from older runs are made again.
inline constexpr int kVersion = 4;

}  // namespace game::clips
