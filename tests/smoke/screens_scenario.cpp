// Every window on a small screen: the main window, both preset editors, the preferences and the
// playlist editor each open wholly inside the area the screen leaves to windows, every one of
// their controls in reach, and the controls at their far right and bottom work when pressed.
// On a screen of 1024 x 768 (a panel included) no window needs scrolling; on a smaller one a
// control is scrolled into view, as a user scrolls, before it is checked or pressed.
#include <QAbstractButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main/startup.h"
#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "platform/qt/controls.h"
#include "platform/qt/screenfit.h"
#include "playlist/window/frmPlaylist.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/pane_access.h"
#include "support/player_access.h"
#include "support/playlist_access.h"
#include "support/preset_access.h"
#include "support/launcher_access.h"
#include "support/preferences_access.h"
#include "support/preset_editor_access.h"

using testing_support::Ui;

namespace smoke {
namespace {

// The panel of the run under a window manager.
constexpr int kPanel = 30;

frmLauncher& Launcher() { return *MainWindowOrNull(); }
frmPlaylist* EditorOrNull() { return MainWindowOrNull() ? PlaylistOf(*MainWindowOrNull()).WindowOrNull() : nullptr; }
std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }

template <typename T>
bool Showing() {
  return Dialog<T>() && Dialog<T>()->isVisible();
}

QRect Room(const QWidget* window) { return window->screen()->availableGeometry(); }

QRect OnScreen(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }

// The scroll area a window shows its controls in, when it has one.
QScrollArea* ScrollerOf(QWidget* window) {
  QWidget* controls = platform::ControlsOf(*window);
  if (controls == window || !controls->parentWidget()) return nullptr;
  return qobject_cast<QScrollArea*>(controls->parentWidget()->parentWidget());
}

// Scrolls `control` into its window's view, as a user scrolls to it.
void ScrollTo(QWidget* control) {
  if (QScrollArea* scroller = ScrollerOf(control->window())) scroller->ensureWidgetVisible(control, 0, 0);
}

// Presses a control where the user sees it.
void Press(QWidget* control, int button = 1) {
  ScrollTo(control);
  Click(CentreOf(control), button);
}

// The buttons and the texts of a window a user sees and works.
std::vector<QWidget*> ControlsShown(QWidget* window) {
  std::vector<QWidget*> shown;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<platform::Label*>(w)) && w->isVisible()) shown.push_back(w);
  }
  return shown;
}

std::string Name(const QWidget* w) {
  std::string name = w->metaObject()->className();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) name += " \"" + b->text().toStdString() + "\"";
  if (const auto* l = qobject_cast<const platform::Label*>(w)) name += " \"" + l->Caption().toStdString() + "\"";
  if (!w->toolTip().isEmpty()) name += " (" + w->toolTip().toStdString() + ")";
  return name;
}

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The window wholly inside the area its screen leaves to windows, and every control of it in
// reach there: on the screen and in the window's view (scrolled to, where the window scrolls).
// A screen of 1024 x 738 or more shows each window whole, without scrolling.
bool AllInReach(QWidget* window) {
  if (!window || !window->isVisible()) return false;
  const QRect room = Room(window);
  bool good = true;
  if (!room.contains(window->frameGeometry())) {
    std::fprintf(stderr, "  the window at %s is not inside the screen's %s\n", Describe(window->frameGeometry()).c_str(),
                 Describe(room).c_str());
    good = false;
  }
  QScrollArea* scroller = ScrollerOf(window);
  if (room.width() >= 1024 && room.height() >= 738 && scroller &&
      (scroller->horizontalScrollBar()->isVisible() || scroller->verticalScrollBar()->isVisible())) {
    std::fprintf(stderr, "  the window scrolls on a screen that holds it\n");
    good = false;
  }
  for (QWidget* control : ControlsShown(window)) {
    ScrollTo(control);
    const QRect at = OnScreen(control);
    const QRect view = scroller ? OnScreen(scroller->viewport()) : OnScreen(window);
    if (!room.contains(at) || !view.contains(at)) {
      std::fprintf(stderr, "  %s at %s is out of reach\n", Name(control).c_str(), Describe(at).c_str());
      good = false;
    }
  }
  if (scroller) {
    scroller->horizontalScrollBar()->setValue(0);
    scroller->verticalScrollBar()->setValue(0);
  }
  return good;
}

qint64 Covered(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// The playlist editor covers no more of the main window than it would in any corner of the
// screen.
bool CoversTheLeast() {
  const QRect editor = EditorOrNull()->frameGeometry();
  const QRect main = Launcher().frameGeometry();
  const QRect room = Room(&Launcher());
  const qint64 covered = Covered(editor, main);
  for (const QPoint corner : {room.topLeft(), room.topRight() - QPoint(editor.width() - 1, 0),
                              room.bottomLeft() - QPoint(0, editor.height() - 1),
                              room.bottomRight() - QPoint(editor.width() - 1, editor.height() - 1)}) {
    if (Covered(QRect(corner, editor.size()), main) < covered) {
      std::fprintf(stderr, "  the editor at %s covers %lld pixels of the main window, less at %d,%d\n",
                   Describe(editor).c_str(), static_cast<long long>(covered), corner.x(), corner.y());
      return false;
    }
  }
  return true;
}

void Screens(Scenario& s, Machine& m) {
  m.SetPreset(20, "Twenty", "C:\\Music\\tone.wav");
  // A playlist of good tracks: the editor opens without a word.
  m.drives.Write("C:\\Lists\\mix.m3u", m.Host("C:\\Music\\tone.wav") + "\r\n" + m.Host("C:\\Music\\spare.wav") + "\r\n");
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(500);
  s.Check("the main window and its controls on the screen", [] { return AllInReach(&Launcher()); });
  s.Step("press preset 20", [] { Press(BankUi(BankOf(Launcher())).btnPreset[20]); }, [] { return Status() == "Playing"; });
  s.WaitFor("the player area resets", [] { return Status().empty(); });

  s.Step("right-press preset 20", [] { Press(BankUi(BankOf(Launcher())).btnPreset[20], 3); }, Showing<frmTDButtonConfig>);
  s.Pause(300);
  s.Check("the one-preset editor of preset 20 and its controls on the screen", [] {
    return EditorUi(*Dialog<frmTDButtonConfig>()).lblButtonNumber->Caption() == "20" && AllInReach(Dialog<frmTDButtonConfig>());
  });
  s.Step("OK", [] { Press(EditorButtons(*Dialog<frmTDButtonConfig>()).btnOK); }, NoDialog);

  s.Step("press Configure Tapdeck", [] { Press(LauncherUi(Launcher()).btnConfigure); }, Showing<frmEditTapdeck>);
  s.Pause(300);
  s.Check("the all-presets editor and its controls on the screen", [] { return AllInReach(Dialog<frmEditTapdeck>()); });
  s.Step("tick preset 20's loop", [] { Press(EditorUi(*Dialog<frmEditTapdeck>()).chkLoop[20]); },
         [] { return EditorUi(*Dialog<frmEditTapdeck>()).btnApply->isEnabled(); });
  s.Step("OK", [] { Press(EditorButtons(*Dialog<frmEditTapdeck>()).btnOK); }, NoDialog);
  s.Check("preset.dat has preset 20 loop",
          [&m] { return m.Read("C:\\app\\data\\preset.dat").find("Twenty,C:\\Music\\tone.wav,True") != std::string::npos; });

  s.Step("press Tools/Preferences", [] { Press(LauncherUi(Launcher()).btnSettings); }, Showing<frmPreferences>);
  s.Pause(300);
  s.Check("the preferences and their controls on the screen", [] { return AllInReach(Dialog<frmPreferences>()); });
  s.Step("tick Export File", [] { Press(PrefsUi(*Dialog<frmPreferences>()).chkExportFile); },
         [] { return PrefsUi(*Dialog<frmPreferences>()).btnApply->isEnabled(); });
  s.Step("Apply", [] { Press(PrefsUi(*Dialog<frmPreferences>()).btnApply); },
         [] { return Showing<frmPreferences>() && !PrefsUi(*Dialog<frmPreferences>()).btnApply->isEnabled(); });
  s.Step("OK", [] { Press(PrefsUi(*Dialog<frmPreferences>()).btnOK); }, NoDialog);

  s.Step("press the pane's Print", [] { Press(PaneUi(PaneOf(Launcher())).btnPrint); },
         [&m] { return NoDialog() && m.Exists(Machine::kPrintout); });

  s.Step("press Playlist Editor", [] { Press(LauncherUi(Launcher()).btnPlaylistEditor); },
         [] { return EditorOrNull() && EditorOrNull()->isVisible() && NoDialog(); });
  s.Pause(500);
  s.Check("the playlist editor and its controls on the screen", [] { return AllInReach(EditorOrNull()); });
  s.Check("it covers no more of the main window than the screen makes it", CoversTheLeast);
  s.Step("press the editor's Exit", [] { Press(Ui(*EditorOrNull()).btnExit); }, [] { return !EditorOrNull(); });
  s.Exit("press Exit", [] { Press(LauncherUi(Launcher()).btnExit); });
}

}  // namespace

void ScreensScenario(Scenario& s, Machine& m) { Screens(s, m); }

void ScreensWmScenario(Scenario& s, Machine& m) {
  StartWindowManager(m, kPanel);
  Screens(s, m);
}

}  // namespace smoke
