/*
 * Dialogs that add a file entry under the selected group and edit the selected entry's caption and
 * path. FileEntryDialog lays out both forms (icon, title, caption box, and a path box with a
 * browse button) and handles browsing, while frmAddFile and frmEditFile wire their own OK and
 * Cancel. Both resolve the typed path with ResolveDosPath, refuse a caption a sibling already has,
 * and end a successful OK with GroupTreeCommonTail before accepting. LauncherState carries their
 * shared flags: gPrefillPending fills the add dialog after a drop, and gEditArmed lets the edit
 * boxes mark changes only once loading is over.
 */
#include "mainwindow/frmAddFile.h"

#include "datafiles/groups.h"
#include "datafiles/userdb.h"
#include "windows/shareddata.h"
#include "mainwindow/treearea.h"
#include "mainwindow/grouptree.h"
#include "mainwindow/launcher_tree.h"
#include "windows/skin.h"
#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/filedialogs.h"
#include "platform/core/msgbox.h"
#include "platform/qt/resources.h"

using platform::Q;
using platform::TreeModel;
using platform::TreeNode;

namespace {

constexpr std::uint32_t kBlack = 0;

// The caller puts the focus back on the caption box after this message.
void DuplicateCaption(const std::string& caption, const std::string& parent) {
  const std::string q = "\"", br = platform::LfCr();
  platform::MsgBox("There is already a file caption of " + q + caption + q + " under " + q + parent + q + "." + br +
                       br + "Please select a different caption or cancel Add File request.",
                   platform::vbOKOnly | platform::vbExclamation, "Duplicate Caption");
}

}  // namespace

FileEntryDialog::FileEntryDialog(TreeArea& tree, const char* caption, int heightTwips, const char* helpPage,
                                 int imageNumber, const char* title, const char* captionLabel, const char* pathLabel,
                                 int boxesTop)
    : TreeDialog(tree, caption, 4080, heightTwips, helpPage) {
  // Rows are placed from boxesTop: the caption label, its box 20 below, the path label 50 below
  // and the path box 70 below. The path box is 34 narrower, leaving room for the 28-wide browse
  // button and a 6-pixel gap. With boxesTop 68, the path box sits at 138 and the button at 137.
  const int w = width();
  image = AddImage(imageNumber, 12, 12);
  lblDialog = AddLabel(title, 72, 14, w - 84);
  // Each box under its label, full width: paths are long.
  lblCaptionLabel = AddLabel(captionLabel, 12, boxesTop, w - 24);
  captionBox = AddTextBox(12, boxesTop + 20, w - 24);
  lblPathLabel = AddLabel(pathLabel, 12, boxesTop + 50, w - 24);
  pathBox = AddTextBox(12, boxesTop + 70, w - 24 - 34);
  btnBrowse = new platform::Button(this);
  btnBrowse->setToolTip("Browse");
  btnBrowse->setGeometry(w - 12 - 28, boxesTop + 69, 28, 26);
  btnBrowse->setIcon(QIcon(platform::LoadResPicture(203, platform::ResKind::Icon)));
  btnHelp = AddHelpButton();
  // The OK/Cancel row goes below the path box's bottom edge.
  PlaceButtons(pathBox->geometry().bottom());
  connect(btnBrowse, &QPushButton::clicked, this, &FileEntryDialog::btnBrowse_Click);
}

// Keeps the same 12-pixel margins on resize: the boxes widen, and the browse button only moves
// sideways.
void FileEntryDialog::resizeEvent(QResizeEvent* e) {
  TreeDialog::resizeEvent(e);
  const int w = width();
  captionBox->resize(w - 24, captionBox->height());
  pathBox->resize(w - 24 - 34, pathBox->height());
  btnBrowse->move(w - 12 - 28, btnBrowse->y());
}

void FileEntryDialog::btnBrowse_Click() {
  platform::FileDialogRequest request;
  request.filter = tree_.Program().launcher.gOpenFilter;
  request.initDir = tree_.Program().io.prefs.gBrowsePath;
  request.flags = 4;  // no read-only check box
  try {
    pathBox->SetBytes(platform::FileDialogs().Show(request));
  } catch (const platform::VbError& error) {
    // Cancelling the file dialog leaves the path box as it was; any other error is shown.
    if (error.number() == platform::errCancel) return;
    platform::MsgBox(error.what(), platform::vbOKOnly, "");
  }
}

// ---- frmAddFile

frmAddFile::frmAddFile(TreeArea& tree)
    : FileEntryDialog(tree, "Add New File to Group", 2625, "rsaddfile.htm", 124, "Adding new file to:",
                      "New caption:", "New file/path:", 68) {
  // The add dialog keeps its first size; the edit dialog gets a size grip instead.
  setFixedSize(size());
  lblAddFileDialog = lblDialog;
  lblParentGroup = AddLabel("", 72, 36, width() - 84);
  QFont bold = lblParentGroup->font();
  bold.setBold(true);
  lblParentGroup->setFont(bold);
  txtNewFileCaption = captionBox;
  txtNewFilePath = pathBox;
  connect(btnOK, &QPushButton::clicked, this, &frmAddFile::btnOK_Click);
  connect(btnCancel, &QPushButton::clicked, this, &frmAddFile::btnCancel_Click);
}

void frmAddFile::Form_Load() {
  LoadCommon();
  const LauncherState& state = tree_.Program().launcher;
  const TreeNode* selected = tree_.Nodes().Selected();
  // The selected group's text is shown in quotes; with nothing selected, the quotes are empty.
  lblParentGroup->SetCaption(Q("\"" + (selected ? selected->text : std::string()) + "\""));
  // The boxes are cleared on every load, so an add without a prefill starts empty.
  txtNewFileCaption->clear();
  txtNewFilePath->clear();
  txtNewFilePath->setToolTip({});
  // After a drop the path is filled from gPrefillPath, and the caption is what GetUserDBCaption
  // gives for that path.
  if (state.gPrefillPending) {
    txtNewFileCaption->SetBytes(datafiles::GetUserDBCaption(tree_.Program().decl.files, state.gPrefillPath));
    txtNewFilePath->SetBytes(state.gPrefillPath);
    txtNewFilePath->setToolTip(Q(state.gPrefillPath));
  }
}

void frmAddFile::btnOK_Click() {
  TreeModel& tree = tree_.Nodes();
  TreeNode* parent = tree.Selected();
  // With nothing selected, the click does nothing and the dialog stays open.
  if (!parent) return;
  const std::string caption = txtNewFileCaption->Bytes();
  // A typed path climbs no higher than its drive's root.
  const std::string path = platform::ResolveDosPath(txtNewFilePath->Bytes());
  // The duplicate check comes before the depth check, and neither changes the tree. A null from
  // AddFileNode likewise leaves the dialog open.
  if (grouptree::ChildWithText(parent, caption)) {
    DuplicateCaption(caption, parent->text);
    txtNewFileCaption->setFocus();
    return;
  }
  if (!grouptree::CanAddChild(parent)) {
    ReportTooDeep();
    return;
  }
  TreeNode* node = grouptree::AddFileNode(tree, parent, caption, path);
  if (!node) return;
  tree_.SetCurrentNode(node->id);
  // The parent's colours are reset to the white and black given here before the new node is
  // selected.
  tree.SetColors(parent, platform::VbColorNumber("&HFFFFFF"), platform::VbColorNumber("&H0"));
  tree.Select(node);
  tree_.GroupTreeCommonTail();
  // The selection is read again after GroupTreeCommonTail and may be null.
  if (TreeNode* selected = tree.Selected()) tree.SetExpanded(selected, true);
  accept();
}

void frmAddFile::Form_Unload() {
  LauncherState& state = tree_.Program().launcher;
  // After a drop no popup waits for the focus.
  Unload(!state.gPrefillPending);
  state.gPrefillPending = false;
}

// ---- frmEditFile

frmEditFile::frmEditFile(TreeArea& tree)
    : FileEntryDialog(tree, "Edit Launch File Entry", 2565, "rseditfile.htm", 125, "Edit launch file details",
                      "Caption:", "File/path:", 68) {
  setSizeGripEnabled(true);
  txtCaption = captionBox;
  txtFilePath = pathBox;
  connect(txtCaption, &platform::TextBox::Change, this, &frmEditFile::txtCaption_Change);
  connect(txtFilePath, &platform::TextBox::Change, this, &frmEditFile::txtFilePath_Change);
  connect(btnOK, &QPushButton::clicked, this, &frmEditFile::btnOK_Click);
  connect(btnCancel, &QPushButton::clicked, this, &frmEditFile::btnCancel_Click);
}

void frmEditFile::Form_Load() {
  LauncherState& state = tree_.Program().launcher;
  // Disarmed while the boxes are filled, so the Change signals raised by SetBytes do not mark
  // them; armed again at the end.
  state.gEditArmed = false;
  LoadCommon();
  const TreeNode* selected = tree_.Nodes().Selected();
  txtCaption->SetForeColor(kBlack);
  txtFilePath->SetForeColor(kBlack);
  txtCaption->SetBytes(selected ? selected->text : std::string());
  txtFilePath->SetBytes(selected ? selected->tag : std::string());
  txtFilePath->setToolTip(Q(selected ? selected->tag : std::string()));
  state.gEditArmed = true;
}

void frmEditFile::txtCaption_Change() {
  if (!tree_.Program().launcher.gEditArmed) return;
  const TreeNode* selected = tree_.Nodes().Selected();
  // A box turns kChanged once it differs from the node. Nothing here turns it back, so it stays
  // marked until the next load.
  if (!selected || txtCaption->Bytes() != selected->text) txtCaption->SetForeColor(skin::kChanged);
}

void frmEditFile::txtFilePath_Change() {
  if (!tree_.Program().launcher.gEditArmed) return;
  const TreeNode* selected = tree_.Nodes().Selected();
  if (!selected || txtFilePath->Bytes() != selected->tag) txtFilePath->SetForeColor(skin::kChanged);
}

void frmEditFile::btnOK_Click() {
  TreeModel& tree = tree_.Nodes();
  TreeNode* entry = tree.Selected();
  if (!entry) return;
  const std::string caption = txtCaption->Bytes();
  const std::string path = platform::ResolveDosPath(txtFilePath->Bytes());
  // A caption another entry of the group carries is refused as the add dialog does; the
  // entry does not count against itself.
  if (entry->parent) {
    for (TreeNode* sibling : entry->parent->children) {
      if (sibling != entry && sibling->text == caption) {
        DuplicateCaption(caption, entry->parent->text);
        txtCaption->setFocus();
        return;
      }
    }
  }
  // The tag holds the path, and the image is chosen anew from it, since a new path may call for a
  // different image.
  entry->tag = path;
  tree.SetImage(entry, datafiles::FileImageKey(path));
  tree.SetText(entry, caption);
  tree.SetColors(entry, platform::VbColorNumber("&HFFFFFF"), platform::VbColorNumber("&H0"));
  tree_.GroupTreeCommonTail();
  accept();
}

void frmEditFile::btnCancel_Click() {
  // If either box is marked kChanged, the user is asked first. No is the default button, and any
  // answer but Yes keeps the dialog open.
  if (txtCaption->ForeColor() == skin::kChanged || txtFilePath->ForeColor() == skin::kChanged) {
    const int answer =
        platform::MsgBox(std::string("Changes to this launch file have been made but not saved.") +
                             std::string(platform::vbCrLf) + "Do you wish to exit without saving the changes?",
                         platform::vbYesNo | platform::vbDefaultButton2 | platform::vbExclamation, "Changes Not Saved");
    if (answer != platform::vbYes) return;
  }
  // done() is called directly rather than reject(), which would lead back here.
  done(QDialog::Rejected);
}

// Escape and the window's close button go through reject(), so they get the same unsaved-changes
// prompt.
void frmEditFile::reject() { btnCancel_Click(); }

void frmEditFile::Form_Unload() {
  // Disarmed so that Change signals raised during teardown mark nothing.
  tree_.Program().launcher.gEditArmed = false;
  Unload(true);
}
