/*
 * Helpers that look at the modal dialog in front, press its buttons, add Scenario steps that type
 * into boxes, and turn tree nodes and grid cells into screen points. Each dialog lookup goes
 * through QApplication::activeModalWidget, so only the dialog in front counts, and a hidden one is
 * treated as absent. Points are global coordinates ready for Click, with {-1, -1} when nothing
 * matches.
 */
#include "smoke/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "platform/core/treemodel.h"
#include "platform/qt/filedialogs_qt.h"
#include "platform/qt/grid.h"
#include "platform/qt/treeview.h"
#include "smoke/driver.h"

namespace smoke {

// The title must match exactly, while the text only has to contain `saying`.
QMessageBox* Box(const std::string& title, const std::string& saying) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible() || box->windowTitle().toStdString() != title) return nullptr;
  return box->text().toStdString().find(saying) != std::string::npos ? box : nullptr;
}

void Answer(const std::string& title, const std::string& button) {
  QMessageBox* box = Box(title);
  if (!box) return;
  for (QAbstractButton* b : box->buttons()) {
    // Stripping '&' drops the mnemonic marker, so a button shown as "&Yes" matches "Yes". With no
    // box or no matching button, nothing is pressed and no error is raised.
    if (b->text().remove('&').toStdString() == button) {
      Click(CentreOf(b));
      return;
    }
  }
}

platform::FileDialog* FileDialog() {
  auto* dialog = qobject_cast<platform::FileDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

void TypeIn(Scenario& s, const std::string& what, std::function<QWidget*()> box, const std::string& text,
            Scenario::Condition until) {
  // Typing waits until the box has focus, so the keys go to it rather than to whatever held the
  // keyboard before.
  s.Step("press into the box for " + what, [box] { Click(CentreOf(box())); }, [box] { return box()->hasFocus(); });
  if (!until) {
    // The default ends the step once a line edit holds the text; a box that is not a QLineEdit
    // passes at once.
    until = [box, text] {
      const auto* edit = qobject_cast<QLineEdit*>(box());
      return !edit || edit->text().toStdString() == text;
    };
  }
  s.Step("type " + what, [text] {
    Keys("ctrl+a BackSpace");
    Type(text);
  }, std::move(until));
}

void ChooseIn(Scenario& s, const std::string& what, std::function<std::string()> hostPath,
              Scenario::Condition until) {
  // The dialog is looked up again on each call, since it may not exist yet when the steps are laid
  // out.
  auto nameBox = []() -> QWidget* { return FileDialog() ? FileDialog()->findChild<QLineEdit*>("fileNameEdit") : nullptr; };
  s.Step("press into the file name box to " + what, [nameBox] { Click(CentreOf(nameBox())); },
         [nameBox] { return nameBox() && nameBox()->hasFocus(); });
  s.Step(what, [hostPath] {
    Keys("ctrl+a BackSpace");
    Type(hostPath());
    Keys("Return");
  }, std::move(until));
}

void CancelFileDialog() {
  platform::FileDialog* dialog = FileDialog();
  if (!dialog) return;
  // Without the button box or its Cancel button, nothing is pressed.
  if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox")) {
    if (QAbstractButton* cancel = buttons->button(QDialogButtonBox::Cancel)) Click(CentreOf(cancel));
  }
}

QPoint FileDialogEntryPoint(const QString& shown) {
  auto* list = FileDialog() ? FileDialog()->findChild<QListView*>("listView") : nullptr;
  const QModelIndexList found =
      list ? list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, shown, 1, Qt::MatchExactly)
           : QModelIndexList();
  // No list, or no entry whose text equals `shown` exactly, gives {-1, -1}.
  if (found.isEmpty()) return {-1, -1};
  list->scrollTo(found.front());
  // On the part of the entry in sight: a long name runs past the list's edge.
  return list->viewport()->mapToGlobal((list->visualRect(found.front()) & list->viewport()->rect()).center());
}

QStringList FileDialogEntries() {
  auto* list = FileDialog() ? FileDialog()->findChild<QListView*>("listView") : nullptr;
  QStringList shown;
  for (int row = 0; list && row < list->model()->rowCount(); ++row) {
    shown << list->model()->index(row, 0).data().toString();
  }
  return shown;
}

QString FileDialogLookIn() {
  auto* lookIn = FileDialog() ? FileDialog()->findChild<QLabel*>("lookIn") : nullptr;
  return lookIn ? lookIn->text() : QString();
}

QPoint TreeNodePoint(platform::TreeView& tree, const std::string& text) {
  for (const platform::TreeNode* node : tree.Nodes().Nodes()) {
    if (node->text != text) continue;
    QTreeWidgetItem* item = tree.ItemOf(node);
    // Only the first node with this text is tried; without an item for it, the search ends with
    // {-1, -1}.
    if (!item) break;
    tree.scrollToItem(item);
    const QRect row = tree.visualItemRect(item);
    // On the node's text, just after its picture.
    return tree.viewport()->mapToGlobal(QPoint(row.left() + std::min(30, row.width() / 2), row.center().y()));
  }
  return {-1, -1};
}

QPoint GridCellPoint(platform::FlexGrid& grid, int row, int col) {
  auto* view = grid.findChild<QTableView*>();
  if (!view) return {-1, -1};
  // Grid rows count the fixed rows but the view's model does not: with one fixed row, grid row 3
  // is model row 2.
  const QModelIndex index = view->model()->index(row - grid.FixedRows(), col);
  view->scrollTo(index);
  return view->viewport()->mapToGlobal(view->visualRect(index).center());
}

int GridRowOf(platform::FlexGrid& grid, const std::string& text) {
  // The result is a grid row (fixed rows counted), found by substring in row-major order, so the
  // topmost match wins.
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Cols(); ++c) {
      if (grid.TextMatrix(r, c).find(text) != std::string::npos) return r;
    }
  }
  return -1;
}

bool NoDialog() { return QApplication::activeModalWidget() == nullptr; }

}  // namespace smoke
