#pragma once

// The presets the playback tests play, in the whole window and in the player area alone.
#include "support/fake_mediaplayer.h"
#include "windows/shareddata.h"

inline void SetPreset(ProgramState& state, int n, const char* caption, const char* path, const char* loop) {
  datafiles::Presets& p = state.io.presets;
  p.gPresetCaptions[n - 1] = caption;
  p.gPresetPaths[n - 1] = path;
  p.gPresetLoop[n - 1] = loop;
}

// A looping intro of 2 s as preset 3, a jingle of 83.5 s played once as 5, a looping outro of
// 4 s as 6.
inline void SetPlaybackPresets(ProgramState& state, testing_support::FakeMediaPlayer& player) {
  SetPreset(state, 3, "Intro", "C:\\Sounds\\intro.wav", "True");
  SetPreset(state, 5, "Jingle", "C:\\Sounds\\jingle.wav", "False");
  SetPreset(state, 6, "Outro", "C:\\Sounds\\outro.wav", "True");
  player.SetDuration("C:\\Sounds\\intro.wav", 2);
  player.SetDuration("C:\\Sounds\\jingle.wav", 83.5);
  player.SetDuration("C:\\Sounds\\outro.wav", 4);
}
