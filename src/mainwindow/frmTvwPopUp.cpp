/*
 * Runs the groups tree's popup menu, whose five label items act on the tree's selected node: three
 * open a modal tree dialog, one starts an in-place rename and one deletes the node. Most actions
 * end by handing the focus to the main window. The popup ends through Form_LostFocus: while a tree
 * dialog is showing it only hides, otherwise it resets the selected node's colours and unloads.
 */
#include "mainwindow/frmTvwPopUp.h"

#include <QPainter>

#include "mainwindow/frmAddFile.h"
#include "mainwindow/frmAddGroup.h"
#include "mainwindow/treearea.h"
#include "mainwindow/launcher_tree.h"
#include "platform/core/msgbox.h"
#include "platform/qt/resources.h"

using platform::Label;
using platform::TwipsToPixels;
using platform::VbColorNumber;

frmTvwPopUp::frmTvwPopUp(TreeArea& tree) : PopupWindow(tree.Window()), tree_(tree) {
  lblAddFile = AddItem(" Add File", 120);
  lblAddGroup = AddItem(" Add Group", 360);
  lblEditNode = AddItem(" Edit File", 720);
  lblRenameNode = AddItem(" Rename", 960);
  lblDeleteNode = AddItem(" Delete", 1320);
  FitToItems(1095, 1635);
  connect(lblAddFile, &Label::Click, this, &frmTvwPopUp::lblAddFile_Click);
  connect(lblAddGroup, &Label::Click, this, &frmTvwPopUp::lblAddGroup_Click);
  connect(lblEditNode, &Label::Click, this, &frmTvwPopUp::lblEditNode_Click);
  connect(lblRenameNode, &Label::Click, this, &frmTvwPopUp::lblRenameNode_Click);
  connect(lblDeleteNode, &Label::Click, this, &frmTvwPopUp::lblDeleteNode_Click);
}

// The background is loaded here rather than in the constructor; until then paintEvent draws
// nothing over the default background.
void frmTvwPopUp::Form_Load() { background_ = platform::LoadResPicture(122, platform::ResKind::Bitmap); }

void frmTvwPopUp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!background_.isNull()) p.drawPixmap(rect(), background_);
}

void frmTvwPopUp::lblAddFile_Click() {
  const Handler running(*this);
  frmAddFile form(tree_);
  form.ShowModal();
}

void frmTvwPopUp::lblAddGroup_Click() {
  const Handler running(*this);
  frmAddGroup form(tree_);
  form.ShowModal();
}

void frmTvwPopUp::lblEditNode_Click() {
  const Handler running(*this);
  frmEditFile form(tree_);
  form.ShowModal();
}

void frmTvwPopUp::lblRenameNode_Click() {
  const Handler running(*this);
  tree_.StartRename();
  // The focus is in the tree's editor now: the popup has lost it.
  LoseFocus();
}

void frmTvwPopUp::lblDeleteNode_Click() {
  const Handler running(*this);
  platform::TreeModel& tree = tree_.Nodes();
  platform::TreeNode* node = tree.Selected();
  // With no node selected there is nothing to delete: the focus goes back and the popup ends.
  if (!node) {
    FocusToLauncher();
    return;
  }
  // Only a group with children asks first; a leaf is removed at once. The second button (No) is
  // the default, so Enter keeps the group, and any answer but Yes cancels.
  if (!node->children.empty()) {
    const std::string q = "\"", br = platform::LfCr();
    const std::string text = "The selected group " + q + node->text + q + " is not empty. " + br +
                             "All items inside " + q + node->text + q + " will also be removed." + br + br +
                             "Do you wish to continue with the delete?";
    if (platform::MsgBox(text, platform::vbYesNo | platform::vbDefaultButton2 | platform::vbExclamation,
                         "Group Delete Selected") != platform::vbYes) {
      FocusToLauncher();
      return;
    }
  }
  tree.Remove(node);
  tree_.GroupTreeCommonTail();
  // The node selected after the removal is collapsed only when it is a leaf.
  if (platform::TreeNode* next = tree.Selected(); next && next->children.empty()) tree.SetExpanded(next, false);
  FocusToLauncher();
}

void frmTvwPopUp::FocusToLauncher() {
  tree_.FocusWindow();
  LoseFocus();
}

// A loss of focus after the unload does nothing, so the popup is unloaded once only.
void frmTvwPopUp::Form_LostFocus() {
  if (Unloaded()) return;
  // The dialog opened from an item has taken the focus; hiding instead of unloading keeps the
  // popup and its tree alive for that dialog.
  if (tree_.TreeDialogShowing()) {
    hide();
    return;
  }
  if (platform::TreeNode* node = tree_.Nodes().Selected()) {
    tree_.Nodes().SetColors(node, VbColorNumber("&HFFFFFF"), VbColorNumber("&H0"));
  }
  Form_Unload();
}
