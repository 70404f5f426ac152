#pragma once

// Tests look at and work the preset editors' controls, and read what an editor found at its
// opening, as their friend; production code asks the editors through their methods.
#include <array>
#include <string>
#include <vector>

#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "mainwindow/tapdeckeditor.h"

class TapdeckEditorTestAccess {
 public:
  using Row = TapdeckEditor::Row;
  static const std::vector<Row>& Rows(const TapdeckEditor& e) { return e.rows_; }
  static TapdeckEditorControls& Buttons(TapdeckEditor& e) { return e; }
  static EditTapdeckControls& Controls(frmEditTapdeck& e) { return e; }
  static TDButtonConfigControls& Controls(frmTDButtonConfig& e) { return e; }
  static const std::array<std::string, 20>& PathsSaved(const TapdeckEditor& e) { return e.gPresetPathsSaved; }
};

using EditorRow = TapdeckEditorTestAccess::Row;

inline const std::vector<EditorRow>& EditorRows(const TapdeckEditor& e) { return TapdeckEditorTestAccess::Rows(e); }
inline TapdeckEditorControls& EditorButtons(TapdeckEditor& e) { return TapdeckEditorTestAccess::Buttons(e); }
inline EditTapdeckControls& EditorUi(frmEditTapdeck& e) { return TapdeckEditorTestAccess::Controls(e); }
inline TDButtonConfigControls& EditorUi(frmTDButtonConfig& e) { return TapdeckEditorTestAccess::Controls(e); }
inline const std::array<std::string, 20>& PathsSavedBy(const TapdeckEditor& e) {
  return TapdeckEditorTestAccess::PathsSaved(e);
}
