#pragma once

// The database pane alone in a bare window, asking a recording host what it asks of the main
// window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "pane/databasepane.h"
#include "support/program_fixture.h"
#include "windows/datafilesteps.h"

class RecordingPaneHost : public PaneHost {
 public:
  std::vector<std::string> asked;
  void PlayOrStopShownFile() override { asked.push_back("play or stop"); }
  void OpenPlaylistWindow() override { asked.push_back("open playlist"); }
  void ShowFileRallysets() override { asked.push_back("rallysets"); }
  void KeepTabInNoteBoxes(bool keep) override { asked.push_back(keep ? "keep tab" : "free tab"); }
  void OrphanCountChanged() override { asked.push_back("orphan count"); }
};

namespace testing_support {

// The pane on the fixture's program, loaded and shown as the main window's load leaves it.
class PaneFixture : public ProgramFixture {
 protected:
  // The pane in `frame`, analysing through `mainPlayer` (the fake `player` unless given); not
  // yet loaded.
  void MakePane(platform::MediaPlayer* mainPlayer = nullptr) {
    pane_ = std::make_unique<DatabasePane>(&frame, host, mainPlayer ? *mainPlayer : player, state.decl, state.io,
                                           state.launcher.gOpenFilter);
    frame.resize(pane_->size());
  }
  // What the main window's load does for its pane, in its order: the pane's cursors, prefs.dat
  // read, System Inventory on show.
  void LoadPane() {
    pane_->SetDBPaneLinkCursors();
    datafilesteps::LoadPreferences(state.decl.files, state.io.prefs, [] {});
    pane_->ShowSystemInventory();
  }
  // The pane made and loaded after the splash's inventory check, and shown.
  void OpenPane(platform::MediaPlayer* mainPlayer = nullptr) {
    CheckInventoryFiles();
    MakePane(mainPlayer);
    LoadPane();
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
  }
  // Ends the pane before a player it was made on goes.
  void ClosePane() { pane_.reset(); }

  DatabasePane& MainPane() const { return *pane_; }

  RecordingPaneHost host;
  QWidget frame;

 private:
  std::unique_ptr<DatabasePane> pane_;
};

}  // namespace testing_support
