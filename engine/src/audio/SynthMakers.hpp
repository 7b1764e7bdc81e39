// The clip synthesisers that live in files of their own; SynthClips names
// them. Each returns mono samples at the rate its entry in SynthClips' table
// sets (synth::Rate() while it runs).
#pragma once

#include <vector>

namespace engine::synth {

// The tension bed (SynthMusic.cpp): seamless loops that sound together.
std::vector<float> Drone();      // a low, slowly changing hum: the bed itself, 24 s
std::vector<float> Throb();      // a dissonant low cluster that swells and fades, 21 s
std::vector<float> Strings();    // a thin, high, bowed cluster, 22 s
std::vector<float> Heartbeat();  // lub-dub near 78 beats a minute, never quite even, 26 s
std::vector<float> Pulse();      // a fast, insistent low ostinato, 25 s
std::vector<float> MenuTheme();  // a slow hum with far-off bell notes, 40 s

// The forest (SynthForest.cpp): one-shots.
std::vector<float> Footstep(int variant);  // a step on leaf litter, variants 1 to 4
// The night sounds come in two variants each (0 and 1).
std::vector<float> Twig(int variant);    // a branch snapping
std::vector<float> Owl(int variant);     // hoots
std::vector<float> Creak(int variant);   // a tree trunk creaking
std::vector<float> Rustle(int variant);  // something moving through the undergrowth

// Cues (SynthCues.cpp): short one-shots that announce something.
std::vector<float> Rise();  // the stalker drawing near: a whoosh and a glide up, 0.45 s

}  // namespace engine::synth
