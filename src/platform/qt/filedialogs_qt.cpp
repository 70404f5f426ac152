#include "platform/qt/filedialogs_qt.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "platform/qt/controls.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/modal.h"
#include "platform/qt/popupwindow.h"
#include "platform/qt/screenfit.h"

namespace platform {

QString QtFilterFromPlatform(std::string_view filter) {
  QStringList parts = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QStringList patterns;
    for (QString p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      p = p.trimmed();
      if (p.isEmpty()) continue;
      patterns << p;
      if (p.toUpper() != p) patterns << p.toUpper();
    }
    if (desc.isEmpty() && patterns.isEmpty()) continue;
    out << QString("%1 (%2)").arg(desc, patterns.join(' '));
  }
  return out.join(";;");
}

namespace {

constexpr int kOverwritePrompt = 2;  // the flag that asks before a save replaces a file

bool IsFolder(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0;
}

// `typed` (a name, or a path, absolute or from `folder`) as one absolute path without "." or
// ".." in it. Bytes throughout: the folder's own need not be UTF-8.
std::string Resolve(const std::string& folder, const std::string& typed) {
  std::vector<std::string> parts;
  auto add = [&parts](const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
  };
  if (typed.empty() || typed[0] != '/') add(folder);
  add(typed);
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string WorkingFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "/";
}

// Each filter's patterns: what its "desc (patterns)" holds between its last parentheses.
std::vector<QStringList> PatternsOf(const QStringList& filters) {
  std::vector<QStringList> out;
  for (const QString& filter : filters) {
    const qsizetype open = filter.lastIndexOf('(');
    const qsizetype close = filter.lastIndexOf(')');
    out.push_back(open >= 0 && close > open ? filter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts)
                                            : QStringList{"*"});
  }
  return out;
}

}  // namespace

FileDialog::FileDialog(QWidget* parent, const FileDialogRequest& request)
    : QDialog(parent), save_(request.save), askOverwrite_(request.save && (request.flags & kOverwritePrompt)) {
  setObjectName("fileDialog");
  setWindowTitle(!request.title.empty() ? Q(request.title) : save_ ? QString("Save As") : QString("Open"));
  setSizeGripEnabled(true);
  const QStringList filters = QtFilterFromPlatform(request.filter).split(";;", Qt::SkipEmptyParts);
  patterns_ = PatternsOf(filters);

  lookIn_ = new QLabel(this);
  lookIn_->setObjectName("lookIn");
  lookIn_->setTextFormat(Qt::PlainText);
  lookIn_->setFrameShape(QFrame::StyledPanel);
  lookIn_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* up = new QToolButton(this);
  up->setObjectName("toParentButton");
  up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up->setToolTip("Parent Directory");
  list_ = new QListWidget(this);
  list_->setObjectName("listView");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName("fileNameEdit");
  typeCombo_ = new QComboBox(this);
  typeCombo_->setObjectName("fileTypeCombo");
  typeCombo_->addItems(filters);
  // A filter lists every pattern of its types: as wide as its text, the dialog would pass the
  // screen and take its buttons with it. The list it opens shows each filter whole.
  typeCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  typeCombo_->setMinimumContentsLength(24);
  buttons_ = new QDialogButtonBox(Qt::Vertical, this);
  buttons_->setObjectName("buttonBox");
  QPushButton* ok = buttons_->addButton(save_ ? QDialogButtonBox::Save : QDialogButtonBox::Open);
  buttons_->addButton(QDialogButtonBox::Cancel);
  ok->setDefault(true);

  auto* grid = new QGridLayout(this);
  auto* lookInRow = new QHBoxLayout;
  lookInRow->addWidget(lookIn_, 1);
  lookInRow->addWidget(up);
  grid->addWidget(new QLabel("Look in:", this), 0, 0);
  grid->addLayout(lookInRow, 0, 1, 1, 2);
  grid->addWidget(list_, 1, 0, 1, 3);
  auto* nameLabel = new QLabel("File &name:", this);
  nameLabel->setBuddy(nameEdit_);
  grid->addWidget(nameLabel, 2, 0);
  grid->addWidget(nameEdit_, 2, 1);
  auto* typeLabel = new QLabel("Files of type:", this);
  typeLabel->setBuddy(typeCombo_);
  grid->addWidget(typeLabel, 3, 0);
  grid->addWidget(typeCombo_, 3, 1);
  grid->addWidget(buttons_, 2, 2, 2, 1);
  resize(560, 380);

  connect(up, &QToolButton::clicked, this, [this] { Enter(FolderOf(folder_)); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    // A file picked in the list is the name to choose; a folder is entered, not chosen.
    const Entry* entry = CurrentEntry();
    if (entry && !entry->folder && list_->currentItem()->isSelected()) nameEdit_->setText(list_->currentItem()->text());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const Entry& entry = entries_[static_cast<std::size_t>(list_->row(item))];
    if (entry.folder) {
      Enter(Resolve(folder_, entry.name));
    } else {
      Choose(Resolve(folder_, entry.name));
    }
  });
  connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
  connect(buttons_, &QDialogButtonBox::accepted, this, &FileDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &FileDialog::reject);

  if (request.filterIndex >= 1 && request.filterIndex <= typeCombo_->count()) {
    typeCombo_->setCurrentIndex(request.filterIndex - 1);
  }
  std::string folder = request.initDir.empty() ? std::string() : HostPathOf(request.initDir);
  std::string proposed = request.fileName;
  if (proposed.size() > 1 && proposed[1] == ':') proposed = HostPathOf(proposed);
  if (!proposed.empty() && proposed[0] == '/') {
    folder = FolderOf(proposed);
    proposed = proposed.substr(proposed.rfind('/') + 1);
  }
  Enter(!folder.empty() && IsFolder(folder) ? Resolve(folder, "") : WorkingFolder());
  nameEdit_->setText(Q(proposed));
  nameEdit_->setFocus();
}

void FileDialog::Enter(const std::string& folder) {
  folder_ = folder;
  lookIn_->setText(QString::fromStdString(folder_));
  lookIn_->setToolTip(lookIn_->text());
  Fill();
}

void FileDialog::Fill() {
  const int type = typeCombo_->currentIndex();
  const QStringList patterns = type >= 0 ? patterns_[static_cast<std::size_t>(type)] : QStringList{"*"};
  std::vector<Entry> entries;
  if (DIR* dir = ::opendir(folder_.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.empty() || name[0] == '.') continue;  // hidden, as the desktop's dialogs hide them
      Entry entry{name, IsFolder(Resolve(folder_, name))};
      const bool shown = entry.folder || std::any_of(patterns.begin(), patterns.end(), [&name](const QString& p) {
                           return ::fnmatch(p.toStdString().c_str(), name.c_str(), 0) == 0;
                         });
      if (shown) entries.push_back(std::move(entry));
    }
    ::closedir(dir);
  }
  // Folders first, each kind in the order of the names shown.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    const int shown = QString::fromStdString(a.name).compare(QString::fromStdString(b.name), Qt::CaseInsensitive);
    return shown != 0 ? shown < 0 : a.name < b.name;
  });
  entries_ = std::move(entries);
  list_->clear();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const Entry& entry : entries_) {
    list_->addItem(new QListWidgetItem(entry.folder ? folderIcon : fileIcon, QString::fromStdString(entry.name)));
  }
}

const FileDialog::Entry* FileDialog::CurrentEntry() const {
  const int row = list_->currentRow();
  return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(row)] : nullptr;
}

// The bytes of a typed name: an entry's own where the name is one the list shows (the entry in
// front first, where two names show alike), else the text as UTF-8.
std::string FileDialog::NameBytes(const QString& typed) const {
  if (const Entry* entry = CurrentEntry(); entry && list_->currentItem()->text() == typed) return entry->name;
  const Entry* found = nullptr;
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->text() != typed) continue;
    if (found) return typed.toStdString();
    found = &entries_[static_cast<std::size_t>(row)];
  }
  return found ? found->name : typed.toStdString();
}

void FileDialog::accept() {
  const Entry* entry = CurrentEntry();
  if (list_->hasFocus() && entry) {
    if (entry->folder) {
      Enter(Resolve(folder_, entry->name));
    } else {
      Choose(Resolve(folder_, entry->name));
    }
    return;
  }
  const QString typed = nameEdit_->text();
  if (typed.isEmpty()) {
    if (entry && entry->folder && list_->currentItem()->isSelected()) Enter(Resolve(folder_, entry->name));
    return;
  }
  if (save_ && typed.contains('"')) {
    RefuseName(typed);
    return;
  }
  const std::string path = Resolve(folder_, NameBytes(typed));
  if (IsFolder(path)) {
    Enter(path);
    nameEdit_->clear();
    return;
  }
  Choose(path);
}

void FileDialog::Choose(const std::string& path) {
  const QString name = QString::fromStdString(path.substr(path.rfind('/') + 1));
  if (!save_ && !Exists(path)) {
    MsgBox(name.toStdString() + LfCr() + "File not found." + LfCr() + "Please verify the correct file name was given.",
           vbExclamation, windowTitle().toStdString());
    return;
  }
  if (askOverwrite_ && Exists(path) &&
      MsgBox(name.toStdString() + " already exists." + LfCr() + "Do you want to replace it?",
             vbYesNo | vbExclamation | vbDefaultButton2, windowTitle().toStdString()) != vbYes) {
    return;
  }
  chosen_ = path;
  QDialog::accept();
}

// Typed into a save dialog, a double quote would make the name a list of names, of which a
// dialog would keep one: the name is refused whole instead.
void FileDialog::RefuseName(const QString& typed) {
  MsgBox("The file name " + typed.toStdString() + " is not valid." + LfCr() +
             "A file name cannot hold a double quote (\").",
         vbExclamation, "File Name Not Valid");
  // The next name typed starts afresh, with nothing of the refused one picked in the list.
  list_->clearSelection();
  nameEdit_->clear();
  nameEdit_->setFocus();
}

std::string QtFileDialogs::Show(const FileDialogRequest& request) {
  FileDialog dialog(DialogParent(), request);
  KeepOnScreen(dialog);
  int pointer = ScreenPointer();
  SetScreenPointer(0);
  const bool chosen = RunModal(dialog) == QDialog::Accepted && !dialog.Chosen().empty();
  SetScreenPointer(pointer);
  if (!chosen) throw VbError(errCancel);
  const std::string& host = dialog.Chosen();
  auto dos = DosPathOf(host);
  if (!dos && request.hostPathOutsideDrives) return host;
  if (!dos) throw VbError(errPathNotFound, "The chosen file lies on none of Tolvan's drives.");
  return *dos;
}

}  // namespace platform
