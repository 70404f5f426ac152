#pragma once

#include <memory>

#include "support/program_fixture.h"

class DatabasePane;
class PlaylistEditor;
class frmLauncher;

namespace testing_support {

// The program of ProgramFixture with its main window.
class AppFixture : public ProgramFixture {
 protected:
  // The main window on `state`, built and loaded as the splash does it, playing through
  // `mainPlayer` (the fake `player` unless given).
  std::unique_ptr<frmLauncher> OpenMainWindow(platform::MediaPlayer* mainPlayer = nullptr);
  // The database pane and the playlist editor of the main window OpenMainWindow made last
  // (while that window lives).
  DatabasePane& MainPane() const;
  PlaylistEditor& MainPlaylist() const;
  // The player the playlist window of the next main window gets (its own Qt player if null).
  platform::MediaPlayer* playlistPlayer = nullptr;

 private:
  frmLauncher* opened_ = nullptr;
};

}  // namespace testing_support
