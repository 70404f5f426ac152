#pragma once

#include "platform/qt/controls.h"

// A square picture button of the main window's tool rows.
inline QPushButton* ToolButton(QWidget* parent, const char* tooltip, int x, int y, int side = 36) {
  return platform::PictureButton(parent, tooltip, {x, y, side, side}, Qt::TabFocus);
}
