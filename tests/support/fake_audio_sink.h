// Has the media backend, and the media hosts this process starts, play into GStreamer's fake
// audio sink: no sound devices for the player to pick (the device providers out of the
// running), and the fake sink first among the sinks it may choose from. The sink opens on any
// machine at once and keeps to the clock, so files are decoded and played in real time.
// Call before the first player is made.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

inline void UseFakeAudioSink() {
  std::string ranks =
      "fakeaudiosink:MAX,pulsedeviceprovider:NONE,alsadeviceprovider:NONE,pipewiredeviceprovider:NONE,"
      "jackdeviceprovider:NONE,osxaudiodeviceprovider:NONE";
  if (const char* old = std::getenv("GST_PLUGIN_FEATURE_RANK"); old && *old) ranks = std::string(old) + "," + ranks;
  ::setenv("GST_PLUGIN_FEATURE_RANK", ranks.c_str(), 1);
}

}  // namespace testing_support
