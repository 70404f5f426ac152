// The groups tree of the main window: loading and saving groups.dat, the tree's events, the
// two move buttons, drops from the tree itself and from other programs.

#include <QTimer>

#include "datafiles/groups.h"
#include "datafiles/prefs.h"
#include "windows/shareddata.h"
#include "mainwindow/frmAddFile.h"
#include "mainwindow/frmTvwPopUp.h"
#include "mainwindow/grouptree.h"
#include "mainwindow/presetloop.h"
#include "mainwindow/launcher_tree.h"
#include "mainwindow/toolbutton.h"
#include "mainwindow/treearea.h"
#include "platform/core/drives.h"
#include "platform/core/msgbox.h"
#include "platform/qt/resources.h"
#include "windows/skin.h"
#include "windows/messages.h"

using grouptree::IsFileEntry;
using grouptree::IsGroup;
using grouptree::IsRoot;
using platform::TreeModel;
using platform::TreeNode;

namespace {

// The button codes that the tree's mouse signals pass: left starts a drag, right opens the popup.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Nodes are kept as references, not pointers; a null node is stored as kNoNode.
platform::NodeRef RefOf(const TreeNode* node) { return node ? node->id : platform::kNoNode; }

// Why a change was not saved over a groups.dat that the start could not read and a save now could.
constexpr const char* kGroupsReadLate =
    "It could not be read when Tolvan started, and now it can. The tree shows what it holds; make the change again.";

}  // namespace

TreeDrop TreeDroppedPath(const QMimeData& data) { return platform::PathFromDrop(data, true); }

// Shared by moves inside the tree and by drops from other programs when a group would nest too
// deep.
void ReportTooDeep() {
  platform::MsgBox("Groups can be nested no more than 99 levels deep.", platform::vbExclamation, "Group Tree Too Deep");
}

// The move buttons are made later by BuildMoveButtons, which has to run before any
// tvwGroups_Click, since that handler enables them.
TreeArea::TreeArea(QWidget* window, ProgramState& app, TreeAreaHost& host)
    : QObject(window), window_(window), app_(app), host_(host) {
  tvwGroups = new platform::TreeView(window);
  tvwGroups->setGeometry(12, 56, 278, 268);
  tvwGroups->setIconSize(QSize(16, 16));
  QPalette pal = tvwGroups->palette();
  pal.setColor(QPalette::Base, platform::VbColor(0x2F2A01));
  pal.setColor(QPalette::Text, platform::VbColor(skin::kText));
  tvwGroups->setPalette(pal);
  platform::TreeView* tree = tvwGroups;
  connect(tree, &platform::TreeView::MouseDown, this, &TreeArea::tvwGroups_MouseDown);
  connect(tree, &platform::TreeView::MouseMove, this, &TreeArea::tvwGroups_MouseMove);
  connect(tree, &platform::TreeView::MouseUp, this, &TreeArea::tvwGroups_MouseUp);
  connect(tree, &platform::TreeView::DragOver, this, &TreeArea::tvwGroups_DragOver);
  connect(tree, &platform::TreeView::OLEDragOver, this, &TreeArea::tvwGroups_OLEDragOver);
  connect(tree, &platform::TreeView::DragDrop, this, &TreeArea::tvwGroups_DragDrop);
  connect(tree, &platform::TreeView::OLEDragDrop, this, &TreeArea::tvwGroups_OLEDragDrop);
  connect(tree, &platform::TreeView::AfterLabelEdit, this, &TreeArea::tvwGroups_AfterLabelEdit);
  connect(tree, &platform::TreeView::Click, this, &TreeArea::tvwGroups_Click);
  connect(tree, &platform::TreeView::DblClick, this, &TreeArea::tvwGroups_DblClick);
  tree->SetDragIcon(platform::LoadResPicture(301, platform::ResKind::Cursor));
}

void TreeArea::BuildMoveButtons() {
  btnNodeUp = ToolButton(window_, "Move node up", 296, 56, 28);
  btnNodeDown = ToolButton(window_, "Move node down", 296, 90, 28);
  connect(btnNodeDown, &QPushButton::clicked, this, &TreeArea::btnNodeDown_Click);
  connect(btnNodeUp, &QPushButton::clicked, this, &TreeArea::btnNodeUp_Click);
}

void TreeArea::BuildImageList() {
  using platform::ResKind;
  // Each key names one picture of the tree's image list; every picture is scaled to the 16 by 16
  // icon size set on the tree.
  const std::pair<const char*, int> icons[] = {
      {"groups", 206},    {"clsdfold", 202},  {"openfold", 203},  {"audio_wav", 207},
      {"audio_aif", 208}, {"audio_au", 209},  {"audio_snd", 210}, {"audio_mid", 211},
      {"audio_mp3", 212}, {"audio_unk", 213},
  };
  // Cleared first, so calling this again gives no duplicate keys.
  imlTreeIcons_.clear();
  for (const auto& [key, number] : icons) {
    imlTreeIcons_.emplace_back(key, QIcon(platform::LoadResPicture(number, ResKind::Icon).scaled(16, 16)));
  }
  imlTreeIcons_.emplace_back("dragnode", QIcon(platform::LoadResPicture(301, ResKind::Cursor).scaled(16, 16)));
  tvwGroups->setIconSize(QSize(16, 16));
  tvwGroups->SetImageList(imlTreeIcons_);
}

void TreeArea::LoadGroupTree() {
  // The stored copy kept here is what SaveGroupTree is given and what a failed save restores from.
  datafiles::LoadGroupTree(app_.decl.files, tvwGroups->Nodes(), &state_.gGroupsStored);
}

void TreeArea::SaveGroupTree() {
  const datafiles::GroupsSave save =
      datafiles::SaveGroupTree(app_.decl.files, tvwGroups->Nodes(), state_.gGroupsStored);
  if (save) return;
  // A start that could not read groups.dat gets its own reason; any other failure reports the
  // save's own.
  messages::ReportSaveFailure(app_.decl.files.gGroupsFile, save.readFirst ? kGroupsReadLate : save.failure);
  // The tree shows what is stored, not a change the next start would not know; it is put back
  // from the copy kept of groups.dat, as a read now might fail. The handler that made the change
  // may still hold its nodes: the tree is filled again once it has returned.
  QTimer::singleShot(0, this, [this] {
    // Once the tree is restored, File Detail and the move buttons are brought in line with it.
    datafiles::RestoreGroupTree(state_.gGroupsStored, tvwGroups->Nodes());
    host_.ShowFileRallysets();
    tvwGroups_Click();
  });
}

void TreeArea::GroupTreeCommonTail() {
  // Keys are rebuilt before the File Detail list and the save, so both see the tree as it now
  // stands.
  grouptree::RebuildTreeKeys(tvwGroups->Nodes());
  host_.ShowFileRallysets();
  SaveGroupTree();
  // Whatever the change, the buttons are set for the node a move would take now.
  tvwGroups_Click();
}

frmTvwPopUp* TreeArea::TreePopup() const { return treePopup_.data(); }

void TreeArea::FocusWindow() {
  window_->activateWindow();
  window_->setFocus();
}

void TreeArea::StartRename() { tvwGroups->StartLabelEdit(); }

void TreeArea::Focus() { tvwGroups->setFocus(); }

void TreeArea::LoadMoveButtonPictures() {
  platform::SetButtonPicture(btnNodeUp, 119, platform::ResKind::Bitmap, 121);
  platform::SetButtonPicture(btnNodeDown, 118, platform::ResKind::Bitmap, 120);
}

void TreeArea::YieldTab(bool yield) {
  const auto policy = tvwGroups->focusPolicy();
  // Only the Tab bit is added or removed, and the rest of the policy stays as it was; taking Tab
  // back also gives the tree the focus.
  tvwGroups->setFocusPolicy(static_cast<Qt::FocusPolicy>(yield ? policy & ~Qt::TabFocus : policy | Qt::TabFocus));
  if (!yield) tvwGroups->setFocus();
}

std::string TreeArea::RallysetsOf(const std::string& shown) const {
  return grouptree::RallysetsText(tvwGroups->Nodes(), app_.io.presets.gPresetPaths, shown);
}

void TreeArea::tvwGroups_MouseDown(int, int, int x, int y) {
  // The node under the press, or none, is what a later move drags and what a later release opens
  // the popup for.
  state_.gDragNode = RefOf(tvwGroups->HitTest(x, y));
}

void TreeArea::tvwGroups_MouseMove(int Button, int, int, int) {
  TreeModel& tree = tvwGroups->Nodes();
  TreeNode* node = tree.Get(state_.gDragNode);
  // A drag needs the left button and a pressed node that is not the root; the node is selected
  // first, so the selection is the node being dragged.
  if (Button != kLeftButton || !node || IsRoot(node)) return;
  tree.Select(node);
  tvwGroups->Drag();
}

void TreeArea::tvwGroups_MouseUp(int Button, int, int x, int y) {
  TreeModel& tree = tvwGroups->Nodes();
  TreeNode* node = tree.Get(state_.gDragNode);
  // The popup belongs to the pressed node, not to the node under the release.
  if (Button != kRightButton || !node) return;
  if (treePopup_) treePopup_->Form_Unload();  // each opening loads a new popup
  auto* popup = new frmTvwPopUp(*this);
  treePopup_ = popup;
  popup->Form_Load();
  // The commands that suit the pressed node's kind.
  popup->lblAddFile->setEnabled(IsGroup(node));
  popup->lblAddGroup->setEnabled(!IsFileEntry(node));
  popup->lblEditNode->setEnabled(IsFileEntry(node));
  popup->lblRenameNode->setEnabled(IsGroup(node));
  popup->lblDeleteNode->setEnabled(!IsRoot(node));
  tree.Select(node);
  tree.SetColors(node, platform::VbColorNumber("&H800000"), platform::VbColorNumber("&HFFFFFF"));
  const QPoint origin = window_->mapToGlobal(QPoint(0, 0));
  // x and y come in twips; the popup is moved to that point plus half its own size.
  popup->MoveOnScreen({origin.x() + platform::TwipsToPixels(x) + popup->width() / 2,
                       origin.y() + platform::TwipsToPixels(y) + popup->height() / 2});
  popup->show();
  popup->activateWindow();
  popup->setFocus();
}

void TreeArea::tvwGroups_DragOver(int x, int y) {
  TreeState& state = state_;
  TreeModel& tree = tvwGroups->Nodes();
  TreeNode* hit = tvwGroups->HitTest(x, y);
  state.gHitNode = RefOf(hit);
  // The highlight is touched only when the node under the cursor changes, while gHitNode follows
  // every move.
  if (hit != tree.Get(state.gTargetNode)) {
    state.gTargetNode = RefOf(hit);
    tree.SetDropHighlight(hit);
  }
}

void TreeArea::tvwGroups_OLEDragOver(int x, int y) { tvwGroups_DragOver(x, y); }

void TreeArea::tvwGroups_DragDrop() {
  TreeState& state = state_;
  TreeModel& tree = tvwGroups->Nodes();
  const grouptree::DropOutcome outcome = grouptree::DropNode(tree, tree.Get(state.gDragNode), tree.Get(state.gTargetNode),
                                                            tree.DropHighlight() != nullptr);
  tree.SetDropHighlight(nullptr);
  // A refused drop changes nothing; a drop that would nest too deep is reported and nothing is
  // saved.
  if (outcome == grouptree::DropOutcome::Refused) return;
  if (outcome == grouptree::DropOutcome::TooDeep) {
    ReportTooDeep();
    return;
  }
  GroupTreeCommonTail();
  tvwGroups_Click();
}

void TreeArea::tvwGroups_OLEDragDrop(const QMimeData& Data) {
  TreeState& state = state_;
  TreeModel& tree = tvwGroups->Nodes();
  TreeNode* target = tree.Get(state.gTargetNode);
  // Clears the drop highlight on every way out of this handler.
  struct ClearHighlight {
    TreeModel& tree;
    ~ClearHighlight() { tree.SetDropHighlight(nullptr); }
  } clear{tree};
  // A drop needs a highlighted target that is not the root.
  if (!tree.DropHighlight() || !target || IsRoot(target)) return;
  const TreeDrop drop = TreeDroppedPath(Data);
  // A drop with nothing usable is ignored; one outside the program's drives is refused with a
  // message.
  if (drop.kind == TreeDrop::Nothing) return;
  if (drop.kind == TreeDrop::OffDrive) {
    platform::MsgBox("The dropped file " + std::string("\"") + drop.path + "\" is not on any drive Tolvan knows." +
                         platform::LfCr() +
                         "Only files on Tolvan's drives can be added to a group.",
                     platform::vbExclamation, "File Not Added");
    return;
  }
  // A drop on a file entry goes into that entry's group.
  TreeNode* group = IsGroup(target) ? target : target->parent;
  if (!group) return;
  if (!grouptree::CanAddChild(group)) {
    ReportTooDeep();
    return;
  }
  // The path is left pending and the group is selected before the add form opens on this area.
  app_.launcher.gPrefillPath = drop.path;
  app_.launcher.gPrefillPending = true;
  tree.Select(group);
  FocusWindow();
  tree.SetDropHighlight(nullptr);
  frmAddFile form(*this);
  // The form runs modally here, so this handler returns only after it closes.
  form.ShowModal();
}

void TreeArea::tvwGroups_AfterLabelEdit(const QString& NewString) {
  TreeModel& tree = tvwGroups->Nodes();
  TreeNode* node = tree.Selected();
  if (!node) return;
  // The new label goes to the selected node, then the common tail saves it.
  tree.SetText(node, NewString.toStdString());
  GroupTreeCommonTail();
}

void TreeArea::tvwGroups_Click() {
  const TreeModel& tree = tvwGroups->Nodes();
  const TreeNode* node = tree.Selected();
  // A button is enabled only when the selected node has a sibling in that direction; with nothing
  // selected, both are off.
  btnNodeDown->setEnabled(node && tree.Next(node));
  btnNodeUp->setEnabled(node && tree.Previous(node));
}

void TreeArea::tvwGroups_DblClick() {
  TreeNode* node = tvwGroups->Nodes().Selected();
  // Only file entries play; a double click on the root or on a group does nothing.
  if (!node || IsRoot(node) || IsGroup(node)) return;
  const std::string path = node->tag;
  const std::string caption = node->text;
  const bool inTapDeck = node->parent && node->parent->text == "Tap Deck";
  // An entry of the Tap Deck group loops as its preset does.
  int looping = 0;
  if (inTapDeck) {
    const datafiles::Presets& presets = app_.io.presets;
    for (int n = 1; n <= datafiles::kPresetCount; ++n) {
      // The last matching preset decides: a path held by preset 3 with looping and by preset 7
      // without gives looping 0.
      if (presets.gPresetPaths[n - 1] == path) looping = PresetLoops(presets.gPresetLoop[n - 1]) ? n : 0;
    }
  }
  // The host plays the entry with the number of the preset to repeat, or 0.
  host_.PlayTreeEntry(path, caption, looping);
}

void TreeArea::btnNodeDown_Click() { MoveSelectedNode(true); }

void TreeArea::btnNodeUp_Click() { MoveSelectedNode(false); }

void TreeArea::MoveSelectedNode(bool down) {
  TreeState& state = state_;
  TreeModel& tree = tvwGroups->Nodes();
  TreeNode* node = tree.Selected();
  TreeNode* sibling = node ? (down ? tree.Next(node) : tree.Previous(node)) : nullptr;
  // At the first or last place, the move does nothing but return the focus to the tree.
  if (!sibling) {
    tvwGroups->setFocus();
    return;
  }
  state.gDragNode = RefOf(node);
  state.gSiblingNode = RefOf(sibling);
  TreeNode* moved = down ? grouptree::MoveNodeDown(tree, node) : grouptree::MoveNodeUp(tree, node);
  GroupTreeCommonTail();
  tvwGroups->setFocus();
  // The node the move returns is selected after the tail, and the buttons are set again for its
  // new place.
  if (moved) tree.Select(moved);
  tvwGroups_Click();
}
