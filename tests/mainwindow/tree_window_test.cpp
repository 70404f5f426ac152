/*
 * Tests the main window's group tree by driving its handlers directly and checking the stored
 * groups file, the message boxes shown, the player's calls and the widgets. TreeWindow::SetUp
 * writes default settings and kGroups before it opens the window, so each test starts from the
 * same eight-node tree. Node finds a node by its text and RightClick opens the popup for a node. A
 * dialog is answered by a callback registered with OnModal before the call that opens it, and box
 * answers are queued with boxes.Answer before the action that asks. TreePopupKeys also shows the
 * window and waits for activation, so tests can check where the keyboard goes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/groups.h"
#include "datafiles/userdb.h"
#include "mainwindow/frmAddFile.h"
#include "platform/core/fileurl.h"
#include "mainwindow/frmAddGroup.h"
#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmTvwPopUp.h"
#include "mainwindow/launcher.h"
#include "support/window_steps.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "support/app_fixture.h"
#include "support/tree_access.h"
#include "support/player_access.h"
#include "support/launcher_access.h"
#include "support/preset_editor_access.h"

using testing_support::AppFixture;
using testing_support::OnModal;
using testing_support::Steps;
using platform::TreeNode;

namespace {

// Each line holds parent key, node key, text and tag, ending in CRLF. The root's parent field is
// empty and a group's tag repeats its text. Keys follow "n<depth>-<kind>-<parent text>-<text>",
// the same pattern the tests expect for added nodes. Rock has a file and a subgroup, Tap Deck
// holds one file, and Empty has no children, which gives eight nodes.
const char* const kGroups =
    ",n0-root- -Groups,Groups,\r\n"
    "n0-root- -Groups,n1-group-Groups-Rock,Rock,Rock\r\n"
    "n1-group-Groups-Rock,n2-file-Rock-Song,Song,C:\\Music\\song.wav\r\n"
    "n1-group-Groups-Rock,n2-group-Rock-Live,Live,Live\r\n"
    "n2-group-Rock-Live,n3-file-Live-Intro,Intro,C:\\Music\\intro.wav\r\n"
    "n0-root- -Groups,n1-group-Groups-Tap Deck,Tap Deck,Tap Deck\r\n"
    "n1-group-Groups-Tap Deck,n2-file-Tap Deck-Loop,Loop,C:\\Music\\loop.wav\r\n"
    "n0-root- -Groups,n1-group-Groups-Empty,Empty,Empty\r\n";

// The back and fore colours a node takes while the popup is open for it. Once the popup ends they
// go back to white and 0.
constexpr std::uint32_t kNavy = 0x800000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Each test gets a fresh window loaded from kGroups. The drives, boxes, player, dialogs and
// starter fakes come from AppFixture.
class TreeWindow : public AppFixture {
 protected:
  // The groups file has to be written before OpenMainWindow, because the tree is filled when the
  // window opens.
  void SetUp() override {
    WriteDefaultSettings();
    drives.Write(state.decl.files.gGroupsFile, kGroups);
    window = OpenMainWindow();
  }

  // The model behind the groups tree widget. Node, Count and Selected in the tests read from it.
  platform::TreeModel& Tree() { return TreeTestAccess::Groups(TreeOf(*window))->Nodes(); }
  // Linear search that returns the first node whose text matches. Every text in kGroups is unique,
  // so the first match is the only one.
  TreeNode* Node(const std::string& text) {
    for (TreeNode* n : Tree().Nodes()) {
      if (n->text == text) return n;
    }
    // ADD_FAILURE does not stop the test, so a caller whose node is missing gets nullptr back.
    ADD_FAILURE() << "no node " << text;
    return nullptr;
  }
  // The raw bytes of the groups file, so comparisons check separators, quoting and line order
  // exactly.
  std::string GroupsDat() const { return drives.Read(state.decl.files.gGroupsFile); }
  // A right press and release on the node: the popup opens for it.
  frmTvwPopUp* RightClick(TreeNode* node) {
    // The mouse-up handler takes the pressed node from gDragNode and does no hit test, so the node
    // is set here first. A null node becomes kNoNode.
    TreeStateOf(TreeOf(*window)).gDragNode = node ? node->id : platform::kNoNode;
    TreeOf(*window).tvwGroups_MouseUp(2, 0, 300, 300);
    // Returns the popup that the tree now holds, or nullptr if none opened.
    return TreeTestAccess::Popup(TreeOf(*window));
  }

  // Owned by the fixture. Resetting it destroys the window, which lets a test reopen it from
  // different file contents.
  std::unique_ptr<frmLauncher> window;
};

}  // namespace

// There is one node per kGroups line. child(0)->child(1)->child(0) goes Rock, then Live (Rock's
// second child after Song), then Intro. keepDamagedCopy is false because every line parsed.
TEST_F(TreeWindow, TheLoadFillsTheTreeFromGroupsDat) {
  ASSERT_EQ(Tree().Count(), 8);
  EXPECT_EQ(TreeTestAccess::Groups(TreeOf(*window))->topLevelItemCount(), 1);
  QTreeWidgetItem* root = TreeTestAccess::Groups(TreeOf(*window))->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Groups");
  EXPECT_TRUE(root->isExpanded());
  EXPECT_FALSE(root->icon(0).isNull());
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(0)->text(0), "Rock");
  EXPECT_FALSE(root->child(0)->isExpanded());
  EXPECT_EQ(root->child(0)->child(1)->child(0)->text(0), "Intro");
  EXPECT_FALSE(TreeStateOf(TreeOf(*window)).gGroupsStored.keepDamagedCopy);
}

// A node text and whether each of the five popup items is expected to be enabled for it.
struct PopupCase {
  const char* node;
  bool addFile, addGroup, edit, rename, del;
};

class PopupItems : public TreeWindow, public ::testing::WithParamInterface<PopupCase> {};

// Rock is selected first, so the check that the pressed node becomes selected means something even
// when the case is Rock's sibling or child.
TEST_P(PopupItems, SuitTheKindOfThePressedNode) {
  Tree().Select(Node("Rock"));  // another node was selected before
  TreeNode* node = Node(GetParam().node);
  frmTvwPopUp* popup = RightClick(node);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->lblAddFile->isEnabled(), GetParam().addFile);
  EXPECT_EQ(popup->lblAddGroup->isEnabled(), GetParam().addGroup);
  EXPECT_EQ(popup->lblEditNode->isEnabled(), GetParam().edit);
  EXPECT_EQ(popup->lblRenameNode->isEnabled(), GetParam().rename);
  EXPECT_EQ(popup->lblDeleteNode->isEnabled(), GetParam().del);
  EXPECT_EQ(Tree().Selected(), node);
  EXPECT_EQ(node->backColor, kNavy);
  EXPECT_EQ(node->foreColor, kWhite);
  // A click elsewhere: the popup ends and the highlight goes.
  popup->Form_LostFocus();
  EXPECT_TRUE(popup->unloaded());
  EXPECT_EQ(node->backColor, kWhite);
  EXPECT_EQ(node->foreColor, 0u);
}

// The root allows only Add Group. A group allows everything except Edit. A file entry allows only
// Edit and Delete.
INSTANTIATE_TEST_SUITE_P(Table, PopupItems,
                         ::testing::Values(PopupCase{"Groups", false, true, false, false, false},
                                           PopupCase{"Live", true, true, false, true, true},
                                           PopupCase{"Intro", false, false, true, false, true}));

// The popup at the keyboard, as every menu of the desktop: it has the keyboard once open.
class TreePopupKeys : public TreeWindow {
 protected:
  // The window has to be shown and active before the tree takes focus, so the test can see
  // activation move to the popup and then back.
  void SetUp() override {
    TreeWindow::SetUp();
    window->show();
    ASSERT_TRUE(KeyboardIn(window.get()));
    TreeOf(*window).Focus();
    popup = RightClick(Node("Rock"));
    ASSERT_FALSE(popup.isNull());
    ASSERT_TRUE(KeyboardIn(popup.data()));
  }
  // Polls for up to 3000 ms, since activation arrives through the event loop.
  static bool KeyboardIn(QWidget* w) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 3000);
  }
  // The popup ended as a click elsewhere ends it: unloaded, its node no longer navy.
  bool PopupEnded() {
    const TreeNode* rock = Node("Rock");
    return (popup.isNull() || popup->unloaded()) && rock->backColor == kWhite && rock->foreColor == 0u;
  }
  QWidget* TreeWidget() { return TreeTestAccess::Groups(TreeOf(*window)); }

  // A QPointer, so the test can tell when the popup has been destroyed instead of holding a
  // dangling pointer.
  QPointer<frmTvwPopUp> popup;
};

// Escape has to leave the tree, the selection and the file unchanged, show no box, and give the
// keyboard back to the tree widget itself.
TEST_F(TreePopupKeys, EscapeEndsItAsAClickElsewhereAndTheTreeHasTheKeyboardAgain) {
  QTest::keyClick(popup.data(), Qt::Key_Escape);
  EXPECT_TRUE(PopupEnded());
  EXPECT_EQ(Tree().Selected(), Node("Rock"));
  EXPECT_EQ(Tree().Count(), 8);
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(KeyboardIn(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), TreeWidget());
}

// Sets preset one to Song with a one-unit duration, so it plays through quickly.
TEST_F(TreePopupKeys, F1EndsItThenPlaysPresetOne) {
  player.SetDuration("C:\\Music\\song.wav", 1);
  state.io.presets.gPresetCaptions[0] = "Song";
  state.io.presets.gPresetPaths[0] = "C:\\Music\\song.wav";
  // The preset buttons read the captions and paths only when they are refreshed.
  BankOf(*window).RefreshPresetButtons();
  bool endedBeforePlaying = false;
  // On each step this records, the first time Song has been loaded exactly once, whether the popup
  // had already ended. It then advances the fake player by 1. Returning false never ends the wait
  // early, and the second callback stops playback.
  testing_support::Steps toTheEnd(5, [&] {
    if (player.Loads("C:\\Music\\song.wav") == 1 && !endedBeforePlaying) endedBeforePlaying = PopupEnded();
    player.Advance(1);
    return false;
  }, [this] { PlayerOf(*window).btnStop_Click(); }, 3000);
  QTest::keyClick(popup.data(), Qt::Key_F1);
  EXPECT_EQ(player.Loads("C:\\Music\\song.wav"), 1);
  EXPECT_TRUE(endedBeforePlaying) << "the popup ends before the preset plays";
  EXPECT_TRUE(PopupEnded());
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_TRUE(KeyboardIn(window.get()));
}

// The callback runs while the editor is modal. It records whether the popup had already ended and
// was hidden at that moment, then cancels.
TEST_F(TreePopupKeys, F11EndsItThenOpensTheAllPresetsEditor) {
  bool endedFirst = false;
  auto editor = OnModal<frmEditTapdeck>([&](frmEditTapdeck& form) {
    endedFirst = PopupEnded() && (popup.isNull() || !popup->isVisible());
    EditorButtons(form).btnCancel->click();
  });
  QTest::keyClick(popup.data(), Qt::Key_F11);
  EXPECT_TRUE(editor.done());
  EXPECT_TRUE(endedFirst) << "the popup is gone before the editor opens";
  EXPECT_TRUE(PopupEnded());
  EXPECT_EQ(GroupsDat(), kGroups);
}

// A key the main window has no use for ends the popup all the same, as a click on its bare
// background does, and does nothing else.
TEST_F(TreePopupKeys, AFunctionKeyTheWindowHasNoUseForEndsItAndDoesNothing) {
  // Shift+F11 has no binding in the main window. It must still end the popup, without showing a
  // box, loading a file or writing.
  QTest::keyClick(popup.data(), Qt::Key_F11, Qt::ShiftModifier);
  EXPECT_TRUE(PopupEnded());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(player.Loads("C:\\Music\\song.wav"), 0);
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_TRUE(KeyboardIn(window.get()));
}

// The press and release fall below the tree's rows, so no node is under them and no popup opens.
TEST_F(TreeWindow, ARightPressOverEmptySpaceOpensNoPopup) {
  TreeOf(*window).tvwGroups_MouseDown(2, 0, 100 * 15, 280 * 15);
  TreeOf(*window).tvwGroups_MouseUp(2, 0, 100 * 15, 280 * 15);
  EXPECT_EQ(TreeTestAccess::Popup(TreeOf(*window)), nullptr);
}

// Only the label under the mouse takes navy. The previous label goes back to its normal back
// colour, the other value checked here.
TEST_F(TreeWindow, TheHoveredItemAloneIsHighlighted) {
  frmTvwPopUp* popup = RightClick(Node("Intro"));
  popup->Item_MouseMove(popup->lblEditNode);
  EXPECT_EQ(popup->lblEditNode->BackColor(), kNavy);
  popup->Item_MouseMove(popup->lblDeleteNode);
  EXPECT_EQ(popup->lblEditNode->BackColor(), 0x8000000Fu);
  EXPECT_EQ(popup->lblDeleteNode->BackColor(), kNavy);
  // A disabled item gets no highlight, and hovering it still clears the earlier highlight.
  popup->Item_MouseMove(popup->lblAddFile);  // disabled: the background
  EXPECT_EQ(popup->lblDeleteNode->BackColor(), 0x8000000Fu);
  EXPECT_EQ(popup->lblAddFile->BackColor(), 0x8000000Fu);
  // Ends the popup so that no open popup is left behind after the test.
  popup->Form_LostFocus();
}

// Rock has children, so delete asks first. Answering No leaves the tree and the file unchanged,
// but the popup still unloads and the highlight goes.
TEST_F(TreeWindow, DeletingANonEmptyGroupAsksAndNoChangesNothing) {
  frmTvwPopUp* popup = RightClick(Node("Rock"));
  boxes.Answer(platform::vbNo);
  popup->lblDeleteNode_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Group Delete Selected");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo | platform::vbDefaultButton2 | platform::vbExclamation);
  // The text keeps its "\n\r" pairs exactly as the program builds them.
  EXPECT_EQ(boxes.shown()[0].text,
            "The selected group \"Rock\" is not empty. \n\rAll items inside \"Rock\" will also be removed.\n\r\n\r"
            "Do you wish to continue with the delete?");
  EXPECT_EQ(Tree().Count(), 8);
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_TRUE(popup->unloaded());
  EXPECT_EQ(Node("Rock")->backColor, kWhite);
}

// Rock's branch is Rock, Song, Live and Intro, so 8 - 4 = 4 nodes remain. The save writes only the
// root and the other two groups.
TEST_F(TreeWindow, DeletingANonEmptyGroupAfterYesRemovesItsBranchAndSaves) {
  frmTvwPopUp* popup = RightClick(Node("Rock"));
  boxes.Answer(platform::vbYes);
  popup->lblDeleteNode_Click();
  EXPECT_EQ(Tree().Count(), 4);
  EXPECT_EQ(GroupsDat(), ",n0-root- -Groups,Groups,\r\n"
                         "n0-root- -Groups,n1-group-Groups-Tap Deck,Tap Deck,Tap Deck\r\n"
                         "n1-group-Groups-Tap Deck,n2-file-Tap Deck-Loop,Loop,C:\\Music\\loop.wav\r\n"
                         "n0-root- -Groups,n1-group-Groups-Empty,Empty,Empty\r\n");
  EXPECT_TRUE(popup->unloaded());
}

// Intro is a file and Empty has no children, so neither one asks, and no answers are queued.
TEST_F(TreeWindow, AFileEntryOrAnEmptyGroupIsDeletedWithoutAQuestion) {
  RightClick(Node("Intro"))->lblDeleteNode_Click();
  RightClick(Node("Empty"))->lblDeleteNode_Click();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(GroupsDat(), ",n0-root- -Groups,Groups,\r\n"
                         "n0-root- -Groups,n1-group-Groups-Rock,Rock,Rock\r\n"
                         "n1-group-Groups-Rock,n2-file-Rock-Song,Song,C:\\Music\\song.wav\r\n"
                         "n1-group-Groups-Rock,n2-group-Rock-Live,Live,Live\r\n"
                         "n0-root- -Groups,n1-group-Groups-Tap Deck,Tap Deck,Tap Deck\r\n"
                         "n1-group-Groups-Tap Deck,n2-file-Tap Deck-Loop,Loop,C:\\Music\\loop.wav\r\n");
  // The node selected next (Live, now without children) is collapsed.
  EXPECT_FALSE(Node("Live")->expanded);
}

// A new group's name is compared with every child of the parent, file captions included, and the
// comparison is case-sensitive. "Song" is refused and the dialog stays open. "song" is accepted.
TEST_F(TreeWindow, AddGroupRefusesACaptionOfTheSameGroupThenAddsAndSaves) {
  frmTvwPopUp* popup = RightClick(Node("Rock"));
  // One OK is queued for the single duplicate-name box.
  boxes.Answer(platform::vbOK);
  std::string parentLabel;
  auto steps = OnModal<frmAddGroup>([&](frmAddGroup& form) {
    parentLabel = form.lblParentGroup->Caption().toStdString();
    form.txtNewGroup->setText("Song");  // a file entry's caption
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible());
    form.txtNewGroup->setText("song");  // differs in case only: accepted
    form.btnOK->click();
  });
  popup->lblAddGroup_Click();
  EXPECT_EQ(parentLabel, "\"Rock\"");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Duplicate Group Name");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly | platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].text,
            "There is already a group named \"Song\" under \"Rock\".\n\r\n\r"
            "Please select a different name or cancel Add Node request.");
  TreeNode* added = Tree().Selected();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->text, "song");
  EXPECT_EQ(added->tag, "song");
  EXPECT_EQ(added->image, "clsdfold");
  EXPECT_EQ(added->expandedImage, "openfold");
  EXPECT_TRUE(added->expanded);
  // Depth 2 under Rock gives "n2-group-Rock-song". The new node is saved after Live's branch, as
  // Rock's last child.
  EXPECT_EQ(added->key, "n2-group-Rock-song");
  EXPECT_EQ(Node("Rock")->backColor, kWhite);
  EXPECT_NE(GroupsDat().find("n2-group-Rock-Live,Live,Live\r\n"
                             "n2-group-Rock-Live,n3-file-Live-Intro,Intro,C:\\Music\\intro.wav\r\n"
                             "n1-group-Groups-Rock,n2-group-Rock-song,song,song\r\n"),
            std::string::npos);
  EXPECT_TRUE(popup->unloaded());
  EXPECT_FALSE(TreeTestAccess::DialogShowing(TreeOf(*window)));
}

// Cancel must not add a node or write the file, even after a name has been typed.
TEST_F(TreeWindow, CancellingAddGroupChangesNothing) {
  frmTvwPopUp* popup = RightClick(Node("Groups"));
  auto steps = OnModal<frmAddGroup>([&](frmAddGroup& form) {
    form.txtNewGroup->setText("New");
    form.btnCancel->click();
  });
  popup->lblAddGroup_Click();
  EXPECT_EQ(Tree().Count(), 8);
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_TRUE(popup->unloaded());
}

// A file caption is compared with every sibling, groups included. The path holds a comma and
// quotes, so it is saved as a quoted CSV field with the inner quotes doubled.
TEST_F(TreeWindow, AddFileRefusesASiblingsCaptionThenAddsWithTheImageOfItsPath) {
  frmTvwPopUp* popup = RightClick(Node("Rock"));
  boxes.Answer(platform::vbOK);
  auto steps = OnModal<frmAddFile>([&](frmAddFile& form) {
    EXPECT_TRUE(form.txtNewFileCaption->text().isEmpty());
    form.txtNewFileCaption->setText("Live");  // a group's name
    form.txtNewFilePath->setText("C:\\Music\\New, \"One\".WAV");
    form.btnOK->click();
    form.txtNewFileCaption->setText("Fresh");
    form.btnOK->click();
  });
  popup->lblAddFile_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Duplicate Caption");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly | platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].text,
            "There is already a file caption of \"Live\" under \"Rock\".\n\r\n\r"
            "Please select a different caption or cancel Add File request.");
  TreeNode* added = Tree().Selected();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->text, "Fresh");
  // The image comes from the path's extension in lower case: ".WAV" gives "audio_wav".
  EXPECT_EQ(added->image, "audio_wav");
  EXPECT_NE(GroupsDat().find("n1-group-Groups-Rock,n2-file-Rock-Fresh,Fresh,\"C:\\Music\\New, \"\"One\"\".WAV\"\r\n"),
            std::string::npos);
  EXPECT_TRUE(popup->unloaded());
}

// A typed path that climbs with ".." is stored as the file it leads to, no higher than its
// drive's root, by Add File and Edit File alike.
TEST_F(TreeWindow, ATypedPathThatClimbsIsStoredWithinItsDrive) {
  frmTvwPopUp* popup = RightClick(Node("Rock"));
  auto added = OnModal<frmAddFile>([&](frmAddFile& form) {
    form.txtNewFileCaption->setText("Up");
    form.txtNewFilePath->setText("C:\\..\\..\\Music\\.\\up.wav");
    form.btnOK->click();
  });
  popup->lblAddFile_Click();
  ASSERT_NE(Node("Up"), nullptr);
  EXPECT_EQ(Node("Up")->tag, "C:\\Music\\up.wav");
  EXPECT_NE(GroupsDat().find(",Up,C:\\Music\\up.wav\r\n"), std::string::npos);

  popup = RightClick(Node("Song"));
  auto edited = OnModal<frmEditFile>([&](frmEditFile& form) {
    form.txtFilePath->setText("D:\\a\\..\\..\\..\\song.mid");
    form.btnOK->click();
  });
  popup->lblEditNode_Click();
  EXPECT_EQ(Node("Song")->tag, "D:\\song.mid");
  EXPECT_NE(GroupsDat().find(",Song,D:\\song.mid\r\n"), std::string::npos);
  EXPECT_TRUE(boxes.shown().empty());
}

// A failing browse shows the error's description with OK only, under the program's title. The
// typed path must stay in the box.
TEST_F(TreeWindow, ABrowseErrorIsShownUnderTheProgramsTitleAndThePathStays) {
  frmTvwPopUp* popup = RightClick(Node("Rock"));
  boxes.Answer(platform::vbOK);
  dialogs.Fail(platform::errPathNotFound);
  auto steps = OnModal<frmAddFile>([&](frmAddFile& form) {
    form.txtNewFilePath->setText("C:\\Music\\typed.wav");
    form.btnBrowse->click();
    EXPECT_EQ(form.txtNewFilePath->text(), "C:\\Music\\typed.wav");
    form.btnCancel->click();
  });
  popup->lblAddFile_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, platform::VbError::DescribeError(platform::errPathNotFound));
  EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly);
  EXPECT_EQ(boxes.shown()[0].title, "Tolvan Audio Manager");
}

// Keeping the entry's own caption is allowed, but another sibling's caption ("Live") is refused
// with the Add File wording. Changing the extension to .mid swaps the image to "audio_mid".
TEST_F(TreeWindow, EditFileRefusesAnotherEntrysCaptionButKeepsItsOwn) {
  frmTvwPopUp* popup = RightClick(Node("Song"));
  boxes.Answer(platform::vbOK);
  auto steps = OnModal<frmEditFile>([&](frmEditFile& form) {
    EXPECT_EQ(form.txtCaption->text(), "Song");
    EXPECT_EQ(form.txtFilePath->text(), "C:\\Music\\song.wav");
    EXPECT_EQ(form.txtCaption->ForeColor(), 0u);
    form.txtCaption->setText("Live");
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible());
    form.txtCaption->setText("Song");
    form.txtFilePath->setText("C:\\Music\\song.mid");
    form.btnOK->click();
  });
  popup->lblEditNode_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Duplicate Caption");
  EXPECT_EQ(boxes.shown()[0].text,
            "There is already a file caption of \"Live\" under \"Rock\".\n\r\n\r"
            "Please select a different caption or cancel Add File request.");
  EXPECT_EQ(Node("Song")->image, "audio_mid");
  EXPECT_EQ(Tree().Selected(), Node("Song"));
  EXPECT_NE(GroupsDat().find("n1-group-Groups-Rock,n2-file-Rock-Song,Song,C:\\Music\\song.mid\r\n"), std::string::npos);
}

// Two answers are queued in order: No to the first Cancel, which keeps the dialog, and Yes to the
// second, which closes it. A caption that was changed and then typed back still counts as a
// change, as the 255 fore colour shows.
TEST_F(TreeWindow, EditFileCancelAsksAfterAChangeEvenWhenTheTextCameBack) {
  frmTvwPopUp* popup = RightClick(Node("Song"));
  boxes.Answer(platform::vbNo);
  boxes.Answer(platform::vbYes);
  bool stayedOpen = false;
  auto steps = OnModal<frmEditFile>([&](frmEditFile& form) {
    form.txtCaption->setText("Other");
    form.txtCaption->setText("Song");
    EXPECT_EQ(form.txtCaption->ForeColor(), 255u);
    form.btnCancel->click();
    stayedOpen = form.isVisible();
    form.btnCancel->click();
  });
  popup->lblEditNode_Click();
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "Changes Not Saved");
  EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo | platform::vbDefaultButton2 | platform::vbExclamation);
  EXPECT_EQ(boxes.shown()[0].text,
            "Changes to this launch file have been made but not saved.\r\nDo you wish to exit without saving the changes?");
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_FALSE(state.launcher.gEditArmed);
}

// Escape, wherever the keyboard is in the dialog, and the window manager's close ask as Cancel
// does: No keeps the dialog and its edit, Yes closes it with groups.dat as it was.
TEST_F(TreeWindow, EditFileAsksAtEscapeInEveryControlAndAtTheCloseRequest) {
  frmTvwPopUp* popup = RightClick(Node("Song"));
  std::size_t controls = 0;
  std::vector<std::string> closedBy;
  bool keptByCloseRequest = false;
  auto steps = OnModal<frmEditFile>([&](frmEditFile& form) {
    form.txtCaption->setText("Tune");
    const std::vector<QWidget*> inside = testing_support::KeyboardControls(form);
    controls = inside.size();
    for (QWidget* control : inside) {
      boxes.Answer(platform::vbNo);
      control->setFocus();
      QTest::keyClick(control, Qt::Key_Escape);
      // Records the class of any control whose Escape closed the dialog despite the No answer.
      if (!form.isVisible()) closedBy.push_back(control->metaObject()->className());
    }
    boxes.Answer(platform::vbNo);
    form.close();
    keptByCloseRequest = form.isVisible() && form.txtCaption->text() == "Tune";
    boxes.Answer(platform::vbYes);
    QTest::keyClick(form.txtCaption, Qt::Key_Escape);
  });
  popup->lblEditNode_Click();
  EXPECT_GE(controls, 6u);  // caption, path, Browse, Help, OK, Cancel
  // gtest builds the streamed message only when the check fails, and then closedBy is non-empty,
  // so front() always has an element.
  EXPECT_TRUE(closedBy.empty()) << closedBy.front();
  EXPECT_TRUE(keptByCloseRequest);
  ASSERT_EQ(boxes.shown().size(), controls + 2);
  for (const auto& box : boxes.shown()) EXPECT_EQ(box.title, "Changes Not Saved");
  EXPECT_EQ(GroupsDat(), kGroups);
  EXPECT_EQ(Node("Song")->text, "Song");
  EXPECT_FALSE(state.launcher.gEditArmed);
}

// The three Help buttons each start the program's help with their own page name as the only
// argument, in the order the dialogs were opened.
TEST_F(TreeWindow, TheHelpButtonsStartTheirPages) {
  auto steps = OnModal<frmAddGroup>([&](frmAddGroup& form) {
    form.btnAddGroupHelp->click();
    form.btnCancel->click();
  });
  RightClick(Node("Rock"))->lblAddGroup_Click();
  auto steps2 = OnModal<frmAddFile>([&](frmAddFile& form) {
    form.btnHelp->click();
    form.btnCancel->click();
  });
  RightClick(Node("Rock"))->lblAddFile_Click();
  auto steps3 = OnModal<frmEditFile>([&](frmEditFile& form) {
    form.btnHelp->click();
    form.btnCancel->click();
  });
  RightClick(Node("Song"))->lblEditNode_Click();
  ASSERT_EQ(starter.starts().size(), 3u);
  EXPECT_EQ(starter.starts()[0].args, std::vector<std::string>{"rsaddgroup.htm"});
  EXPECT_EQ(starter.starts()[1].args, std::vector<std::string>{"rsaddfile.htm"});
  EXPECT_EQ(starter.starts()[2].args, std::vector<std::string>{"rseditfile.htm"});
}

// The drop handler reads the target from gTargetNode and the drop highlight, so both are set by
// hand. A drop on the file entry Intro adds to its group, Live. Only the first line of the text is
// taken as the path, and the caption is filled from the user database record with that path.
TEST_F(TreeWindow, TextDroppedOnAFileEntryOpensAddFileForItsGroupWithTheFirstLine) {
  datafiles::UserDBRecord record;
  record.Path = "D:\\Music\\noted.wav";
  record.Caption = "Noted Song";
  drives.Write(state.decl.files.gUserDBFile, record.Bytes());
  Tree().SetDropHighlight(Node("Intro"));
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Intro")->id;
  QMimeData data;
  data.setText("D:\\Music\\noted.wav\r\nsecond line");
  std::string parent, caption, path;
  auto steps = OnModal<frmAddFile>([&](frmAddFile& form) {
    parent = form.lblParentGroup->Caption().toStdString();
    caption = form.txtNewFileCaption->text().toStdString();
    path = form.txtNewFilePath->text().toStdString();
    form.btnOK->click();
  });
  TreeOf(*window).tvwGroups_OLEDragDrop(data);
  EXPECT_EQ(parent, "\"Live\"");
  EXPECT_EQ(caption, "Noted Song");
  EXPECT_EQ(path, "D:\\Music\\noted.wav");
  EXPECT_EQ(Tree().DropHighlight(), nullptr);
  // The prefill flag has to be cleared once Add File has used the dropped values.
  EXPECT_FALSE(state.launcher.gPrefillPending);
  EXPECT_NE(GroupsDat().find("n2-group-Rock-Live,n3-file-Live-Noted Song,Noted Song,D:\\Music\\noted.wav\r\n"),
            std::string::npos);
}

// The pane drags a name that is not UTF-8 as its file URL: the note is found by the name's own
// bytes, and groups.dat stores them.
TEST_F(TreeWindow, ANameThatIsNotUtf8IsAddedByItsOwnBytes) {
  const std::string path = "D:\\Music\\caf\xE9.wav";
  datafiles::UserDBRecord record;
  record.Path = path;
  record.Caption = "Cafe";
  drives.Write(state.decl.files.gUserDBFile, record.Bytes());
  Tree().SetDropHighlight(Node("Empty"));
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Empty")->id;
  QMimeData data;
  const std::string url = platform::FileUrlOfHostPath(drives.Host(path));
  data.setData("text/plain", QByteArray(url.data(), static_cast<qsizetype>(url.size())));
  std::string caption;
  auto steps = OnModal<frmAddFile>([&](frmAddFile& form) {
    caption = form.txtNewFileCaption->text().toStdString();
    form.btnOK->click();
  });
  TreeOf(*window).tvwGroups_OLEDragDrop(data);
  EXPECT_EQ(caption, "Cafe");
  EXPECT_NE(GroupsDat().find(",Cafe," + path + "\r\n"), std::string::npos) << GroupsDat();
}

// Only the first of the two URLs is used. Its host path is mapped back to drive-letter form before
// it fills the dialog. Cancel then leaves the file unchanged.
TEST_F(TreeWindow, AHostFileDroppedFromAFileManagerIsTakenInDriveLetterForm) {
  drives.Write("D:\\Music\\dropped.mp3", "x");
  Tree().SetDropHighlight(Node("Empty"));
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Empty")->id;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(drives.Host("D:\\Music\\dropped.mp3"))),
                QUrl::fromLocalFile(QString::fromStdString(drives.Host("D:\\Music\\second.mp3")))});
  std::string path;
  auto steps = OnModal<frmAddFile>([&](frmAddFile& form) {
    path = form.txtNewFilePath->text().toStdString();
    form.btnCancel->click();
  });
  TreeOf(*window).tvwGroups_OLEDragDrop(data);
  EXPECT_EQ(path, "D:\\Music\\dropped.mp3");
  EXPECT_EQ(GroupsDat(), kGroups);
}

// A host path under no mapped drive opens no dialog. It shows a "File Not Added" box naming the
// path and clears the drop highlight.
TEST_F(TreeWindow, AFileOnNoMappedDriveIsRefusedWithAMessage) {
  Tree().SetDropHighlight(Node("Empty"));
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Empty")->id;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/nowhere/mapped/x.wav")});
  boxes.Answer(platform::vbOK);
  TreeOf(*window).tvwGroups_OLEDragDrop(data);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "File Not Added");
  EXPECT_NE(boxes.shown()[0].text.find("/nowhere/mapped/x.wav"), std::string::npos);
  EXPECT_EQ(Tree().DropHighlight(), nullptr);
  EXPECT_EQ(GroupsDat(), kGroups);
}

// Neither drop can open a dialog. The root takes no file entries, and the second data carries
// neither text nor URLs.
TEST_F(TreeWindow, DropsOnTheRootOrWithoutTextOrFilesOpenNothing) {
  QMimeData text;
  text.setText("C:\\x.wav");
  Tree().SetDropHighlight(Node("Groups"));
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Groups")->id;
  TreeOf(*window).tvwGroups_OLEDragDrop(text);
  QMimeData other;
  other.setData("application/x-other", "x");
  Tree().SetDropHighlight(Node("Rock"));
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Rock")->id;
  TreeOf(*window).tvwGroups_OLEDragDrop(other);
  EXPECT_EQ(Tree().DropHighlight(), nullptr);
  EXPECT_EQ(GroupsDat(), kGroups);  // no dialog opened: none would have been answered
}

// Song is the first of Rock's two children, so only Down is enabled at first. After the move,
// Live's branch is saved before Song, and Up is enabled.
TEST_F(TreeWindow, MoveButtonsFollowTheSelectionAndMoveSave) {
  Tree().Select(Node("Song"));
  TreeOf(*window).tvwGroups_Click();
  EXPECT_TRUE(TreeTestAccess::NodeDownButton(TreeOf(*window))->isEnabled());
  EXPECT_FALSE(TreeTestAccess::NodeUpButton(TreeOf(*window))->isEnabled());
  TreeTestAccess::NodeDownButton(TreeOf(*window))->click();
  EXPECT_EQ(Tree().Selected()->text, "Song");
  EXPECT_FALSE(TreeTestAccess::NodeDownButton(TreeOf(*window))->isEnabled());
  EXPECT_TRUE(TreeTestAccess::NodeUpButton(TreeOf(*window))->isEnabled());
  EXPECT_EQ(GroupsDat(), ",n0-root- -Groups,Groups,\r\n"
                         "n0-root- -Groups,n1-group-Groups-Rock,Rock,Rock\r\n"
                         "n1-group-Groups-Rock,n2-group-Rock-Live,Live,Live\r\n"
                         "n2-group-Rock-Live,n3-file-Live-Intro,Intro,C:\\Music\\intro.wav\r\n"
                         "n1-group-Groups-Rock,n2-file-Rock-Song,Song,C:\\Music\\song.wav\r\n"
                         "n0-root- -Groups,n1-group-Groups-Tap Deck,Tap Deck,Tap Deck\r\n"
                         "n1-group-Groups-Tap Deck,n2-file-Tap Deck-Loop,Loop,C:\\Music\\loop.wav\r\n"
                         "n0-root- -Groups,n1-group-Groups-Empty,Empty,Empty\r\n");
  TreeTestAccess::NodeDownButton(TreeOf(*window))->click();  // the last child: nothing
  EXPECT_EQ(Tree().Selected()->text, "Song");
  // An only child can move neither way, so both buttons are disabled.
  Tree().Select(Node("Intro"));  // an only child
  TreeOf(*window).tvwGroups_Click();
  EXPECT_FALSE(TreeTestAccess::NodeDownButton(TreeOf(*window))->isEnabled());
  EXPECT_FALSE(TreeTestAccess::NodeUpButton(TreeOf(*window))->isEnabled());
}

// The rename changes Live's text and key but keeps its tag "Live". Intro's parent key and its own
// key are rebuilt from the new text too.
TEST_F(TreeWindow, ARenameStoresTheTextAndRekeysTheChildren) {
  Tree().Select(Node("Live"));
  TreeOf(*window).tvwGroups_AfterLabelEdit("On Stage");
  EXPECT_NE(GroupsDat().find("n1-group-Groups-Rock,n2-group-Rock-On Stage,On Stage,Live\r\n"
                             "n2-group-Rock-On Stage,n3-file-On Stage-Intro,Intro,C:\\Music\\intro.wav\r\n"),
            std::string::npos);
}

// The file is removed first, so whether it exists shows whether a drop wrote anything. Dropping
// Rock onto Intro, inside Rock's own branch, is refused and writes nothing.
TEST_F(TreeWindow, ARefusedDropWritesNothingAndADropOverEmptySpaceSavesAgain) {
  drives.Remove(state.decl.files.gGroupsFile);
  TreeStateOf(TreeOf(*window)).gDragNode = Node("Rock")->id;
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Intro")->id;  // inside its own branch
  Tree().SetDropHighlight(Node("Intro"));
  TreeOf(*window).tvwGroups_DragDrop();
  EXPECT_EQ(Tree().DropHighlight(), nullptr);
  EXPECT_FALSE(drives.Exists(state.decl.files.gGroupsFile));
  // With no target the drop lands over empty space. The unchanged tree is saved again and comes
  // out equal to kGroups.
  TreeStateOf(TreeOf(*window)).gTargetNode = platform::kNoNode;
  TreeOf(*window).tvwGroups_DragDrop();
  EXPECT_EQ(GroupsDat(), kGroups);
  TreeStateOf(TreeOf(*window)).gDragNode = Node("Song")->id;
  TreeStateOf(TreeOf(*window)).gTargetNode = Node("Empty")->id;
  Tree().SetDropHighlight(Node("Empty"));
  TreeOf(*window).tvwGroups_DragDrop();
  EXPECT_NE(GroupsDat().find("n1-group-Groups-Empty,n2-file-Empty-Song,Song,C:\\Music\\song.wav\r\n"),
            std::string::npos);
}

// Preset 3 has the same path as Loop and its loop flag is "True", so a double-click on Loop in Tap
// Deck hands playback to that preset. The status labels record each pass.
TEST_F(TreeWindow, ADoubleClickInTapDeckHandsOverToItsLoopingPreset) {
  auto& presets = state.io.presets;
  presets.gPresetCaptions[3] = "Loop preset";
  presets.gPresetPaths[3] = "C:\\Music\\loop.wav";
  presets.gPresetLoop[3] = "True";
  player.SetDuration("C:\\Music\\loop.wav", 2);
  std::vector<std::string> statuses;
  // Each caption change is collected, giving the full sequence of statuses in order.
  QObject::connect(PlayerUi(PlayerOf(*window)).lblPlayStatus, &platform::Label::Change,
                   [&] { statuses.push_back(PlayerUi(PlayerOf(*window)).lblPlayStatus->Caption().toStdString()); });
  int loads = 0;
  // Each step counts the loads of loop.wav in the whole call log. At the third load it stops the
  // player and ends the wait. Otherwise it advances the player by 1.
  Steps steps(5, [&] {
    loads = 0;
    for (const auto& call : player.calls) loads += call == "SetFileName C:\\Music\\loop.wav";
    if (loads >= 3) {
      PlayerUi(PlayerOf(*window)).btnStop->click();
      return true;
    }
    player.Advance(1);
    return false;
  }, [&] { PlayerUi(PlayerOf(*window)).btnStop->click(); });
  Tree().Select(Node("Loop"));
  TreeOf(*window).tvwGroups_DblClick();
  // Three passes of Looping and Ended, cut short by the Stop click, end with "Stopped".
  // gLoopingPreset is then 0.
  EXPECT_EQ(statuses, (std::vector<std::string>{"Looping", "Ended", "Looping", "Ended", "Looping", "Stopped"}));
  EXPECT_EQ(PlayerUi(PlayerOf(*window)).lblPlayFileName->Caption(), "Loop preset");  // the preset took over
  EXPECT_EQ(PlayerStateOf(PlayerOf(*window)).gLoopingPreset, 0);
}

// A group double-click calls the player not at all. Intro plays once even though preset 3 has its
// path and loops, because the handover applies only in Tap Deck. A duration of 1 is shown as " 0h
// 0m 1s".
TEST_F(TreeWindow, ADoubleClickElsewherePlaysOnceAndOnAGroupNothing) {
  auto& presets = state.io.presets;
  presets.gPresetPaths[3] = "C:\\Music\\intro.wav";
  presets.gPresetLoop[3] = "True";
  player.SetDuration("C:\\Music\\intro.wav", 1);
  Tree().Select(Node("Rock"));
  TreeOf(*window).tvwGroups_DblClick();
  EXPECT_TRUE(player.calls.empty());
  // Each step advances the player by 1 and ends the wait once playback has stopped.
  Steps steps(5, [&] {
    player.Advance(1);
    return !PlayerOf(*window).PlaybackRunning();
  });
  Tree().Select(Node("Intro"));
  TreeOf(*window).tvwGroups_DblClick();
  EXPECT_EQ(PlayerUi(PlayerOf(*window)).lblPlayStatus->Caption(), "Ended");
  EXPECT_EQ(PlayerUi(PlayerOf(*window)).lblPlayFileName->Caption(), "Intro");
  EXPECT_EQ(PlayerUi(PlayerOf(*window)).lblPlayFilePath->Caption(), "C:\\Music\\intro.wav");
  EXPECT_EQ(PlayerUi(PlayerOf(*window)).lblDuration->Caption(), " 0h 0m 1s");
  int loads = 0;
  for (const auto& call : player.calls) loads += call == "SetFileName C:\\Music\\intro.wav";
  EXPECT_EQ(loads, 1);
}

// With no selection, each handler has to return without touching the player or the file, and Down
// stays disabled.
TEST_F(TreeWindow, HandlersWithNoSelectedNodeDoNothing) {
  Tree().Select(nullptr);
  TreeOf(*window).tvwGroups_DblClick();
  TreeOf(*window).tvwGroups_AfterLabelEdit("x");
  TreeOf(*window).btnNodeDown_Click();
  TreeOf(*window).btnNodeUp_Click();
  TreeOf(*window).tvwGroups_Click();
  EXPECT_FALSE(TreeTestAccess::NodeDownButton(TreeOf(*window))->isEnabled());
  EXPECT_TRUE(player.calls.empty());
  EXPECT_EQ(GroupsDat(), kGroups);
}

// The window is destroyed and the launcher state reset, so the reopen reads the file fresh. The
// extra "broken" line marks the file as damaged.
TEST_F(TreeWindow, ADamagedGroupsDatIsKeptAsideBeforeTheFirstSave) {
  window.reset();
  state.launcher = LauncherState{};
  const std::string damaged = std::string(kGroups) + "broken\r\n";
  drives.Write(state.decl.files.gGroupsFile, damaged);
  window = OpenMainWindow();
  EXPECT_TRUE(TreeStateOf(TreeOf(*window)).gGroupsStored.keepDamagedCopy);
  Tree().Select(Node("Live"));
  // Renaming to the same text forces a save. The first save keeps the damaged bytes as a copy,
  // then writes the parsed tree, which is exactly kGroups.
  TreeOf(*window).tvwGroups_AfterLabelEdit("Live");
  EXPECT_EQ(drives.Read(datafiles::DamagedGroupsCopy(state.decl.files)), damaged);
  EXPECT_EQ(GroupsDat(), kGroups);
}

// The inline editor needs a shown, exposed window. The popup's Rename opens it with the group's
// text.
TEST_F(TreeWindow, RenameOpensTheEditorOnTheGroupAndEndsThePopup) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  frmTvwPopUp* popup = RightClick(Node("Live"));
  popup->lblRenameNode_Click();
  EXPECT_TRUE(popup->unloaded());
  EXPECT_EQ(Node("Live")->backColor, kWhite);
  auto* editor = TreeTestAccess::Groups(TreeOf(*window))->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "Live");
  editor->setText("Encore");
  QTest::keyClick(editor, Qt::Key_Return);
  // The label edit is committed through the event loop, so the test waits up to 2000 ms for the
  // new text to reach the file.
  ASSERT_TRUE(QTest::qWaitFor([&] { return GroupsDat().find("Encore") != std::string::npos; }, 2000));
  EXPECT_NE(GroupsDat().find("n1-group-Groups-Rock,n2-group-Rock-Encore,Encore,Live\r\n"), std::string::npos);
  EXPECT_EQ(TreeTestAccess::Groups(TreeOf(*window))->ItemOf(Node("Encore"))->text(0), "Encore");
}

// A change that cannot be stored is told, as other saves are, and the tree goes back to what
// groups.dat holds: nothing shows that the next start would not show.
TEST_F(TreeWindow, AChangeThatCannotBeSavedIsToldAndTheTreeShowsWhatIsStored) {
  const std::string before = GroupsDat();
  Tree().Select(Node("Rock"));
  ASSERT_TRUE(FailsToWrite([&] { TreeOf(*window).tvwGroups_AfterLabelEdit("Blues"); }));
  EXPECT_NE(boxes.shown()[0].text.find("C:\\app\\data\\groups.dat"), std::string::npos) << boxes.shown()[0].text;
  EXPECT_NE(boxes.shown()[0].text.find("Disk full"), std::string::npos);
  EXPECT_EQ(GroupsDat(), before);
  QCoreApplication::processEvents();
  EXPECT_EQ(Tree().Count(), 8);
  std::vector<std::string> texts;
  for (const TreeNode* n : Tree().Nodes()) texts.push_back(n->text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Rock"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Blues"), texts.end());
  EXPECT_EQ(TreeTestAccess::Groups(TreeOf(*window))->topLevelItem(0)->child(0)->text(0), "Rock");
}

// Each tree dialog opens with the focus in its first text box: typing goes there, and Space
// or Enter does not press OK on an empty name.
TEST_F(TreeWindow, TheTreeDialogsOpenWithTheFocusInTheirFirstTextBox) {
  Tree().Select(Node("Rock"));
  auto addGroup = OnModal<frmAddGroup>([](frmAddGroup& f) {
    EXPECT_EQ(f.focusWidget(), f.txtNewGroup);
    f.btnCancel_Click();
  });
  frmAddGroup(TreeOf(*window)).ShowModal();
  EXPECT_TRUE(addGroup.done());
  auto addFile = OnModal<frmAddFile>([](frmAddFile& f) {
    EXPECT_EQ(f.focusWidget(), f.txtNewFileCaption);
    f.btnCancel_Click();
  });
  frmAddFile(TreeOf(*window)).ShowModal();
  EXPECT_TRUE(addFile.done());
  Tree().Select(Node("Song"));
  auto editFile = OnModal<frmEditFile>([](frmEditFile& f) {
    EXPECT_EQ(f.focusWidget(), f.txtCaption);
    f.btnCancel_Click();
  });
  frmEditFile(TreeOf(*window)).ShowModal();
  EXPECT_TRUE(editFile.done());
}
