/*
 * Turns second counts into the playlist window's short time text, and takes floating seconds to
 * whole 64-bit counts, rounded or cut. Both conversions send non-finite and non-positive input to
 * 0 and cap large input at kLargest, so the cast to std::int64_t stays in range.
 */
#include "playlist/playtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::string FormatPlayTime(std::int64_t totalSeconds) {
  // Example: 3725 gives hours 1, minutes 2, seconds 5, so "1:02:05  "; 125 gives no hours, so
  // "2:05  ".
  const std::int64_t count = std::clamp<std::int64_t>(totalSeconds, 0, kLongestPlayTime);
  const std::int64_t hours = count / 3600;
  const std::int64_t minutes = (count % 3600) / 60;
  const std::int64_t seconds = count % 60;
  std::string text;
  if (hours > 0) {
    text = std::to_string(hours) + ":" + (minutes < 10 ? "0" : "") + std::to_string(minutes) + ":";
  } else {
    text = std::to_string(minutes) + ":";
  }
  text += (seconds < 10 ? "0" : "") + std::to_string(seconds) + "  ";
  return text;
}

namespace {
constexpr double kLargest = 9.0e15;  // far beyond any list, still exact in a double
}

std::int64_t RoundSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  if (seconds > kLargest) seconds = kLargest;
  // The default rounding mode sends halves to the even neighbour.
  return static_cast<std::int64_t>(std::nearbyint(seconds));
}

std::int64_t WholeSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  if (seconds > kLargest) seconds = kLargest;
  return static_cast<std::int64_t>(std::trunc(seconds));
}
