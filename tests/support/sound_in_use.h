#pragma once

#include <gtest/gtest.h>

#include "support/sound_server.h"

namespace testing_support {

// A test that plays holds one: the process's sound server is started for it if none runs, and
// must still run when the test ends (a sound server that a client of ours took down fails it).
class SoundInUse {
 public:
  SoundInUse() { EXPECT_EQ(SoundServerForTests().Error(), ""); }
  ~SoundInUse() { EXPECT_TRUE(TheSoundServer().Alive()) << "the sound server died"; }
  SoundInUse(const SoundInUse&) = delete;
  SoundInUse& operator=(const SoundInUse&) = delete;
  SoundServer& server() { return TheSoundServer(); }
};

}  // namespace testing_support
