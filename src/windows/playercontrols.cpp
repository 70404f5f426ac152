/*
 * Converts a playback length in seconds to a progress bar's millisecond count, and passes a volume
 * slider's value to the player while refreshing the slider's decibel tip.
 */
#include "windows/playercontrols.h"

#include <QCursor>
#include <QSlider>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/mediaplayer.h"

int Milliseconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<int>(std::min(seconds * 1000.0, static_cast<double>(INT_MAX)));
}

void ApplySliderVolume(QSlider& slider, platform::MediaPlayer& player) {
  const int value = slider.value();
  player.SetVolume(value);
  // A plain cast would turn -25.5 into -25; floor turns it into -26.
  const int db = static_cast<int>(std::floor(value / 100.0));
  const QString tip = QString::number(db) + "dB";
  slider.setToolTip(tip);
  if (slider.isSliderDown()) QToolTip::showText(QCursor::pos(), tip, &slider);
}
