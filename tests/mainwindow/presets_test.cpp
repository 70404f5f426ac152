/*
 * Drives the preset bank of the opened main window through its own handlers, then checks what
 * reaches the shared state, the data files on the temp drives and the scripted message boxes. Each
 * test derives from PresetBankTest, which writes default settings and opens the launcher window.
 * Modal editors are met by OnModal callbacks that copy out the form's fields and then confirm or
 * close it. So a test arms its steps before it makes the press, drop or key that opens the modal.
 * Tables run one test body per press, drop payload or pane view.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/userdb.h"
#include "platform/core/fileurl.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "mainwindow/launcher.h"
#include "support/window_steps.h"
#include "support/app_fixture.h"
#include "support/pane_access.h"
#include "support/tree_access.h"
#include "support/preset_access.h"
#include "support/preset_editor_access.h"
#include "support/launcher_access.h"

using testing_support::AppFixture;

namespace {

// Fixture every test here derives from; the settings are written before the window opens, so the
// window starts from them.
class PresetBankTest : public AppFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    window = OpenMainWindow();
  }

  // Held by the fixture for the whole test; tests reach its bank, pane and tree through the
  // support accessors.
  std::unique_ptr<frmLauncher> window;
};

// --- right press and drops ----------------------------------------------------------------

struct Opened {
  // Copied inside the modal callback, because the form is gone once it closes; pending starts
  // true, so a false value proves the callback read it.
  bool opened = false;
  int index = 0;
  std::string number, caption, path, pathTip;
  bool captionMarked = false, pathMarked = false;
  bool pending = true;
};

// Whether a case reaches the button by a mouse press or by a drag-and-drop.
enum class Act { Press, Drop };

// One row of the open-editor table: button is used only for presses and data only for drops; opens
// tells whether the editor must come up, and path is what its path box must then show.
struct OpenCase {
  const char* name;
  Act act;
  Qt::MouseButton button;                             // Press
  std::function<void(QMimeData&, const testing_support::TempDrives&)> data;  // Drop
  bool opens;
  const char* path;  // the path box's text when it opens
};

// Names each case in gtest's output by its name alone.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenEditor : public PresetBankTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenEditor, ByRightPressOrDropWithThePathTheDropOffers) {
  const OpenCase& c = GetParam();
  // Index 4 of the zero-based arrays is preset 5, the button pressed or dropped on below.
  auto& p = state.io.presets;
  p.gPresetCaptions[4] = "Fanfare";
  p.gPresetPaths[4] = "C:\\Sounds\\fanfare.wav";
  // The button is refreshed so it holds the stored caption before the press.
  BankOf(*window).RefreshPresetButtons();
  window->show();

  Opened seen;
  auto steps = testing_support::OnModal<frmTDButtonConfig>([&](frmTDButtonConfig& form) {
    seen.opened = true;
    seen.index = state.launcher.gPresetIndex;
    seen.number = EditorUi(form).lblButtonNumber->Caption().toStdString();
    seen.caption = EditorUi(form).txtCaption->text().toStdString();
    seen.path = EditorUi(form).txtFilePath->text().toStdString();
    seen.pathTip = EditorUi(form).txtFilePath->toolTip().toStdString();
    // A ForeColor of 255 is what these checks count as a marked field; drops must mark both
    // prefilled fields, presses neither.
    seen.captionMarked = EditorUi(form).txtCaption->ForeColor() == 255;
    seen.pathMarked = EditorUi(form).txtFilePath->ForeColor() == 255;
    seen.pending = state.launcher.gPrefillPending;
    // The close box asks before it drops the prefilled, marked fields.
    if (seen.captionMarked || seen.pathMarked) boxes.Answer(platform::vbYes);
    form.close();
  });
  // btnPreset is indexed by button number, so [5] is the button whose preset sits at array index
  // 4.
  QPushButton* button = BankUi(BankOf(*window)).btnPreset[5];
  if (c.act == Act::Press) {
    QTest::mousePress(button, c.button);
    QTest::mouseRelease(button, c.button);
  } else {
    // One heap object backs both events; it is deleted only after the drop, once neither event
    // uses it.
    auto* data = new QMimeData;
    c.data(*data, drives);
    // As the platform delivers it: enter, then drop; the editor opens once the drop is over.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(enter.isAccepted(), c.opens) << "the drag is accepted only with a path to offer";
    // The drop must not open the editor while it is being delivered, as the next check asserts.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &drop);
    EXPECT_FALSE(seen.opened) << "not while the drop is delivered";
    delete data;
  }
  // An opening case waits up to three seconds for the queued open; a refused case runs the queued
  // work, so a late open would still be seen.
  if (c.opens) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.opened; }, 3000));
  } else {
    ASSERT_TRUE(testing_support::RunQueuedWork());
  }
  EXPECT_EQ(seen.opened, c.opens);
  if (!c.opens) {
    // A refused press or drop leaves no prefill waiting.
    EXPECT_FALSE(state.launcher.gPrefillPending);
    return;
  }
  // gPresetIndex holds the button number, 5, not the array index 4.
  EXPECT_EQ(seen.index, 5);
  EXPECT_EQ(seen.number, "5");
  EXPECT_EQ(seen.path, c.path);
  EXPECT_EQ(seen.pathTip, "C:\\Sounds\\fanfare.wav") << "the tooltip keeps the stored path";
  EXPECT_FALSE(seen.pending);
  // A press shows the stored caption unmarked; a drop of a path with no user-db note leaves the
  // caption empty and marks both fields as prefilled.
  if (c.act == Act::Press) {
    EXPECT_EQ(seen.caption, "Fanfare");
    EXPECT_FALSE(seen.captionMarked);
    EXPECT_FALSE(seen.pathMarked);
  } else {
    EXPECT_EQ(seen.caption, "") << "no note: no caption";
    EXPECT_TRUE(seen.captionMarked);
    EXPECT_TRUE(seen.pathMarked);
  }
  // Closing the editor must also unload it, which clears gEditArmed.
  EXPECT_FALSE(state.launcher.gEditArmed) << "unloaded";
}

// A middle press and a drop of an unrelated MIME type open nothing; when a drop carries both text
// and file URLs the text wins, only the first of several URLs is used, no text is checked for a
// file at the drop, and a host path given as text comes back in its drive form.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenEditor,
    ::testing::Values(
        OpenCase{"RightPress", Act::Press, Qt::RightButton, {}, true, "C:\\Sounds\\fanfare.wav"},
        OpenCase{"MiddlePress", Act::Press, Qt::MiddleButton, {}, false, ""},
        OpenCase{"Text", Act::Drop, Qt::NoButton,
                 [](QMimeData& d, const auto&) { d.setText("D:\\Music\\drop.wav"); }, true, "D:\\Music\\drop.wav"},
        OpenCase{"TextNotValidatedAtTheDrop", Act::Drop, Qt::NoButton,
                 [](QMimeData& d, const auto&) { d.setText("no such file"); }, true, "no such file"},
        OpenCase{"TextBeforeFiles", Act::Drop, Qt::NoButton,
                 [](QMimeData& d, const testing_support::TempDrives& drives) {
                   // drives.Host maps the drive path to the real file under the temp root, so the
                   // URL names an existing host file.
                   d.setUrls({QUrl::fromLocalFile(QString::fromStdString(drives.Host("D:\\Music\\file.wav")))});
                   d.setText("D:\\Music\\text.wav");
                 },
                 true, "D:\\Music\\text.wav"},
        OpenCase{"FirstOfSeveralFiles", Act::Drop, Qt::NoButton,
                 [](QMimeData& d, const testing_support::TempDrives& drives) {
                   d.setUrls({QUrl::fromLocalFile(QString::fromStdString(drives.Host("D:\\Music\\one.wav"))),
                              QUrl::fromLocalFile(QString::fromStdString(drives.Host("D:\\Music\\two.wav")))});
                 },
                 true, "D:\\Music\\one.wav"},
        OpenCase{"HostPathAsText", Act::Drop, Qt::NoButton,
                 [](QMimeData& d, const testing_support::TempDrives& drives) {
                   d.setText(QString::fromStdString(drives.Host("D:\\Music\\host.wav")));
                 },
                 true, "D:\\Music\\host.wav"},
        OpenCase{"Neither", Act::Drop, Qt::NoButton,
                 [](QMimeData& d, const auto&) { d.setData("application/x-other", "x"); }, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The pane drags a name that is not UTF-8 as its file URL: the editor finds its note by the
// name's own bytes, and OK stores them.
TEST_F(PresetBankTest, ANameThatIsNotUtf8DroppedOnAPresetIsStoredByItsOwnBytes) {
  // The name holds a byte that is not valid UTF-8, so it must pass through as raw bytes from the
  // drop to the stored preset.
  const std::string path = "D:\\Music\\caf\xE9.wav";
  drives.Write(path, "x");
  datafiles::UserDBRecord record;
  record.Path = path;
  record.Caption = "Cafe";
  // A user-db record for that exact byte path supplies the note whose caption the editor must
  // show.
  drives.Write(state.decl.files.gUserDBFile, record.Bytes());
  QMimeData data;
  // The URL goes in as raw text/plain bytes rather than through setText, so no QString conversion
  // touches the byte.
  const std::string url = platform::FileUrlOfHostPath(drives.Host(path));
  data.setData("text/plain", QByteArray(url.data(), static_cast<qsizetype>(url.size())));
  std::string caption;
  auto steps = testing_support::OnModal<frmTDButtonConfig>([&](frmTDButtonConfig& form) {
    caption = EditorUi(form).txtCaption->text().toStdString();
    EditorButtons(form).btnOK->click();
  });
  // Drop handler called directly on button 2, whose preset is index 1; the modal runs inside this
  // call, so its results are set when it returns.
  BankOf(*window).btnPreset_OLEDragDrop(2, data);
  EXPECT_EQ(caption, "Cafe");
  EXPECT_EQ(state.io.presets.gPresetPaths[1], path);
  // OK must also write the path into the preset file, not only into memory.
  EXPECT_NE(drives.Read(state.decl.files.gPresetFile).find(path), std::string::npos);
  // No box at all means the editor found the file at that path.
  EXPECT_TRUE(boxes.shown().empty()) << "the file is found";
}

// A file URL that climbs out of its drive with ".." names a file on no drive: the editor opens
// with its host path, and OK refuses it; the preset stays as it was.
TEST_F(PresetBankTest, AFileUrlThatClimbsOutOfItsDriveIsNotTakenAsOnIt) {
  // A real file outside every drive's folder, so the path exists on the host but belongs to no
  // drive.
  const std::string beside = drives.root() + "/elsewhere/tone5.wav";
  std::filesystem::create_directories(drives.root() + "/elsewhere");
  std::ofstream(beside) << "RIFF";
  // Starts at drive D's host folder, climbs with enough .. segments to reach the filesystem root,
  // then appends the absolute host path of that file.
  const std::string url = "file://" + drives.Host("D:\\") + "/../../../../../../../.." + beside;
  QMimeData data;
  data.setData("text/plain", QByteArray(url.data(), static_cast<qsizetype>(url.size())));
  // Snapshot of the preset file, to prove OK's refusal rewrites nothing.
  const std::string stored = drives.Read(state.decl.files.gPresetFile);
  std::string shown;
  // Queued before the editor opens, so the first box, the refusal on OK, is answered OK.
  boxes.Answer(platform::vbOK);
  auto steps = testing_support::OnModal<frmTDButtonConfig>([&](frmTDButtonConfig& form) {
    // Bytes() reads the box raw, since the path has no drive form.
    shown = EditorUi(form).txtFilePath->Bytes();
    EditorButtons(form).btnOK->click();
    boxes.Answer(platform::vbYes);  // the close box asks before it drops the refused edit
    form.close();
  });
  BankOf(*window).btnPreset_OLEDragDrop(2, data);
  // The path box shows the host path unchanged.
  EXPECT_EQ(shown, beside);
  ASSERT_GE(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "File Not Found");
  // Preset 2 keeps its empty path.
  EXPECT_EQ(state.io.presets.gPresetPaths[1], "");
  EXPECT_EQ(drives.Read(state.decl.files.gPresetFile), stored);
}

TEST_F(PresetBankTest, ADroppedFileWithANoteBringsItsCaption) {
  datafiles::UserDBRecord record;
  record.Path = "D:\\Music\\noted.wav";
  record.Caption = "Noted Song";
  // The note sits under the same drive path the drop offers as text.
  drives.Write(state.decl.files.gUserDBFile, record.Bytes());
  QMimeData data;
  data.setText("D:\\Music\\noted.wav");
  std::string caption;
  auto steps = testing_support::OnModal<frmTDButtonConfig>([&](frmTDButtonConfig& form) {
    caption = EditorUi(form).txtCaption->text().toStdString();
    boxes.Answer(platform::vbYes);  // the close box asks before it drops the prefill
    form.close();
  });
  // Button 2 again; after the close, gPrefillPath still holds the dropped path.
  BankOf(*window).btnPreset_OLEDragDrop(2, data);
  EXPECT_EQ(caption, "Noted Song");
  EXPECT_EQ(state.launcher.gPrefillPath, "D:\\Music\\noted.wav");
}

// --- what holds the shown file ------------------------------------------------------------

struct RallysetCase {
  // view is the pane title set before the check; presetsHolding lists one-based preset numbers
  // that hold the shown file; expected is the label's text, where before means the label was left
  // as set.
  const char* name;
  const char* view;
  std::vector<int> presetsHolding;
  const char* expected;
};

void PrintTo(const RallysetCase& c, std::ostream* os) { *os << c.name; }

class Rallysets : public PresetBankTest, public ::testing::WithParamInterface<RallysetCase> {};

TEST_P(Rallysets, ListPresetsThenGroupsOnlyInFileDetail) {
  const std::string shown = "D:\\Music\\song.wav";
  // n - 1 turns a preset number into its array index.
  for (int n : GetParam().presetsHolding) state.io.presets.gPresetPaths[n - 1] = shown;
  // Preset 10 holds a different file, so it must never be listed.
  state.io.presets.gPresetPaths[9] = "D:\\Music\\other.wav";
  // Groups > Rock > entry, Groups > Rock > Live > entry, each tagged with the file's path.
  platform::TreeModel& tree = TreeTestAccess::Groups(TreeOf(*window))->Nodes();
  using Rel = platform::TreeModel::Relation;
  platform::TreeNode* root = tree.Root();
  platform::TreeNode* rock = tree.Add(root, Rel::Last, "rock", "Rock", "clsdfold");
  platform::TreeNode* entry = tree.Add(rock, Rel::Last, "entry", "song", "audio_wav");
  platform::TreeNode* live = tree.Add(rock, Rel::Last, "live", "Live", "clsdfold");
  platform::TreeNode* liveEntry = tree.Add(live, Rel::Last, "live entry", "song live", "audio_wav");
  // Only this case tags the entries with the shown path; the other cases build the same nodes
  // untagged, so no group holds the file.
  if (std::string(GetParam().name) == "PresetsAndGroups") {
    entry->tag = shown;
    liveEntry->tag = shown;
  }
  // Only the File Detail title makes ShowFileRallysets fill the label; any other title leaves the
  // before text.
  PaneTestAccess::ShowTitle(PaneOf(*window), GetParam().view);
  // The description tip carries the path of the file being shown.
  PaneTestAccess::ShowDescriptionTip(PaneOf(*window), shown);
  PaneUi(PaneOf(*window)).lblDBRallysets->SetCaption("before");
  window->ShowFileRallysets();
  EXPECT_EQ(PaneUi(PaneOf(*window)).lblDBRallysets->Caption().toStdString(), GetParam().expected);
}

// Presets come first as [n], joined by a comma and two spaces, then each group holding the file by
// its path below the root, as \Rock\Live for the nested entry.
INSTANTIATE_TEST_SUITE_P(
    Table, Rallysets,
    ::testing::Values(RallysetCase{"Presets", "File Detail", {3, 12}, "[3],  [12]"},
                      RallysetCase{"PresetsAndGroups", "File Detail", {3}, "[3],  \\Rock,  \\Rock\\Live"},
                      RallysetCase{"HeldNowhere", "File Detail", {}, ""},
                      RallysetCase{"OtherView", "Inventory Detail", {3}, "before"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the all-presets editor ---------------------------------------------------------------

TEST_F(PresetBankTest, F11OpensTheAllPresetsEditorModally) {
  // Both paths exist on the drive so the editor accepts them on OK.
  for (const char* f : {"C:\\Sounds\\intro.wav", "C:\\Sounds\\b.wav"}) drives.Write(f, "RIFF");
  auto& p = state.io.presets;
  p.gPresetCaptions[2] = "Intro";
  p.gPresetPaths[2] = "C:\\Sounds\\intro.wav";
  p.gPresetLoop[2] = "True";
  BankOf(*window).RefreshPresetButtons();
  // The form's rows are one-based, so row 1 is preset 1, while gPresetCaptions[2] above is preset
  // 3.
  auto steps = testing_support::OnModal<frmEditTapdeck>([](frmEditTapdeck& form) {
    EditorUi(form).txtCaption[1]->setText("Opener");
    EditorUi(form).txtFilePath[1]->setText("C:\\Sounds\\b.wav");
    EditorUi(form).chkLoop[1]->SetValue(1);
    EditorButtons(form).btnOK->click();
  });
  bool handled = false;
  // 122 is the key code the test name calls F11; since the editor is modal, handled is true and
  // the steps are done by the time this returns.
  window->Form_KeyDown(122, 0, handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(steps.done());
  // One CRLF line per preset, 20 in all, as caption,path,loop; an empty preset is stored with its
  // number as caption and False, so preset 1 holds the edit, preset 2 is empty and preset 3 keeps
  // Intro.
  std::string stored = "Opener,C:\\Sounds\\b.wav,True\r\n2,,False\r\nIntro,C:\\Sounds\\intro.wav,True\r\n";
  for (int n = 4; n <= 20; ++n) stored += std::to_string(n) + ",,False\r\n";
  EXPECT_EQ(drives.Read(state.decl.files.gPresetFile), stored);
  // PresetButtonCaption takes the one-based preset number.
  EXPECT_EQ(BankOf(*window).PresetButtonCaption(1), "Opener");
}

}  // namespace
