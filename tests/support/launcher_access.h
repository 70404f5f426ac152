#pragma once

// Tests reach the main window's parts and tool buttons as its friend; production code asks the
// window through its methods, and each part through its own.
#include "mainwindow/frmLauncher.h"

class LauncherTestAccess {
 public:
  static LauncherToolButtons& Tools(frmLauncher& w) { return w; }
  static TreeArea& Tree(frmLauncher& w) { return *w.tree_; }
  static PresetBank& Bank(frmLauncher& w) { return *w.bank_; }
  static PlayerArea& Player(frmLauncher& w) { return *w.player_; }
  static DatabasePane& Pane(frmLauncher& w) { return *w.pane_; }
  static PlaylistEditor& Playlist(frmLauncher& w) { return *w.playlist_; }
};

inline LauncherToolButtons& LauncherUi(frmLauncher& w) { return LauncherTestAccess::Tools(w); }
inline TreeArea& TreeOf(frmLauncher& w) { return LauncherTestAccess::Tree(w); }
inline PresetBank& BankOf(frmLauncher& w) { return LauncherTestAccess::Bank(w); }
inline PlayerArea& PlayerOf(frmLauncher& w) { return LauncherTestAccess::Player(w); }
inline DatabasePane& PaneOf(frmLauncher& w) { return LauncherTestAccess::Pane(w); }
inline PlaylistEditor& PlaylistOf(frmLauncher& w) { return LauncherTestAccess::Playlist(w); }
