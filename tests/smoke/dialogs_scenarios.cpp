// Leaving an edit by Escape (and, under a window manager, by its close request) as by Cancel:
// every window that asks before it drops an edit asks the same, and its file stays as it was
// until OK or Save. And the keyboard without a window manager: after two message boxes in a
// row, and after the help viewer's Exit, a function key is heard.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/startup.h"
#include "mainwindow/frmAddFile.h"
#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "mainwindow/frmTvwPopUp.h"
#include "platform/qt/grid.h"
#include "playlist/window/frmPlaylist.h"
#include "playlist/window/frmPlaylistPopup.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/launcher_access.h"
#include "support/player_access.h"
#include "support/playlist_access.h"
#include "support/preferences_access.h"
#include "support/preset_access.h"
#include "support/preset_editor_access.h"
#include "support/sound_server.h"
#include "support/tree_access.h"
#include "windows/skin.h"

namespace smoke {
namespace {

using testing_support::Hearing;
using testing_support::TheSoundServer;
using testing_support::Ui;

frmLauncher& Launcher() { return *MainWindowOrNull(); }

template <typename T>
bool Showing() {
  return Dialog<T>() && Dialog<T>()->isVisible();
}

// The dialog in front of class T has the keyboard again (after a box over it closed).
template <typename T>
bool HasKeyboard() {
  return Showing<T>() && QApplication::activeWindow() == Dialog<T>();
}

void WaitForMainWindow(Scenario& s) {
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(300);
}

// --- leaving an edit ---------------------------------------------------------------------------

// One window that asks before it drops an edit, and the data file the edit would change.
struct AskingWindow {
  std::string name;
  std::string file;
  std::function<bool()> showing;
  std::function<bool()> hasKeyboard;
};

// With the edit made and the window in front: Escape asks and No keeps the window and the edit,
// the close request (under a window manager) the same, then Escape and Yes close it; the file
// is as it was throughout.
void LeavingAsks(Scenario& s, Machine& m, const AskingWindow& w, bool windowManager, std::function<bool()> edited) {
  auto stored = std::make_shared<std::string>();
  s.Step("keep " + w.file, [&m, w, stored] { *stored = m.Read(w.file); });
  std::vector<std::pair<std::string, std::string>> ways = {{"Escape", "Escape"}};
  if (windowManager) ways.push_back({"the close request (Alt+F4)", "alt+F4"});
  for (const auto& way : ways) {
    const std::string keys = way.second;
    s.Step("press " + way.first + " in " + w.name, [keys] { Keys(keys); },
           [] { return Box("Changes Not Saved", "Do you wish to exit") != nullptr; });
    s.Check(w.file + " is as it was", [&m, w, stored] { return m.Read(w.file) == *stored; });
    s.Step("answer No", [] { Answer("Changes Not Saved", "No"); }, w.hasKeyboard);
    s.Check(w.name + " still shows its edit", [edited, w] { return w.showing() && edited(); });
  }
  s.Step("press Escape again", [] { Keys("Escape"); },
         [] { return Box("Changes Not Saved", "Do you wish to exit") != nullptr; });
  s.Step("answer Yes", [] { Answer("Changes Not Saved", "Yes"); }, [w] { return !w.showing(); });
  s.Check(w.file + " is still as it was", [&m, w, stored] { return m.Read(w.file) == *stored; });
}

frmTvwPopUp* TreePopup() { return MainWindowOrNull() ? TreeTestAccess::Popup(TreeOf(*MainWindowOrNull())) : nullptr; }
bool TreePopupShown() { return TreePopup() && !TreePopup()->unloaded() && TreePopup()->isVisible(); }
bool TreeSettled() { return NoDialog() && (!TreePopup() || TreePopup()->unloaded()); }

void EditFileEntry(Scenario& s, Machine& m, bool windowManager) {
  const AskingWindow w{"Edit Launch File Entry", "C:\\app\\data\\groups.dat", Showing<frmEditFile>,
                       HasKeyboard<frmEditFile>};
  auto openWithEdit = [&s] {
    s.Step("right-click \"Song\"",
           [] { Click(TreeNodePoint(*TreeTestAccess::Groups(TreeOf(Launcher())), "Song"), 3); }, TreePopupShown);
    s.Step("click Edit File", [] { Click(CentreOf(TreePopup()->lblEditNode)); }, Showing<frmEditFile>);
    TypeIn(s, "the caption \"Tune\"", [] { return Dialog<frmEditFile>()->txtCaption; }, "Tune");
  };
  openWithEdit();
  LeavingAsks(s, m, w, windowManager, [] {
    return Dialog<frmEditFile>()->txtCaption->text() == "Tune" &&
           Dialog<frmEditFile>()->txtCaption->ForeColor() == skin::kChanged;
  });
  s.WaitFor("the tree settles", TreeSettled);
  openWithEdit();
  s.Step("OK", [] { Click(CentreOf(Dialog<frmEditFile>()->btnOK)); }, TreeSettled);
  s.Check("groups.dat holds the edit", [&m] { return m.HasNode("Rock/Tune") && !m.HasNode("Rock/Song"); });
}

void AllPresetsEditor(Scenario& s, Machine& m, bool windowManager) {
  const AskingWindow w{"Tap Decker Configuration", "C:\\app\\data\\preset.dat", Showing<frmEditTapdeck>,
                       HasKeyboard<frmEditTapdeck>};
  auto caption = [] { return EditorUi(*Dialog<frmEditTapdeck>()).txtCaption[1]; };
  auto openWithEdit = [&s, caption] {
    s.Step("press Configure Tapdeck", [] { Click(CentreOf(LauncherUi(Launcher()).btnConfigure)); },
           Showing<frmEditTapdeck>);
    TypeIn(s, "preset 1's caption \"Opener\"", caption, "Opener");
  };
  openWithEdit();
  LeavingAsks(s, m, w, windowManager, [caption] {
    return caption()->text() == "Opener" && caption()->ForeColor() == skin::kChanged &&
           EditorUi(*Dialog<frmEditTapdeck>()).btnApply->isEnabled();
  });
  openWithEdit();
  // A preset keeps its caption only with a path.
  TypeIn(s, "preset 1's path", [] { return EditorUi(*Dialog<frmEditTapdeck>()).txtFilePath[1]; },
         "C:\\Music\\tone.wav");
  s.Step("OK", [] { Click(CentreOf(EditorButtons(*Dialog<frmEditTapdeck>()).btnOK)); }, NoDialog);
  s.Check("preset.dat holds the edit", [&m] {
    return m.Read("C:\\app\\data\\preset.dat").find("Opener,C:\\Music\\tone.wav,") == 0;
  });
}

void OnePresetEditor(Scenario& s, Machine& m, bool windowManager) {
  const AskingWindow w{"Configure Tap Deck Button", "C:\\app\\data\\preset.dat", Showing<frmTDButtonConfig>,
                       HasKeyboard<frmTDButtonConfig>};
  auto caption = [] { return EditorUi(*Dialog<frmTDButtonConfig>()).txtCaption; };
  auto openWithEdit = [&s, caption] {
    s.Step("right-press preset 2", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[2]), 3); },
           Showing<frmTDButtonConfig>);
    TypeIn(s, "the caption \"Second\"", caption, "Second");
  };
  openWithEdit();
  LeavingAsks(s, m, w, windowManager,
              [caption] { return caption()->text() == "Second" && caption()->ForeColor() == skin::kChanged; });
  openWithEdit();
  TypeIn(s, "the path", [] { return EditorUi(*Dialog<frmTDButtonConfig>()).txtFilePath; }, "C:\\Music\\long.wav");
  s.Step("OK", [] { Click(CentreOf(EditorButtons(*Dialog<frmTDButtonConfig>()).btnOK)); }, NoDialog);
  s.Check("preset.dat holds the edit", [&m] {
    return m.Read("C:\\app\\data\\preset.dat").find("\r\nSecond,C:\\Music\\long.wav,") != std::string::npos;
  });
}

void Preferences(Scenario& s, Machine& m, bool windowManager) {
  const AskingWindow w{"Preferences", "C:\\app\\data\\prefs.dat", Showing<frmPreferences>, HasKeyboard<frmPreferences>};
  auto box = [] { return PrefsUi(*Dialog<frmPreferences>()).chkAttributes; };
  auto openWithEdit = [&s, box] {
    s.Step("press Tools/Preferences", [] { Click(CentreOf(LauncherUi(Launcher()).btnSettings)); },
           Showing<frmPreferences>);
    // The click leaves the keyboard in the drive list, where Escape is pressed then.
    s.Step("tick File attributes", [box] { Click(CentreOf(box())); },
           [] { return Showing<frmPreferences>() && PrefsUi(*Dialog<frmPreferences>()).btnApply->isEnabled(); });
  };
  openWithEdit();
  LeavingAsks(s, m, w, windowManager, [box] {
    return box()->BackColor() == skin::kChanged && PrefsUi(*Dialog<frmPreferences>()).btnApply->isEnabled();
  });
  openWithEdit();
  auto stored = std::make_shared<std::string>();
  s.Step("OK", [&m, w, stored] {
    *stored = m.Read(w.file);
    Click(CentreOf(PrefsUi(*Dialog<frmPreferences>()).btnOK));
  }, NoDialog);
  s.Check("prefs.dat holds the edit", [&m, w, stored] { return m.Read(w.file) != *stored; });
}

frmPlaylist* PlaylistOrNull() { return MainWindowOrNull() ? PlaylistOf(*MainWindowOrNull()).WindowOrNull() : nullptr; }
frmPlaylistPopup* TrackPopup() { return PlaylistOrNull() ? PlaylistOrNull()->Popup() : nullptr; }

// The playlist editor asks at Exit; its close request is Exit.
void PlaylistEditorCloseRequest(Scenario& s, Machine& m) {
  OpenPlaylistEditor(s);
  s.Step("right-click row 2 (noise.wav)", [] { Click(GridCellPoint(*Ui(*PlaylistOrNull()).grdListDetail, 1, 1), 3); },
         [] { return TrackPopup() && !TrackPopup()->Unloaded() && TrackPopup()->isVisible(); });
  s.Step("click the popup's Delete", [] { Click(CentreOf(Ui(*TrackPopup()).lblDeleteTrack)); }, [] {
    return NoDialog() && PlaylistOrNull() && Ui(*PlaylistOrNull()).lblUnsavedEdit->isVisible() &&
           QApplication::activeWindow() == PlaylistOrNull();
  });
  const std::string list = "C:\\Lists\\mix.m3u";
  auto stored = std::make_shared<std::string>();
  s.Step("keep mix.m3u", [&m, list, stored] { *stored = m.Read(list); });
  s.Step("press Alt+F4 in the playlist editor", [] { Keys("alt+F4"); },
         [] { return Box("Changes Not Saved", "exit the Playlist Editor") != nullptr; });
  s.Step("answer No", [] { Answer("Changes Not Saved", "No"); },
         [] { return NoDialog() && QApplication::activeWindow() == PlaylistOrNull(); });
  s.Check("the editor keeps its edit, mix.m3u is as it was", [&m, list, stored] {
    return PlaylistOrNull() && PlaylistOrNull()->isVisible() && Ui(*PlaylistOrNull()).lblUnsavedEdit->isVisible() &&
           m.Read(list) == *stored;
  });
  s.Step("press Alt+F4 again", [] { Keys("alt+F4"); },
         [] { return Box("Changes Not Saved", "exit the Playlist Editor") != nullptr; });
  s.Step("answer Yes", [] { Answer("Changes Not Saved", "Yes"); }, [] { return NoDialog() && !PlaylistOrNull(); });
  s.Check("mix.m3u is still as it was", [&m, list, stored] { return m.Read(list) == *stored; });
}

void EscapeAsks(Scenario& s, Machine& m, bool windowManager) {
  WaitForMainWindow(s);
  EditFileEntry(s, m, windowManager);
  AllPresetsEditor(s, m, windowManager);
  OnePresetEditor(s, m, windowManager);
  Preferences(s, m, windowManager);
  if (windowManager) PlaylistEditorCloseRequest(s, m);
  s.Exit("press Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

// --- the keyboard without a window manager -----------------------------------------------------

std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }

// F3, pressed with no click since `after`, is heard: preset 3, a tone of a second, sounds in the
// two seconds after the press, and the player area resets after it.
void F3Heard(Scenario& s, const std::string& after) {
  auto from = std::make_shared<std::size_t>();
  s.Step("listen", [&s, from] {
    if (!TheSoundServer().StartRecording()) s.Fail("the sink's monitor cannot be recorded");
  });
  s.Pause(200);
  s.Step("press F3, no click since " + after, [from] {
    *from = TheSoundServer().Recorded();
    Keys("F3");
  }, [] { return Status() == "Playing"; });
  s.WaitFor("the tone ends, the player area resets", [] { return NoDialog() && Status().empty(); });
  s.Check("F3 was heard", [from, after] {
    const std::vector<std::int16_t> samples = TheSoundServer().StopRecording();
    const auto pressed = samples.begin() + static_cast<std::ptrdiff_t>(std::min(*from, samples.size()));
    const Hearing heard(std::vector<std::int16_t>(pressed, samples.end()));
    std::fprintf(stderr, "[keyboard] F3 after %s: first sound at %d ms, %d ms of sound\n", after.c_str(),
                 heard.FirstSoundMs(), heard.SoundingMs());
    return heard.FirstSoundMs() >= 0 && heard.SoundingMs(0, 2000) >= 300;
  });
}

bool PlaylistHasKeyboard() { return PlaylistOrNull() && QApplication::activeWindow() == PlaylistOrNull(); }

// The help viewer's window on the screen: its id and geometry, from the X server; an empty id
// when none shows.
struct ViewerWindow {
  QString id;
  QRect at;
};

ViewerWindow Viewer() {
  QProcess search;
  search.start("xdotool", {"search", "--onlyvisible", "--name", "^Help! - Tolvan Audio Manager$"});
  search.waitForFinished();
  const QString id = QString::fromLocal8Bit(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
  if (id.isEmpty()) return {};
  QProcess geometry;
  geometry.start("xdotool", {"getwindowgeometry", "--shell", id});
  geometry.waitForFinished();
  QRect at;
  for (const QString& line : QString::fromLocal8Bit(geometry.readAllStandardOutput()).split('\n')) {
    if (line.startsWith("X=")) at.moveLeft(line.mid(2).toInt());
    if (line.startsWith("Y=")) at.moveTop(line.mid(2).toInt());
    if (line.startsWith("WIDTH=")) at.setWidth(line.mid(6).toInt());
    if (line.startsWith("HEIGHT=")) at.setHeight(line.mid(7).toInt());
  }
  return {id, at};
}

// The help viewers that are children of the program or were left to the first process, a
// zombie included.
std::vector<std::string> HelpViewerProcesses() {
  std::vector<std::string> found;
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString line = QString::fromLocal8Bit(stat.readAll());
    if (!line.contains("(help.exe)")) continue;
    // After the name: the state, then the parent.
    const QStringList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const int parent = fields.value(1).toInt();
    if (parent == ::getpid() || parent == 1) found.push_back(line.toStdString());
  }
  return found;
}

void KeyboardAfterBoxes(Scenario& s, Machine& m) {
  m.drives.Write("C:\\Music\\beep.wav", testing_support::ToneWave(1.0));
  m.SetPreset(3, "Beep", "C:\\Music\\beep.wav");
  // The help viewer and its first page beside the program, as an installation has them.
  m.drives.MakeFolder("C:\\app\\help\\");
  QFile::copy(TOLVAN_APP_BUILT "/help.exe", QString::fromStdString(m.Host("C:\\app\\help.exe")));
  QFile::copy(TOLVAN_APP_BUILT "/help/introduction.htm",
              QString::fromStdString(m.Host("C:\\app\\help\\introduction.htm")));

  WaitForMainWindow(s);
  s.Check("the sound server runs", [] { return TheSoundServer().Error().empty(); });
  OpenPlaylistEditor(s);
  s.WaitFor("the playlist editor has the keyboard", PlaylistHasKeyboard);
  F3Heard(s, "the editor opened past two boxes");

  // The playlist loaded again from the editor's list: two boxes in a row over the editor.
  s.Step("click mix.m3u in the editor's list",
         [] { Click(GridCellPoint(*Ui(*PlaylistOrNull()).grdPlaylistInventory, 0, 0)); },
         [] { return Box("Invalid audio track", "noise.wav") != nullptr; });
  s.Step("OK to noise.wav's message", [] { Answer("Invalid audio track", "OK"); },
         [] { return Box("Invalid audio track", "gone.wav") != nullptr; });
  s.Step("OK to gone.wav's message", [] { Answer("Invalid audio track", "OK"); }, NoDialog);
  s.WaitFor("the playlist editor has the keyboard again", PlaylistHasKeyboard);
  F3Heard(s, "the two boxes");

  // The help viewer closed by its Exit: it had the keyboard, and takes it with it.
  s.Step("press Exit in the playlist editor", [] { Click(CentreOf(Ui(*PlaylistOrNull()).btnExit)); },
         [] { return !PlaylistOrNull() && QApplication::activeWindow() == &Launcher(); });
  s.Step("press Help", [] { Click(CentreOf(LauncherUi(Launcher()).btnHelp)); },
         [] { return !Viewer().id.isEmpty() && QApplication::activeWindow() == nullptr; });
  s.Pause(500);
  s.Step("press the viewer's Exit", [] {
    // Exit lies in the window's bottom right corner: 9000 to 9735 twips of 9840 across, 8100 to
    // 8475 of 8550 down.
    const QRect at = Viewer().at;
    Click(QPoint(at.left() + at.width() * 9368 / 9840, at.top() + at.height() * 8288 / 8550));
  }, [] { return Viewer().id.isEmpty() && HelpViewerProcesses().empty(); });
  s.WaitFor("the main window has the keyboard again", [] { return QApplication::activeWindow() == &Launcher(); });
  F3Heard(s, "the help viewer's Exit");
  s.Exit("press Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace

void EscapeAsksScenario(Scenario& s, Machine& m) { EscapeAsks(s, m, false); }

void EscapeAsksWmScenario(Scenario& s, Machine& m) {
  StartWindowManager(m);
  EscapeAsks(s, m, true);
}

void KeyboardAfterBoxesScenario(Scenario& s, Machine& m) { KeyboardAfterBoxes(s, m); }

}  // namespace smoke
