// The groups tree on its own, in a bare window, asking a recording host what it asks of the
// main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "datafiles/groups.h"
#include "mainwindow/frmAddFile.h"
#include "mainwindow/frmAddGroup.h"
#include "mainwindow/frmTvwPopUp.h"
#include "mainwindow/treearea.h"
#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"
#include "support/tree_access.h"
#include "support/window_steps.h"
#include "windows/shareddata.h"

using platform::TreeNode;

namespace {

// groups.dat in the tree's form: one CRLF line per node as parent id, node id, text and tag; the
// root has no parent and an empty tag, groups carry their name as tag, and file entries carry
// their path. Three groups under the root make six nodes: Rock and Tap Deck with one entry each,
// and Empty with none.
const char* const kGroups =
    ",n0-root- -Groups,Groups,\r\n"
    "n0-root- -Groups,n1-group-Groups-Rock,Rock,Rock\r\n"
    "n1-group-Groups-Rock,n2-file-Rock-Song,Song,C:\\Music\\song.wav\r\n"
    "n0-root- -Groups,n1-group-Groups-Tap Deck,Tap Deck,Tap Deck\r\n"
    "n1-group-Groups-Tap Deck,n2-file-Tap Deck-Loop,Loop,C:\\Music\\loop.wav\r\n"
    "n0-root- -Groups,n1-group-Groups-Empty,Empty,Empty\r\n";

// Host that records each request as a line of text, so a test compares the whole sequence of what
// the tree asked, in order.
class RecordingTreeHost : public TreeAreaHost {
 public:
  std::vector<std::string> asked;
  void ShowFileRallysets() override { asked.push_back("rallysets"); }
  // loopingPreset is recorded as given; the double-click table shows what the tree passes for held
  // and unheld paths.
  void PlayTreeEntry(const std::string& path, const std::string& caption, int loopingPreset) override {
    asked.push_back("play " + path + " as " + caption + " looping " + std::to_string(loopingPreset));
  }
};

// Builds the groups tree with no main window around it; app, host, boxes and drives are the state
// the tree is given or that its dialogs and saves reach.
class TreeAlone : public ::testing::Test {
 public:
  TreeAlone() {
    app.decl.gAppPath = "C:\\app\\";
    app.decl.files = datafiles::DataFileNames::InFolder("C:\\app\\data\\");
    drives.MakeFolder("C:\\app\\data\\");
    drives.Write(app.decl.files.gGroupsFile, kGroups);
    frame.resize(460, 380);
    tree = new TreeArea(&frame, app, host);
    tree->BuildMoveButtons();
    tree->BuildImageList();
    tree->LoadGroupTree();
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }

  platform::TreeModel& Nodes() { return TreeView(*tree).Nodes(); }
  // Returns the first node with that text in the model's order; a missing text fails the test and
  // returns null.
  TreeNode* Node(const std::string& text) {
    for (TreeNode* n : Nodes().Nodes()) {
      if (n->text == text) return n;
    }
    ADD_FAILURE() << "no node " << text;
    return nullptr;
  }
  std::string GroupsDat() const { return drives.Read(app.decl.files.gGroupsFile); }
  // Runs a change whose save fails: told in one box, answered OK; the tree is filled again
  // once events run. The box's text.
  std::string SaveFails(const std::function<void()>& change) {
    // Exactly one new box with that title counts as the failed save; OK is queued before the
    // change so the box returns at once, and processEvents lets the tree fill again.
    const std::size_t before = boxes.shown().size();
    boxes.Answer(platform::vbOK);
    change();
    QCoreApplication::processEvents();
    if (boxes.shown().size() != before + 1 || boxes.shown().back().title != "Data File Not Saved") {
      ADD_FAILURE() << "the failed save was not told in one box";
      return {};
    }
    return boxes.shown().back().text;
  }
  // What the tree holds, as groups.dat would hold it.
  std::string TreeText() { return datafiles::GroupsFileText(Nodes()); }

  // Temp drive C whose host folders are real directories, so tests can move the data folder or
  // file away.
  testing_support::TempDrives drives{"C"};
  // Records every box shown; tests count and read them through shown().
  testing_support::ScriptedMessageBoxes boxes;
  ProgramState app;
  RecordingTreeHost host;
  QWidget frame;
  TreeArea* tree = nullptr;
};

}  // namespace

// Six nodes load into one top-level item with three children in file order, and loading asks
// nothing of the host.
TEST_F(TreeAlone, GroupsDatFillsTheTreeAndAsksNothingOfTheHost) {
  platform::TreeView& view = TreeView(*tree);
  ASSERT_EQ(Nodes().Count(), 6);
  ASSERT_EQ(view.topLevelItemCount(), 1);
  QTreeWidgetItem* root = view.topLevelItem(0);
  EXPECT_EQ(root->text(0), "Groups");
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(1)->text(0), "Tap Deck");
  EXPECT_EQ(root->child(0)->child(0)->text(0), "Song");
  EXPECT_TRUE(host.asked.empty());
}

TEST_F(TreeAlone, AMoveDownSavesGroupsDatAndRefreshesTheRallysets) {
  // Selecting and then calling the click handler sets the move buttons for Rock before Down is
  // pressed.
  Nodes().Select(Node("Rock"));
  tree->tvwGroups_Click();
  QTest::mouseClick(&TreeTestAccess::NodeDown(*tree), Qt::LeftButton);
  const std::string saved = GroupsDat();
  ASSERT_NE(saved.find("Rock"), std::string::npos);
  // In the saved text Tap Deck's line now comes before Rock's.
  EXPECT_LT(saved.find(",Tap Deck,"), saved.find(",Rock,")) << saved;
  // One move asks for the rallysets exactly once.
  EXPECT_EQ(host.asked, (std::vector<std::string>{"rallysets"}));
  EXPECT_EQ(Nodes().Selected(), Node("Rock"));
  // Rock now has a previous sibling, so Up is enabled.
  EXPECT_TRUE(TreeTestAccess::NodeUp(*tree).isEnabled());
}

// node is the text double-clicked; asked is the full list the host must have recorded.
struct DoubleClickCase {
  const char* node;
  const char* loopFlag;  // preset 2 holds loop.wav with this flag
  std::vector<std::string> asked;
};

class TreeDoubleClick : public TreeAlone, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(TreeDoubleClick, AFileEntryIsPlayedThroughTheHost) {
  const DoubleClickCase& c = GetParam();
  // Index 1 is preset 2, so loopFlag decides whether Loop is played as looping preset 2.
  app.io.presets.gPresetPaths[1] = "C:\\Music\\loop.wav";
  app.io.presets.gPresetLoop[1] = c.loopFlag;
  Nodes().Select(Node(c.node));
  tree->tvwGroups_DblClick();
  EXPECT_EQ(host.asked, c.asked);
}

// Song is held by no preset, so it plays with 0; Loop gets 2 only when its flag is True; a group
// and the root ask nothing.
INSTANTIATE_TEST_SUITE_P(
    Nodes, TreeDoubleClick,
    ::testing::Values(DoubleClickCase{"Song", "True", {"play C:\\Music\\song.wav as Song looping 0"}},
                      DoubleClickCase{"Loop", "True", {"play C:\\Music\\loop.wav as Loop looping 2"}},
                      DoubleClickCase{"Loop", "False", {"play C:\\Music\\loop.wav as Loop looping 0"}},
                      DoubleClickCase{"Rock", "True", {}}, DoubleClickCase{"Groups", "True", {}}));

namespace {

// groups.dat after the group "Empty" is renamed "Bare".
const std::string kGroupsWithBare = std::string(kGroups).substr(0, std::string(kGroups).rfind("n0-root")) +
                                   "n0-root- -Groups,n1-group-Groups-Bare,Bare,Empty\r\n";

// Renames with std::rename and reports success; used to take a data folder or file away and bring
// it back.
bool Move(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

struct UnreadableCase {
  // Names the case in gtest output and, stripped, in the test name.
  const char* what;
  const char* told;  // why the first save fails
  // Makes groups.dat unreadable and readable again; the data folder is `data`.
  std::function<bool(const std::string& data)> takeAway, bringBack;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.what; }

class TreeStartedWithoutGroupsDat : public TreeAlone, public ::testing::WithParamInterface<UnreadableCase> {};

}  // namespace

// The data folder goes away (a removed disk, a share gone) while the program runs: a change
// cannot be saved, the tree goes back to the groups it held, and once the folder is back the
// next change is stored with them.
TEST_F(TreeAlone, AFailedSaveLeavesTheGroupsInTheTreeForTheNextSave) {
  // Host paths of the data folder and a sibling to move it to, so C:\app\data stops existing.
  const std::string data = drives.Host("C:\\app\\data"), away = drives.Host("C:\\app\\elsewhere");
  ASSERT_TRUE(Move(data, away));
  Nodes().Select(Node("Rock"));
  tree->tvwGroups_Click();
  // The box names the full groups.dat path and the Path not found error.
  const std::string told = SaveFails([&] { QTest::mouseClick(&TreeTestAccess::NodeDown(*tree), Qt::LeftButton); });
  EXPECT_NE(told.find("C:\\app\\data\\groups.dat"), std::string::npos) << told;
  EXPECT_NE(told.find("Path not found"), std::string::npos) << told;
  // The tree's text is kGroups again, with Rock back above Tap Deck, after the failed save.
  EXPECT_EQ(TreeText(), kGroups);
  EXPECT_EQ(TreeView(*tree).topLevelItem(0)->childCount(), 3);
  // This failing move asks for the rallysets twice, where the saved move in the earlier test asked
  // once.
  EXPECT_EQ(host.asked, (std::vector<std::string>{"rallysets", "rallysets"}));

  ASSERT_TRUE(Move(away, data));
  Nodes().Select(Node("Empty"));
  // The label edit renames the selected Empty to Bare; this save succeeds, so groups.dat holds the
  // restored groups plus the rename, with still only the one box.
  tree->tvwGroups_AfterLabelEdit("Bare");
  EXPECT_EQ(GroupsDat(), kGroupsWithBare);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// A start that could not read groups.dat shows the default root, but never writes it over
// the groups the file holds: once the file can be read its groups come into the tree, and
// only a later change is stored.
TEST_P(TreeStartedWithoutGroupsDat, NeverWritesTheDefaultRootOverTheGroups) {
  const UnreadableCase& c = GetParam();
  const std::string data = drives.Host("C:\\app\\data");
  ASSERT_TRUE(c.takeAway(data));
  // Clear and reload, so the tree starts as a launch that could not read groups.dat and holds only
  // the default root.
  Nodes().Clear();
  tree->LoadGroupTree();
  EXPECT_EQ(TreeText(), ",n0-root- -Groups,Groups,\r\n");

  // Renaming the root is the first change; its save fails with the case's error and the tree keeps
  // just the root.
  Nodes().Select(Nodes().Root());
  const std::string first = SaveFails([&] { tree->tvwGroups_AfterLabelEdit("Mine"); });
  EXPECT_NE(first.find(c.told), std::string::npos) << first;
  EXPECT_EQ(TreeText(), ",n0-root- -Groups,Groups,\r\n");

  // With the file readable again the next change is still refused, by a box saying the file could
  // not be read at start; the file's groups come into the tree and groups.dat is left as it was.
  ASSERT_TRUE(c.bringBack(data));
  Nodes().Select(Nodes().Root());
  const std::string second = SaveFails([&] { tree->tvwGroups_AfterLabelEdit("Mine"); });
  EXPECT_NE(second.find("could not be read when Tolvan started"), std::string::npos) << second;
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_EQ(TreeText(), kGroups);

  // Only this later change is stored, Empty renamed Bare, after two boxes in all.
  Nodes().Select(Node("Empty"));
  tree->tvwGroups_AfterLabelEdit("Bare");
  EXPECT_EQ(GroupsDat(), kGroupsWithBare);
  EXPECT_EQ(boxes.shown().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, TreeStartedWithoutGroupsDat,
    ::testing::Values(
        UnreadableCase{"the data folder away", "Path not found",
                       [](const std::string& data) { return Move(data, data + ".away"); },
                       [](const std::string& data) { return Move(data + ".away", data); }},
        // A link that leads nowhere but to itself: there, and unreadable even to root.
        UnreadableCase{"groups.dat unreadable", "Path/File access error",
                       [](const std::string& data) {
                         // bringBack moves kept back over the link, which rename replaces.
                         return Move(data + "/groups.dat", data + "/kept") &&
                                symlink("groups.dat", (data + "/groups.dat").c_str()) == 0;
                       },
                       [](const std::string& data) { return Move(data + "/kept", data + "/groups.dat"); }}),
    [](const auto& info) {
      // Test name built from what with spaces and dots dropped, since gtest names allow neither.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if (*p != ' ' && *p != '.') name += *p;
      }
      return name;
    });

namespace {

// An operation on the tree, as the user makes it, and the node it leaves selected ("" for none).
struct TreeOperation {
  const char* what;
  // Takes the fixture by reference; TreeHighlight is declared in the parameter type because it is
  // defined after this struct.
  std::function<void(class TreeHighlight&)> act;
  const char* leavesSelected;
};

void PrintTo(const TreeOperation& c, std::ostream* os) { *os << c.what; }

class TreeHighlight : public TreeAlone, public ::testing::WithParamInterface<TreeOperation> {
 public:
  // Centre of the node's row converted from pixels to twips, the units the tree's mouse and drag
  // handlers take.
  QPoint PointOf(const std::string& text) {
    const QPoint centre = TreeView(*tree).visualItemRect(TreeView(*tree).ItemOf(Node(text))).center();
    return {platform::PixelsToTwips(centre.x()), platform::PixelsToTwips(centre.y())};
  }
  // A drag of one node onto another, through the tree's handlers: the press picks the node, the
  // drag's start selects it, the drag-over lights the target, the drop.
  void Drag(const std::string& dragged, const std::string& target) {
    const QPoint from = PointOf(dragged);
    // Button 1 with no shift, at the dragged node's point.
    tree->tvwGroups_MouseDown(1, 0, from.x(), from.y());
    Nodes().Select(Node(dragged));
    const QPoint to = PointOf(target);
    tree->tvwGroups_DragOver(to.x(), to.y());
    // The assert stops the helper before the drop if the drag-over did not light the target.
    ASSERT_EQ(Nodes().DropHighlight(), Node(target));
    tree->tvwGroups_DragDrop();
  }
  // A right click on a node: its popup.
  frmTvwPopUp* PopupOn(const std::string& text) {
    // The popup acts on gDragNode, so it is set to the node's id before the right button's
    // mouse-up at a fixed point.
    TreeStateOf(*tree).gDragNode = Node(text)->id;
    tree->tvwGroups_MouseUp(2, 0, 300, 300);
    return TreeTestAccess::Popup(*tree);
  }
  void Open(const std::string& text) { Nodes().SetExpanded(Node(text), true); }
  void Press(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

  // The row the tree shows highlighted (Qt's current item, and its one selected item) is
  // `node`, in sight, and the move buttons are set for it.
  void ExpectHighlightOn(const TreeNode* node) {
    platform::TreeView& view = TreeView(*tree);
    QTreeWidgetItem* item = view.ItemOf(node);
    auto text = [](const QTreeWidgetItem* i) { return i ? i->text(0).toStdString() : "none"; };
    EXPECT_EQ(view.currentItem(), item) << "current: " << text(view.currentItem());
    const QList<QTreeWidgetItem*> selected = view.selectedItems();
    // Exactly one selected item, or none when node is null.
    EXPECT_EQ(selected, item ? QList<QTreeWidgetItem*>{item} : QList<QTreeWidgetItem*>{})
        << "selected: " << text(selected.empty() ? nullptr : selected.front());
    if (item) {
      for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        EXPECT_TRUE(up->isExpanded()) << "its groups open";
      }
      // The row's rectangle must lie wholly inside the viewport.
      EXPECT_TRUE(view.viewport()->rect().contains(view.visualItemRect(item))) << "scrolled to";
    }
    // Up must be enabled only when the node has a previous sibling and Down only with a next one;
    // with no node both are disabled.
    EXPECT_EQ(TreeTestAccess::NodeUp(*tree).isEnabled(), node && Nodes().Previous(node));
    EXPECT_EQ(TreeTestAccess::NodeDown(*tree).isEnabled(), node && Nodes().Next(node));
  }
};

}  // namespace

// After every change of the tree the row it shows highlighted is the node the move buttons
// act on: the next move takes that node one place, and the highlight goes with it.
TEST_P(TreeHighlight, IsTheNodeTheNextMoveActsOn) {
  const TreeOperation& op = GetParam();
  op.act(*this);
  QCoreApplication::processEvents();
  const TreeNode* selected = Nodes().Selected();
  // A null selection reads as empty text, matching the "" of the failing-save row.
  EXPECT_EQ(selected ? selected->text : "", op.leavesSelected);
  ExpectHighlightOn(selected);
  // With nothing selected there is no move to check.
  if (!selected) return;
  const std::string text = selected->text;
  const int place = selected->childPos;
  const bool up = TreeTestAccess::NodeUp(*tree).isEnabled();
  // A node with no siblings cannot move, so the check ends there.
  if (!up && !TreeTestAccess::NodeDown(*tree).isEnabled()) return;
  // Prefers Up when it is enabled; the moved node must keep its text and shift childPos by one
  // that way, with the highlight following.
  Press(up ? TreeTestAccess::NodeUp(*tree) : TreeTestAccess::NodeDown(*tree));
  const TreeNode* moved = Nodes().Selected();
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->text, text) << "the highlighted node moved";
  EXPECT_EQ(moved->childPos, place + (up ? -1 : 1));
  ExpectHighlightOn(moved);
}

// Deleting a file entry leaves its group selected; deleting a group with entries takes a Yes and
// leaves Tap Deck selected; a move whose save fails leaves nothing selected.
INSTANTIATE_TEST_SUITE_P(
    Operations, TreeHighlight,
    ::testing::Values(
        TreeOperation{"a group dropped on a collapsed group", [](TreeHighlight& t) { t.Drag("Rock", "Tap Deck"); },
                      "Rock"},
        TreeOperation{"a file entry dropped on a file entry",
                      [](TreeHighlight& t) {
                        // Rock and Tap Deck are expanded so their entries have rows to point at.
                        t.Open("Rock");
                        t.Open("Tap Deck");
                        t.Drag("Song", "Loop");
                      },
                      "Song"},
        TreeOperation{"move down",
                      [](TreeHighlight& t) {
                        t.Nodes().Select(t.Node("Rock"));
                        t.Press(TreeTestAccess::NodeDown(*t.tree));
                      },
                      "Rock"},
        TreeOperation{"move up",
                      [](TreeHighlight& t) {
                        t.Nodes().Select(t.Node("Empty"));
                        t.Press(TreeTestAccess::NodeUp(*t.tree));
                      },
                      "Empty"},
        TreeOperation{"the popup's Add Group",
                      [](TreeHighlight& t) {
                        auto steps = testing_support::OnModal<frmAddGroup>([](frmAddGroup& f) {
                          f.txtNewGroup->setText("New");
                          f.btnOK->click();
                        });
                        // Add Group from Rock's popup leaves the new group selected.
                        t.PopupOn("Rock")->lblAddGroup_Click();
                      },
                      "New"},
        TreeOperation{"the popup's Add File",
                      [](TreeHighlight& t) {
                        auto steps = testing_support::OnModal<frmAddFile>([](frmAddFile& f) {
                          f.txtNewFileCaption->setText("Fresh");
                          f.txtNewFilePath->setText("C:\\Music\\fresh.wav");
                          f.btnOK->click();
                        });
                        t.PopupOn("Tap Deck")->lblAddFile_Click();
                      },
                      "Fresh"},
        TreeOperation{"the popup's Edit File",
                      [](TreeHighlight& t) {
                        auto steps = testing_support::OnModal<frmEditFile>([](frmEditFile& f) {
                          f.txtCaption->setText("Tune");
                          f.btnOK->click();
                        });
                        t.Open("Rock");
                        t.PopupOn("Song")->lblEditNode_Click();
                      },
                      "Tune"},
        TreeOperation{"the popup's Rename",
                      [](TreeHighlight& t) {
                        t.PopupOn("Empty")->lblRenameNode_Click();
                        // The in-place editor is a QLineEdit under the viewport; Return commits
                        // it, and the save is awaited until groups.dat holds Bare.
                        auto* editor = TreeView(*t.tree).viewport()->findChild<QLineEdit*>();
                        ASSERT_NE(editor, nullptr);
                        editor->setText("Bare");
                        QTest::keyClick(editor, Qt::Key_Return);
                        ASSERT_TRUE(QTest::qWaitFor([&t] { return t.GroupsDat().find("Bare") != std::string::npos; }));
                      },
                      "Bare"},
        TreeOperation{"the popup's Delete of a file entry",
                      [](TreeHighlight& t) {
                        t.Open("Rock");
                        t.PopupOn("Song")->lblDeleteNode_Click();
                      },
                      "Rock"},
        TreeOperation{"the popup's Delete of a group with entries",
                      [](TreeHighlight& t) {
                        // Yes answers the box that comes before deleting a group with entries.
                        t.boxes.Answer(platform::vbYes);
                        t.PopupOn("Rock")->lblDeleteNode_Click();
                      },
                      "Tap Deck"},
        TreeOperation{"a move whose save fails",
                      [](TreeHighlight& t) {
                        const std::string data = t.drives.Host("C:\\app\\data");
                        // The data folder is away only around the move and back before the
                        // highlight is checked.
                        ASSERT_TRUE(Move(data, data + ".away"));
                        t.Nodes().Select(t.Node("Rock"));
                        t.SaveFails([&t] { t.Press(TreeTestAccess::NodeDown(*t.tree)); });
                        ASSERT_TRUE(Move(data + ".away", data));
                      },
                      ""}),
    [](const auto& info) {
      // Keeps only the letters and digits of what for the test name.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });
