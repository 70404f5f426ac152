/*
 * Checks the inventory files, then builds the main window on the fixture's state, gives its
 * playlist a player before loading it, and remembers that window so MainPane and MainPlaylist can
 * reach it.
 */
#include "support/app_fixture.h"

#include "mainwindow/frmLauncher.h"
#include "support/launcher_access.h"

namespace testing_support {

std::unique_ptr<frmLauncher> AppFixture::OpenMainWindow(platform::MediaPlayer* mainPlayer) {
  CheckInventoryFiles();
  auto window = std::make_unique<frmLauncher>(mainPlayer ? mainPlayer : &player, state);
  PlaylistOf(*window).SetPlayer(playlistPlayer);
  window->Form_Load();
  // opened_ does not own the window; the returned unique_ptr does, so MainPane and MainPlaylist
  // work only while the caller keeps it.
  opened_ = window.get();
  return window;
}

DatabasePane& AppFixture::MainPane() const { return PaneOf(*opened_); }
PlaylistEditor& AppFixture::MainPlaylist() const { return PlaylistOf(*opened_); }

}  // namespace testing_support
