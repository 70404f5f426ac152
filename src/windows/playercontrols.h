#pragma once

class QSlider;

namespace platform {
class MediaPlayer;
}

// What a progress bar counts for `seconds`: milliseconds, so that short files move smoothly
// too; cut to the whole millisecond below, 0 for a length that is not finite or not above 0,
// and at most INT_MAX.
int Milliseconds(double seconds);

// A volume slider has moved: the player takes its value (hundredths of a decibel), and its tip
// reads it down to the next lower whole decibel (-2550 reads -26dB), shown at the pointer while
// the slider is dragged.
void ApplySliderVolume(QSlider& slider, platform::MediaPlayer& player);
