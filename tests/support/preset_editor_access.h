#pragma once

// Tests read what a preset editor found at its opening, as its friend; production code asks the
// editors through their methods.
#include <array>
#include <string>

#include "mainwindow/tapdeckeditor.h"

class TapdeckEditorTestAccess {
 public:
  static const std::array<std::string, 20>& PathsSaved(const TapdeckEditor& e) { return e.gPresetPathsSaved; }
};

inline const std::array<std::string, 20>& PathsSavedBy(const TapdeckEditor& e) {
  return TapdeckEditorTestAccess::PathsSaved(e);
}
