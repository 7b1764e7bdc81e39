// The clip synthesisers that live in files of their own; SynthClips names
// them. Each returns mono samples at SynthClips::kSampleRate.
#pragma once

#include <vector>

namespace engine::synth {

// The tension bed (SynthMusic.cpp): seamless loops that sound together.
std::vector<float> Drone();      // a low, slowly changing hum: the bed itself, 8 s
std::vector<float> Throb();      // a dissonant low cluster that swells and fades, 8 s
std::vector<float> Strings();    // a thin, high, bowed cluster, 8 s
std::vector<float> Heartbeat();  // lub-dub at 75 beats a minute, 4 s
std::vector<float> Pulse();      // a fast, insistent low ostinato, 4 s
std::vector<float> MenuTheme();  // a slow hum with a few far-off bell notes, 16 s

// The forest (SynthForest.cpp): one-shots.
std::vector<float> Footstep(int variant);  // a step on leaf litter, variants 1 to 4
std::vector<float> Twig();                 // a branch snapping
std::vector<float> Owl();                  // three hoots
std::vector<float> Creak();                // a tree trunk creaking
std::vector<float> Rustle();               // something moving through the undergrowth

// Cues (SynthCues.cpp): short one-shots that announce something.
std::vector<float> Rise();  // the stalker drawing near: a whoosh and a glide up, 0.45 s

}  // namespace engine::synth
