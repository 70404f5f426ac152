// The groups tree as a user works it: a node dragged onto a collapsed group and moved there,
// every item of its popup on each kind of node, Escape and a function key with the popup open,
// each tree dialog's OK and Cancel, double clicks on entries whose files are there and gone, a
// change while the data folder is away, and Exit.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "mainwindow/frmAddFile.h"
#include "mainwindow/frmAddGroup.h"
#include "main/startup.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmTvwPopUp.h"
#include "smoke/scenarios.h"
#include "smoke/screen.h"
#include "support/tree_access.h"
#include "support/player_access.h"
#include "support/launcher_access.h"

namespace smoke {
namespace {

frmLauncher& Launcher() { return *MainWindowOrNull(); }
platform::TreeView& Groups() { return *TreeTestAccess::Groups(TreeOf(Launcher())); }
const platform::TreeNode* NodeNamed(const std::string& text) {
  for (const platform::TreeNode* node : Groups().Nodes().Nodes()) {
    if (node->text == text) return node;
  }
  return nullptr;
}
std::vector<std::string> ChildrenOf(const std::string& text) {
  std::vector<std::string> texts;
  if (const platform::TreeNode* node = NodeNamed(text)) {
    for (const platform::TreeNode* child : node->children) texts.push_back(child->text);
  }
  return texts;
}
// The colour the screen shows in a node's row, at the tree's right edge, away from its text.
std::uint32_t RowOnScreen(const std::string& text) {
  platform::TreeView& tree = Groups();
  const QTreeWidgetItem* item = tree.ItemOf(NodeNamed(text));
  if (!item) return 0xFFFFFFFF;
  const QRect row = tree.visualItemRect(item);
  return ScreenColour(tree.viewport()->mapToGlobal(QPoint(tree.viewport()->width() - 4, row.center().y())));
}
// The colour the screen shows in a node's row at the tree's left edge, in the branch area.
std::uint32_t RowLeftEdgeOnScreen(const std::string& text) {
  platform::TreeView& tree = Groups();
  const QTreeWidgetItem* item = tree.ItemOf(NodeNamed(text));
  if (!item) return 0xFFFFFFFF;
  const QRect row = tree.visualItemRect(item);
  return ScreenColour(tree.viewport()->mapToGlobal(QPoint(2, row.center().y())));
}
// Whether the screen's colour (&HBBGGRR) is the tree's colour of that role; the style shades
// its selection a little.
bool Shows(std::uint32_t screen, QPalette::ColorRole role) {
  const QColor c = Groups().palette().color(QPalette::Active, role);
  const int want[] = {c.red(), c.green(), c.blue()};
  for (int i = 0; i < 3; ++i) {
    if (std::abs(static_cast<int>(screen >> (8 * i) & 0xFF) - want[i]) > 4) return false;
  }
  return true;
}
// The node is the one the tree and its move buttons act on, and the row the tree shows
// highlighted, on the screen, with no other row lit.
bool HighlightedOnScreen(const std::string& text, const std::vector<std::string>& others) {
  const platform::TreeNode* node = NodeNamed(text);
  if (!node || Groups().Nodes().Selected() != node || Groups().currentItem() != Groups().ItemOf(node)) return false;
  if (!Shows(RowOnScreen(text), QPalette::Highlight)) return false;
  for (const std::string& other : others) {
    if (!Shows(RowOnScreen(other), QPalette::Base)) return false;
  }
  return true;
}
frmTvwPopUp* Popup() { return MainWindowOrNull() ? TreeTestAccess::Popup(TreeOf(*MainWindowOrNull())) : nullptr; }
bool PopupShown() { return Popup() && !Popup()->unloaded() && Popup()->isVisible(); }
bool PopupGone() { return !Popup() || Popup()->unloaded(); }
// No node is left in the popup's navy highlight.
bool NoNodeHighlighted() {
  for (const platform::TreeNode* node : TreeTestAccess::Groups(TreeOf(Launcher()))->Nodes().Nodes()) {
    if (node->backColor != 0xFFFFFF) return false;
  }
  return true;
}
bool Settled() { return NoDialog() && PopupGone() && NoNodeHighlighted(); }
// The open popup has the keyboard, as a menu of the desktop has once open.
bool PopupHasKeyboard() { return PopupShown() && QApplication::activeWindow() == Popup(); }
// The main window has the keyboard, in its tree.
bool TreeHasKeyboard() { return QApplication::activeWindow() == &Launcher() && Groups().hasFocus(); }
std::string Status() { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().toStdString(); }
// The texts of the tree's nodes, in the order they were added.
std::vector<std::string> TreeTexts() {
  std::vector<std::string> texts;
  for (const platform::TreeNode* node : TreeTestAccess::Groups(TreeOf(Launcher()))->Nodes().Nodes()) {
    texts.push_back(node->text);
  }
  return texts;
}

void RightClickNode(Scenario& s, const std::string& text) {
  s.Step("right-click \"" + text + "\"", [text] { Click(TreeNodePoint(*TreeTestAccess::Groups(TreeOf(Launcher())), text), 3); },
         PopupShown);
}

void ClickItem(Scenario& s, const std::string& caption, platform::Label* frmTvwPopUp::*item,
               Scenario::Condition until) {
  s.Step("click the popup's" + caption, [item] { Click(CentreOf(Popup()->*item)); }, std::move(until));
}

template <typename T>
bool Showing() {
  return Dialog<T>() && Dialog<T>()->isVisible();
}

// A drag of one node onto another with the left button, moved in steps as a hand moves.
void DragNode(Scenario& s, const std::string& dragged, const std::string& target, Scenario::Condition until) {
  auto from = std::make_shared<QPoint>();
  s.Step("press on \"" + dragged + "\"", [dragged, from] { Press(*from = TreeNodePoint(Groups(), dragged)); });
  s.Pause(150);
  for (int i = 1; i <= 4; ++i) {
    s.Step("drag towards \"" + target + "\" " + std::to_string(i) + "/4", [target, from, i] {
      const QPoint to = TreeNodePoint(Groups(), target);
      MoveTo(*from + (to - *from) * i / 4);
    });
    s.Pause(80);
  }
  s.Step("drop on \"" + target + "\"", [] { Release(); }, std::move(until));
}

}  // namespace

void TreeScenario(Scenario& s, Machine& m) {
  m.SetPreset(1, "Tone", "C:\\Music\\tone.wav");
  const std::string groupsAtStart = m.GroupsDat();
  s.WaitFor("the main window", [] { return MainWindowOrNull() && MainWindowOrNull()->isVisible() && NoDialog(); });
  s.Pause(300);

  // A group dropped on a collapsed group: that group opens, the dropped node is the one
  // highlighted, and Move Up takes it; dragged back, the tree is as it was.
  s.Check("Rock is collapsed", [] { return !NodeNamed("Rock")->expanded; });
  DragNode(s, "Empty", "Rock", [] { return ChildrenOf("Rock") == std::vector<std::string>{"Song", "Gone", "Empty"}; });
  s.WaitFor("Rock open, Empty highlighted, Up alone enabled", [] {
    return NodeNamed("Rock")->expanded && HighlightedOnScreen("Empty", {"Rock", "Song", "Gone"}) &&
           TreeTestAccess::NodeUp(TreeOf(Launcher())).isEnabled() &&
           !TreeTestAccess::NodeDown(TreeOf(Launcher())).isEnabled();
  });
  s.Step("Move Up", [] { Click(CentreOf(&TreeTestAccess::NodeUp(TreeOf(Launcher())))); },
         [] { return ChildrenOf("Rock") == std::vector<std::string>{"Song", "Empty", "Gone"}; });
  s.WaitFor("Empty is still the highlighted node", [] { return HighlightedOnScreen("Empty", {"Song", "Gone"}); });
  DragNode(s, "Empty", "Groups", [] { return ChildrenOf("Groups") == std::vector<std::string>{"Rock", "Empty"}; });
  s.WaitFor("Empty highlighted under the root", [] { return HighlightedOnScreen("Empty", {"Rock", "Gone"}); });
  s.Check("groups.dat as at the start", [&m, groupsAtStart] { return m.GroupsDat() == groupsAtStart; });

  // The root: only Add Group is offered; a press on a disabled item does nothing.
  RightClickNode(s, "Groups");
  s.Check("the root shows navy on the screen while its popup is open",
          [] { return RowOnScreen("Groups") == platform::VbColorNumber("&H800000"); });
  s.Check("on the root only Add Group and nothing else is enabled", [] {
    const frmTvwPopUp* p = Popup();
    return p->lblAddGroup->isEnabled() && !p->lblAddFile->isEnabled() && !p->lblEditNode->isEnabled() &&
           !p->lblRenameNode->isEnabled() && !p->lblDeleteNode->isEnabled();
  });
  ClickItem(s, " Delete (disabled)", &frmTvwPopUp::lblDeleteNode, {});
  s.Pause(300);
  s.Check("the popup is still up", PopupShown);
  s.Step("click the main window's background", [] { Click(Launcher().mapToGlobal(QPoint(8, 200))); }, Settled);
  s.WaitFor("the root no longer navy on the screen",
            [] { return RowOnScreen("Groups") != platform::VbColorNumber("&H800000"); });
  s.Check("groups.dat untouched", [&m, groupsAtStart] { return m.GroupsDat() == groupsAtStart; });

  // At the keyboard the popup is a menu of the desktop: Escape ends it as a click elsewhere
  // does, the tree having the keyboard again; F1 ends it and plays preset 1, as in the window.
  RightClickNode(s, "Rock");
  s.WaitFor("the popup has the keyboard", PopupHasKeyboard);
  s.Step("press Escape", [] { Keys("Escape"); }, [] { return Settled() && TreeHasKeyboard(); });
  s.Check("Rock is still the selected node", [] { return Groups().Nodes().Selected() == NodeNamed("Rock"); });
  s.Check("nothing plays", [] { return Status().empty(); });
  s.Check("groups.dat untouched", [&m, groupsAtStart] { return m.GroupsDat() == groupsAtStart; });
  RightClickNode(s, "Rock");
  s.WaitFor("the popup has the keyboard", PopupHasKeyboard);
  s.Step("press F1 (preset 1, tone.wav)", [] { Keys("F1"); }, [] { return Settled() && Status() == "Playing"; });
  s.WaitFor("the main window has the keyboard", [] { return QApplication::activeWindow() == &Launcher(); });
  s.WaitFor("the tone ends, the player area resets", [] { return NoDialog() && Status().empty(); });
  s.Check("groups.dat untouched", [&m, groupsAtStart] { return m.GroupsDat() == groupsAtStart; });

  // Add Group under the root: Cancel, then OK.
  RightClickNode(s, "Groups");
  ClickItem(s, " Add Group", &frmTvwPopUp::lblAddGroup, Showing<frmAddGroup>);
  s.Step("Cancel", [] { Click(CentreOf(Dialog<frmAddGroup>()->btnCancel)); }, Settled);
  s.Check("groups.dat untouched", [&m, groupsAtStart] { return m.GroupsDat() == groupsAtStart; });
  RightClickNode(s, "Groups");
  ClickItem(s, " Add Group", &frmTvwPopUp::lblAddGroup, Showing<frmAddGroup>);
  s.Step("type the name \"Jazz\" (the dialog opens with the focus in its box)", [] { Type("Jazz"); },
         [] { return Dialog<frmAddGroup>()->txtNewGroup->text() == "Jazz"; });
  s.Step("OK", [] { Click(CentreOf(Dialog<frmAddGroup>()->btnOK)); }, Settled);
  s.Check("groups.dat holds Groups/Jazz", [&m] { return m.HasNode("Groups/Jazz"); });

  // A group with entries: Add File (Cancel, then OK through the file dialog), Add Group,
  // Rename, Delete answered No.
  RightClickNode(s, "Rock");
  s.Check("on a group all but Edit File are enabled", [] {
    const frmTvwPopUp* p = Popup();
    return p->lblAddGroup->isEnabled() && p->lblAddFile->isEnabled() && !p->lblEditNode->isEnabled() &&
           p->lblRenameNode->isEnabled() && p->lblDeleteNode->isEnabled();
  });
  // The item under the pointer is lit navy on white, on the screen; a disabled one is not.
  s.Step("point at Add Group", [] { MoveTo(CentreOf(Popup()->lblAddGroup)); },
         [] { return BackOnScreen(Popup()->lblAddGroup) == 0x800000; });
  s.Step("point at Edit File (disabled)", [] { MoveTo(CentreOf(Popup()->lblEditNode)); },
         [] { return BackOnScreen(Popup()->lblAddGroup) != 0x800000; });
  s.Check("no item is lit", [] { return BackOnScreen(Popup()->lblEditNode) != 0x800000; });
  ClickItem(s, " Add File", &frmTvwPopUp::lblAddFile, Showing<frmAddFile>);
  s.Step("Cancel", [] { Click(CentreOf(Dialog<frmAddFile>()->btnCancel)); }, Settled);
  RightClickNode(s, "Rock");
  ClickItem(s, " Add File", &frmTvwPopUp::lblAddFile, Showing<frmAddFile>);
  TypeIn(s, "the caption \"Long\"", [] { return Dialog<frmAddFile>()->txtNewFileCaption; }, "Long");
  s.Step("browse", [] { Click(CentreOf(Dialog<frmAddFile>()->btnBrowse)); }, [] { return FileDialog() != nullptr; });
  s.Step("cancel the file dialog", CancelFileDialog, Showing<frmAddFile>);
  s.Step("browse again", [] { Click(CentreOf(Dialog<frmAddFile>()->btnBrowse)); },
         [] { return FileDialog() != nullptr; });
  ChooseIn(s, "choose long.wav", [&m] { return m.Host("C:\\Music\\long.wav"); },
         [] { return Showing<frmAddFile>() && Dialog<frmAddFile>()->txtNewFilePath->text() == "C:\\Music\\long.wav"; });
  s.Step("OK", [] { Click(CentreOf(Dialog<frmAddFile>()->btnOK)); }, Settled);
  s.Check("groups.dat holds Rock/Long", [&m] { return m.HasNode("Rock/Long"); });

  RightClickNode(s, "Rock");
  ClickItem(s, " Add Group", &frmTvwPopUp::lblAddGroup, Showing<frmAddGroup>);
  TypeIn(s, "the name \"Live\"", [] { return Dialog<frmAddGroup>()->txtNewGroup; }, "Live");
  s.Step("OK", [] { Click(CentreOf(Dialog<frmAddGroup>()->btnOK)); }, Settled);
  s.Check("groups.dat holds Rock/Live", [&m] { return m.HasNode("Rock/Live"); });

  RightClickNode(s, "Rock");
  ClickItem(s, " Delete", &frmTvwPopUp::lblDeleteNode, [] { return Box("Group Delete Selected") != nullptr; });
  s.Step("answer No", [] { Answer("Group Delete Selected", "No"); }, Settled);
  s.Check("Rock and its entries are still there",
          [&m] { return m.HasNode("Groups/Rock") && m.HasNode("Rock/Song") && m.HasNode("Rock/Live"); });

  RightClickNode(s, "Rock");
  ClickItem(s, " Rename", &frmTvwPopUp::lblRenameNode, PopupGone);
  s.Step("type \"Pop\" and Return", [] { Keys("ctrl+a"); Type("Pop"); Keys("Return"); },
         [&m] { return m.HasNode("Groups/Pop"); });
  s.Check("Rock is renamed Pop with its entries", [&m] { return !m.HasNode("Groups/Rock") && m.HasNode("Pop/Song"); });
  s.WaitFor("no highlight left", Settled);
  s.Pause(300);
  s.Check("no navy strip at the row's left edge", [] { return RowLeftEdgeOnScreen("Pop") != 0x800000; });

  // A file entry: Edit File (Cancel after a change, then OK), and the entries' double clicks.
  RightClickNode(s, "Song");
  s.Check("on a file entry only Edit File and Delete are enabled", [] {
    const frmTvwPopUp* p = Popup();
    return !p->lblAddGroup->isEnabled() && !p->lblAddFile->isEnabled() && p->lblEditNode->isEnabled() &&
           !p->lblRenameNode->isEnabled() && p->lblDeleteNode->isEnabled();
  });
  ClickItem(s, " Edit File", &frmTvwPopUp::lblEditNode, Showing<frmEditFile>);
  TypeIn(s, "the caption \"Tune\"", [] { return Dialog<frmEditFile>()->txtCaption; }, "Tune");
  s.Step("Cancel", [] { Click(CentreOf(Dialog<frmEditFile>()->btnCancel)); },
         [] { return Box("Changes Not Saved") != nullptr; });
  s.Step("answer Yes", [] { Answer("Changes Not Saved", "Yes"); }, Settled);
  s.Check("Song is unchanged", [&m] { return m.HasNode("Pop/Song") && !m.HasNode("Pop/Tune"); });
  RightClickNode(s, "Song");
  ClickItem(s, " Edit File", &frmTvwPopUp::lblEditNode, Showing<frmEditFile>);
  TypeIn(s, "the caption \"Tune\"", [] { return Dialog<frmEditFile>()->txtCaption; }, "Tune");
  s.Step("OK", [] { Click(CentreOf(Dialog<frmEditFile>()->btnOK)); }, Settled);
  s.Check("Song is now Tune", [&m] { return m.HasNode("Pop/Tune") && !m.HasNode("Pop/Song"); });

  s.Step("double-click Gone (its file is missing)", [] { DoubleClick(TreeNodePoint(*TreeTestAccess::Groups(TreeOf(Launcher())), "Gone")); },
         [] { return Box("Error Playing File") != nullptr; });
  s.Step("OK", [] { Answer("Error Playing File", "OK"); }, NoDialog);
  s.WaitFor("the player area resets", [] { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().isEmpty(); });
  s.Step("double-click Tune", [] { DoubleClick(TreeNodePoint(*TreeTestAccess::Groups(TreeOf(Launcher())), "Tune")); },
         [] { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption() == "Playing"; });
  s.Step("Stop", [] { Click(CentreOf(PlayerUi(PlayerOf(Launcher())).btnStop)); },
         [] { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption() == "Stopped"; });
  s.WaitFor("the player area resets", [] { return PlayerUi(PlayerOf(Launcher())).lblPlayStatus->Caption().isEmpty(); });

  // Deletes without a question: a file entry and an empty group; then a group with entries.
  RightClickNode(s, "Gone");
  ClickItem(s, " Delete", &frmTvwPopUp::lblDeleteNode, [&m] { return !m.HasNode("Pop/Gone"); });
  s.WaitFor("no question, nothing left over", Settled);
  // The empty group: Add File and Add Group cancelled, Rename, then Delete without a question.
  RightClickNode(s, "Empty");
  ClickItem(s, " Add File", &frmTvwPopUp::lblAddFile, Showing<frmAddFile>);
  s.Step("Cancel", [] { Click(CentreOf(Dialog<frmAddFile>()->btnCancel)); }, Settled);
  RightClickNode(s, "Empty");
  ClickItem(s, " Add Group", &frmTvwPopUp::lblAddGroup, Showing<frmAddGroup>);
  s.Step("Cancel", [] { Click(CentreOf(Dialog<frmAddGroup>()->btnCancel)); }, Settled);
  RightClickNode(s, "Empty");
  ClickItem(s, " Rename", &frmTvwPopUp::lblRenameNode, PopupGone);
  s.Step("type \"Bare\" and Return", [] { Keys("ctrl+a"); Type("Bare"); Keys("Return"); },
         [&m] { return m.HasNode("Groups/Bare"); });
  s.WaitFor("no highlight left", Settled);
  s.Pause(300);
  s.Check("no navy strip at the row's left edge", [] { return RowLeftEdgeOnScreen("Bare") != 0x800000; });
  RightClickNode(s, "Bare");
  ClickItem(s, " Delete", &frmTvwPopUp::lblDeleteNode, [&m] { return !m.HasNode("Groups/Bare"); });
  s.WaitFor("no question, nothing left over", Settled);
  RightClickNode(s, "Pop");
  ClickItem(s, " Delete", &frmTvwPopUp::lblDeleteNode, [] { return Box("Group Delete Selected") != nullptr; });
  s.Step("answer Yes", [] { Answer("Group Delete Selected", "Yes"); }, [&m] { return !m.HasNode("Groups/Pop"); });
  s.WaitFor("nothing left over", Settled);
  s.Check("only the root and Jazz remain",
          [&m] { return m.Outline() == std::vector<std::string>{"/Groups", "Groups/Jazz"}; });

  // The data folder goes away (a removed disk) and comes back: the group added meanwhile is told
  // as not saved and the tree keeps its groups; the next group is stored with them.
  auto addGroup = [&s](const std::string& name, Scenario::Condition until) {
    RightClickNode(s, "Groups");
    ClickItem(s, " Add Group", &frmTvwPopUp::lblAddGroup, Showing<frmAddGroup>);
    TypeIn(s, "the name \"" + name + "\"", [] { return Dialog<frmAddGroup>()->txtNewGroup; }, name);
    s.Step("OK", [] { Click(CentreOf(Dialog<frmAddGroup>()->btnOK)); }, std::move(until));
  };
  s.Step("move the data folder away", [&m] {
    std::rename(m.Host("C:\\app\\data").c_str(), m.Host("C:\\app\\data.away").c_str());
  }, [&m] { return !m.Exists("C:\\app\\data"); });
  addGroup("GA", [] { return Box("Data File Not Saved", "Path not found") != nullptr; });
  s.Step("OK", [] { Answer("Data File Not Saved", "OK"); },
         [] { return Settled() && TreeTexts() == std::vector<std::string>{"Groups", "Jazz"}; });
  s.Step("move the data folder back", [&m] {
    std::rename(m.Host("C:\\app\\data.away").c_str(), m.Host("C:\\app\\data").c_str());
  }, [&m] { return m.Exists("C:\\app\\data\\groups.dat"); });
  addGroup("GB", Settled);
  s.Check("groups.dat holds Jazz and GB",
          [&m] { return m.Outline() == std::vector<std::string>{"/Groups", "Groups/Jazz", "Groups/GB"}; });

  s.Check("userdb.dat untouched", [&m] { return m.UserDbDat() == m.userDbAtStart; });
  s.Exit("Exit", [] { Click(CentreOf(LauncherUi(Launcher()).btnExit)); });
}

}  // namespace smoke
