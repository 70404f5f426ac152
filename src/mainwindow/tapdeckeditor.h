#pragma once

#include <QDialog>
#include <QPushButton>

#include <array>
#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "windows/shareddata.h"

// What a preset editor asks of the window it opens over.
class PresetEditorHost {
 public:
  // The preset buttons show the presets anew.
  virtual void RefreshPresetButtons() = 0;
  // In File Detail, lists the presets and groups that hold the shown file.
  virtual void ShowFileRallysets() = 0;

 protected:
  ~PresetEditorHost() = default;
};

// The buttons both preset editors have: their children, laid out by each.
struct TapdeckEditorControls {
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnEditTDHelp;
};

// What the two preset editors share: rows of caption, path and loop flag with their change
// marks, the browse dialog, the commit into the presets and the cancel. frmEditTapdeck shows
// all 20 presets, frmTDButtonConfig one. Their controls are their own (tests look at them as
// their friend, through tests/support/preset_editor_access.h).
class TapdeckEditor : public QDialog, protected TapdeckEditorControls {
  Q_OBJECT
 public:
  // The load, then the window modally until it is unloaded.
  int ShowModal();
  void Form_Load();
  void Form_Unload();

  void btnOK_Click();
  void btnCancel_Click();
  void btnEditTDHelp_Click();

 protected:
  // The controls of one preset's row.
  struct Row {
    int n = 0;  // the preset number
    platform::TextBox* txtCaption = nullptr;
    platform::TextBox* txtFilePath = nullptr;
    platform::CheckBox* chkLoop = nullptr;
    QPushButton* btnBrowse = nullptr;
  };

  struct Kind {
    const char* caption;
    const char* cancelFirstLine;  // the first line of the "Changes Not Saved" question
    const char* helpPage;
  };

  // Modal over `parent`, on the program's presets.
  TapdeckEditor(QWidget* parent, ProgramState& app, PresetEditorHost& host, const Kind& kind);

  void txtCaption_Change(Row& row);
  void txtFilePath_Change(Row& row);
  void chkLoop_Click(Row& row);
  void btnBrowse_Click(Row& row);

  // Builds one row's controls (placed by the caller) and wires them.
  Row& AddRow(int n);
  // The rows' presets go into the preset arrays, the buttons, preset.dat and the File Detail
  // list. Every non-empty path is checked first: with one that does not exist, nothing is
  // taken, the path is named and gets the focus. A preset.dat that cannot be written is told
  // and takes nothing either. True when committed.
  bool Commit(bool apply);
  void ClearMarks();
  bool AnyMark() const;

  // What the twins do differently: steps of the load, a mark's further effect, the end of an
  // Apply, and when Cancel asks.
  virtual void BeforeRows() {}
  virtual void BeforeArming() {}
  virtual void AfterArming() {}
  virtual void ChangeMarked() {}
  virtual void Applied() {}
  virtual bool HasPendingEdits() const = 0;

  void done(int result) override;
  // Escape and the window manager's close (QDialog routes both here): the question of Cancel.
  void reject() override;

  std::vector<Row> rows_;

  ProgramState& app_;

 private:
  friend class TapdeckEditorTestAccess;

  void Mark(Row& row, platform::TextBox* box, const std::string& saved);

  PresetEditorHost& host_;
  Kind kind_;
  bool unloaded_ = false;
  // The presets' captions and paths as the window found them when it opened; the change marks
  // compare against these, and Apply does not renew them.
  std::array<std::string, 20> gPresetCaptionsSaved;
  std::array<std::string, 20> gPresetPathsSaved;
};

// Colours of the change marks.
inline constexpr std::uint32_t kTextColor = 0;
