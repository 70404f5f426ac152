#pragma once

#include <string>

// A player's duration as the main window shows it: whole hours, whole minutes and the seconds
// left to the nearest hundredth.
struct PlayDuration {
  int hours = 0;
  int minutes = 0;
  float seconds = 0;
};

// The longest length the main window shows, 9999h 59m 59.99s: as long as the playlist
// window's longest time (9999:59:59), and within what an hours field of 16 bits holds.
inline constexpr double kLongestPlayDuration = 9999 * 3600.0 + 59 * 60 + 59.99;

// The parts of `seconds`; nothing (all 0) for a duration that is not finite or below 0, and
// those of kLongestPlayDuration for a longer one (a header that claims years of silence).
PlayDuration SplitDuration(double seconds);

// The length text of the player area and of File Detail: " 0h 1m 23.5s" (shortest forms, up
// to two decimals).
std::string PlayDurationText(int hours, int minutes, float seconds);
