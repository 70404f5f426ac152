// Broken audio files of every format, as an attacker would craft them, opened as a user opens
// files: each one in File Detail, played from there, and played on preset keys. None may end
// the program or freeze its window: a file the player cannot take is answered "Error Playing
// File", a good file plays after them all, and Exit ends the program at once.
#include <QByteArray>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/frmLauncher.h"
#include "main/startup.h"
#include "platform/qt/grid.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/pane_access.h"
#include "support/player_access.h"
#include "support/launcher_access.h"

namespace smoke {
namespace {

frmLauncher& Launcher() { return *MainWindowOrNull(); }
DatabasePaneControls& Pane() { return PaneUi(PaneOf(Launcher())); }
std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }
bool AreaIdle() { return NoDialog() && Status().empty(); }
int RowOf(const std::string& name) { return GridRowOf(*Pane().grdTotals, name); }
bool ListOnShow() { return Pane().grdTotals->isVisible() && RowOf("found-crash") > 0; }

// An MTrk chunk that claims 0xFFFFFFFF bytes: the file that crashed the backend's MIDI parser.
constexpr const char* kCrashingMidi = "TVRoZAAAAAYAAQACAGBNVHJr/////wD/LwA=";

// Presses Play in File Detail and answers the refusal.
void PlayRefused(Scenario& s, const std::string& name) {
  s.Step("press Play on " + name, [] { Click(CentreOf(Pane().btnPlay)); },
         [] { return Box("Error Playing File") != nullptr; });
  s.Step("OK", [] { Answer("Error Playing File", "OK"); }, NoDialog);
  s.WaitFor("the player area resets", AreaIdle);
}

}  // namespace

void HostileFilesScenario(Scenario& s, Machine& m) {
  // The broken fixtures, and the crashing file as it was found, in C:\Music\Broken\.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(TOLVAN_BROKEN_FIXTURES)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (ext == ".md" || ext == ".sh") continue;  // how they were made
    std::ifstream in(entry.path(), std::ios::binary);
    m.drives.Write("C:\\Music\\Broken\\" + name, std::string(std::istreambuf_iterator<char>(in), {}));
    names.push_back(name);
  }
  m.drives.Write("C:\\Music\\Broken\\found-crash.mid", QByteArray::fromBase64(kCrashingMidi).toStdString());
  names.push_back("found-crash.mid");
  std::sort(names.begin(), names.end());
  // Preset 1 the crashing file, then one preset per format.
  m.SetPreset(1, "Crash", "C:\\Music\\Broken\\found-crash.mid");
  std::vector<std::string> extensions{".mid"};
  int preset = 2;
  for (const std::string& name : names) {
    const std::string ext = std::filesystem::path(name).extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end() || preset > 10) continue;
    extensions.push_back(ext);
    m.SetPreset(preset++, "Broken" + ext, "C:\\Music\\Broken\\" + name);
  }
  const int presets = preset - 1;

  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Step("press the Detail tab", [] { Click(CentreOf(Pane().btnSelDetail)); }, ListOnShow);
  // Every file in File Detail; each format's first one played from there.
  std::vector<std::string> played;
  for (const std::string& name : names) {
    s.Step("click " + name + "'s row", [name] { Click(GridCellPoint(*Pane().grdTotals, RowOf(name), 1)); },
           [name] {
             return NoDialog() && Pane().lblDBViewTitle->Caption() == "File Detail" &&
                    Pane().txtDBDescription->text().toStdString().find(name) != std::string::npos;
           });
    const std::string ext = std::filesystem::path(name).extension().string();
    if (std::find(played.begin(), played.end(), ext) == played.end()) {
      played.push_back(ext);
      PlayRefused(s, name);
    }
    s.Step("back to the list", [] { Click(CentreOf(Pane().btnSelDetail)); }, ListOnShow);
  }

  // The preset keys, with the main window given the keyboard by a press as a user does.
  for (int k = 1; k <= presets; ++k) {
    const std::string key = "F" + std::to_string(k);
    s.Step("click the Caption heading", [] { Click(CentreOf(PlayerUi(PlayerOf(Launcher())).lblPlayFileNameLabel)); },
           [] { return Launcher().isActiveWindow(); });
    s.Step("press " + key, [key] { Keys(key); }, [] { return Box("Error Playing File") != nullptr; });
    s.Step("OK", [] { Answer("Error Playing File", "OK"); }, NoDialog);
    s.WaitFor("the player area resets", AreaIdle);
  }

  // A good file plays after them all.
  s.Step("click tone.wav's row", [] { Click(GridCellPoint(*Pane().grdTotals, RowOf("tone"), 1)); },
         [] { return Pane().lblDBViewTitle->Caption() == "File Detail"; });
  s.Step("press Play", [] { Click(CentreOf(Pane().btnPlay)); }, [] { return Status() == "Playing"; });
  s.Exit("press Exit while it plays", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace smoke
