// The open dialog as a user at the display works it, from the one-preset editor's Browse: a
// folder that cannot be read, told; a drive-letter path typed to go to a folder of names in
// mixed case, each listed under its type; a pattern typed; Backspace and Alt+Up to go up; and
// a file chosen by typing its drive-letter path, which the preset then plays.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <filesystem>

#include "analysis/audio_builders.h"
#include "datafiles/datafilenames.h"
#include "datafiles/prefs.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "main/startup.h"
#include "platform/core/drives.h"
#include "platform/core/msgbox.h"
#include "platform/qt/filedialogs_qt.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/launcher_access.h"
#include "support/player_access.h"
#include "support/preset_access.h"
#include "support/preset_editor_access.h"

namespace smoke {
namespace {

frmLauncher& Launcher() { return *MainWindowOrNull(); }
std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }
frmTDButtonConfig* PresetEditor() {
  auto* editor = Dialog<frmTDButtonConfig>();
  return editor && editor->isVisible() ? editor : nullptr;
}
QComboBox* Types() { return FileDialog() ? FileDialog()->findChild<QComboBox*>("fileTypeCombo") : nullptr; }

}  // namespace

void FileDialogScenario(Scenario& s, Machine& m) {
  // Drive D: beside the machine's C:.
  const std::string d = m.drives.root() + "/d";
  std::filesystem::create_directories(d);
  platform::SetDriveMap(platform::DriveMap({{'C', m.Host("C:\\")}, {'D', d}}));
  m.drives.Write("D:\\music\\long30.wav", audio_builders::PcmWave(30.0));
  m.drives.Write("D:\\music\\Tune.WAV", audio_builders::PcmWave(1.0));
  m.drives.Write("D:\\music\\Song.Mp3", "ID3 not really");
  m.drives.Write("D:\\music\\notes.txt", "notes");
  m.drives.Write("D:\\music\\sub\\a.wav", audio_builders::PcmWave(1.0));
  // The dialogs start in a folder holding one that cannot be opened by its path, not by root
  // either: it is deeper than the host's longest path.
  const std::string tooDeep = m.drives.MakeTooDeepFolder("D:\\deep");
  const QString tooDeepName = QString::fromStdString(tooDeep.substr(tooDeep.rfind('/') + 1));
  const std::string browse = *platform::DosPathOf(tooDeep.substr(0, tooDeep.rfind('/')));
  datafiles::Preferences prefs;
  prefs.gBrowsePath = browse + "\\";
  m.drives.Write(datafiles::DataFileNames::InFolder(std::string(Machine::kProgramFolder) + "data\\").gPrefsFile,
                 datafiles::PrefsLine(prefs));

  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(300);
  s.Step("right-press preset 6", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[6]), 3); },
         [] { return PresetEditor() != nullptr; });
  s.Step("browse", [] { Click(CentreOf(EditorUi(*PresetEditor()).btnBrowse)); },
         [tooDeepName] { return FileDialog() && FileDialogEntryPoint(tooDeepName).x() >= 0; });
  s.Check("\"Look in\" shows the browse folder's drive-letter path",
          [browse] { return FileDialogLookIn().toStdString() == browse; });

  // A folder that cannot be read is told, and the dialog stays.
  s.Step("double-click the folder too deep to open", [tooDeepName] { DoubleClick(FileDialogEntryPoint(tooDeepName)); },
         [] { return Box("Open", "This folder cannot be read") != nullptr; });
  s.Check("the box names the folder and why", [tooDeepName] {
    // The name is longer than the screen is wide: the box breaks it.
    QString text = Box("Open")->text();
    text.remove('\n').remove('\r');
    return text == tooDeepName + "This folder cannot be read: File name too long.";
  });
  s.Step("OK", [] { Answer("Open", "OK"); }, [] { return FileDialog() && !Box("Open"); });
  s.Check("the dialog is where it was", [browse, tooDeepName] {
    return FileDialogLookIn().toStdString() == browse && FileDialogEntries() == QStringList{tooDeepName};
  });

  // A drive-letter path typed goes there; names in mixed case are listed under their types.
  ChooseIn(s, "type D:\\music", [] { return std::string("D:\\music"); },
           [] { return FileDialogLookIn() == "D:\\music"; });
  s.Check("all audio types list the names in any case, the text shown once", [] {
    return Types()->currentText() == "Audio files (all types)" &&
           FileDialogEntries() == QStringList({"sub", "long30.wav", "Song.Mp3", "Tune.WAV"});
  });
  ChooseIn(s, "type *.mp3", [] { return std::string("*.mp3"); },
           [] { return FileDialogEntries() == QStringList({"sub", "Song.Mp3"}); });
  s.Step("open the list of types", [] { Click(CentreOf(Types())); }, [] { return Types()->view()->isVisible(); });
  s.Step("choose WAV files", [] {
    QAbstractItemView* view = Types()->view();
    Click(view->viewport()->mapToGlobal(view->visualRect(view->model()->index(1, 0)).center()));
  }, [] { return Types() && !Types()->view()->isVisible() && Types()->currentText() == "WAV files (*.wav)"; });
  s.Check("it lists Tune.WAV beside long30.wav, the pattern given up", [] {
    return FileDialogEntries() == QStringList({"sub", "long30.wav", "Tune.WAV"}) &&
           FileDialog()->findChild<QLineEdit*>("fileNameEdit")->text().isEmpty();
  });

  // Backspace and Alt+Up.
  s.Step("double-click sub", [] { DoubleClick(FileDialogEntryPoint("sub")); },
         [] { return FileDialogLookIn() == "D:\\music\\sub"; });
  s.Step("click a.wav", [] { Click(FileDialogEntryPoint("a.wav")); }, [] {
    auto* list = FileDialog()->findChild<QAbstractItemView*>("listView");
    return list->hasFocus() && list->currentIndex().data().toString() == "a.wav";
  });
  s.Step("press Backspace", [] { Keys("BackSpace"); }, [] { return FileDialogLookIn() == "D:\\music"; });
  s.Check("the folder left is in front", [] {
    return FileDialog()->findChild<QAbstractItemView*>("listView")->currentIndex().data().toString() == "sub";
  });
  s.Step("press Alt+Up", [] { Keys("alt+Up"); }, [] { return FileDialogLookIn() == "D:\\"; });

  // The file chosen by its drive-letter path.
  ChooseIn(s, "type D:\\music\\long30.wav", [] { return std::string("D:\\music\\long30.wav"); }, [] {
    return !FileDialog() && PresetEditor() && EditorUi(*PresetEditor()).txtFilePath->Bytes() == "D:\\music\\long30.wav";
  });
  TypeIn(s, "the caption \"Long\"", [] { return EditorUi(*PresetEditor()).txtCaption; }, "Long");
  s.Step("OK", [] { Click(CentreOf(EditorButtons(*PresetEditor()).btnOK)); }, NoDialog);
  s.Check("preset.dat holds the drive-letter path",
          [&m] { return m.Read("C:\\app\\data\\preset.dat").find("D:\\music\\long30.wav") != std::string::npos; });
  s.Step("press preset 6", [] { Click(CentreOf(BankUi(BankOf(Launcher())).btnPreset[6])); },
         [] { return Status() == "Playing"; });
  s.Exit("Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace smoke
