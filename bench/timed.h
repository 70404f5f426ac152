#pragma once
// What a piece of work takes, in milliseconds of wall time, for benches that time it by hand.
#include <QElapsedTimer>

namespace bench {

template <typename Work>
double TimedMs(Work work) {
  QElapsedTimer clock;
  clock.start();
  work();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace bench
