#pragma once

#include "smoke/driver.h"
#include "smoke/machine.h"

namespace smoke {

// The scenarios, each run by a process of its own on a fresh machine; each ends with Exit.
// A scenario is laid out before the program starts, and may add to the machine then.
void TreeScenario(Scenario& s, Machine& m);
void PlaylistPopupScenario(Scenario& s, Machine& m);
void PlaylistPlayerScenario(Scenario& s, Machine& m);
void PlaylistPlayAfterLoadScenario(Scenario& s, Machine& m);
void PlaylistPlayAfterCrashScenario(Scenario& s, Machine& m);
void MainWindowScenario(Scenario& s, Machine& m);
void ReconcileScenario(Scenario& s, Machine& m);
void PopupPlacementScenario(Scenario& s, Machine& m);
void HostileFilesScenario(Scenario& s, Machine& m);
void SoundScenario(Scenario& s, Machine& m);
void SoundBusyScenario(Scenario& s, Machine& m);
void DragNotUtf8Scenario(Scenario& s, Machine& m);
void PlaylistKeyboardScenario(Scenario& s, Machine& m);
void FileDialogScenario(Scenario& s, Machine& m);
void PaneListsScenario(Scenario& s, Machine& m);
// Each also under a window manager ("_wm").
void PresetEditorsScenario(Scenario& s, Machine& m);
void PresetEditorsWmScenario(Scenario& s, Machine& m);
void WindowDragScenario(Scenario& s, Machine& m);
void WindowDragWmScenario(Scenario& s, Machine& m);
void ScreensScenario(Scenario& s, Machine& m);
void ScreensWmScenario(Scenario& s, Machine& m);
void EscapeAsksScenario(Scenario& s, Machine& m);
void EscapeAsksWmScenario(Scenario& s, Machine& m);
// Without a window manager only.
void KeyboardAfterBoxesScenario(Scenario& s, Machine& m);

// Opens the playlist editor from the main window, past the messages of mix.m3u's two invalid
// tracks.
void OpenPlaylistEditor(Scenario& s);

// A window manager on the display for the rest of the run (it ends with the display); with a
// `panel`, that many pixels along the top of the screen are kept from windows. Waits until it
// manages windows: its start-up command runs only then.
void StartWindowManager(Machine& m, int panel = 0);

}  // namespace smoke
