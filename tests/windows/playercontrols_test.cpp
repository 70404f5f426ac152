// The count both players' progress bars move by.
#include "windows/playercontrols.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

// One input in seconds, paired with the millisecond count Milliseconds must return for it.
struct CountCase {
  double seconds;
  int count;
};

TEST(ProgressCount, IsWholeMillisecondsCutDownAndBounded) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Fractions are cut toward zero, so 0.0019 gives 1 and 59.9999 gives 59999. Negatives, NaN and
  // both infinities give 0, while 1e9 clamps to INT_MAX.
  for (const CountCase& c : {CountCase{1.5, 1500}, CountCase{0.0019, 1}, CountCase{0.0009, 0}, CountCase{59.9999, 59999},
                             CountCase{0, 0}, CountCase{-3, 0}, CountCase{kNaN, 0}, CountCase{kInf, 0},
                             CountCase{-kInf, 0}, CountCase{1e9, INT_MAX}}) {
    // Streaming the input labels any failure with the seconds value that caused it.
    EXPECT_EQ(Milliseconds(c.seconds), c.count) << c.seconds;
  }
}

}  // namespace
