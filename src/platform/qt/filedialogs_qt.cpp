#include "platform/qt/filedialogs_qt.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractListModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/mounts.h"
#include "platform/core/msgbox.h"
#include "platform/qt/controls.h"
#include "platform/qt/eventpump.h"
#include "platform/qt/modal.h"
#include "platform/qt/popupwindow.h"
#include "platform/qt/screenfit.h"

namespace platform {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string> PatternsOf(std::string_view list) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    if (const std::string_view p = Trimmed(list.substr(start, end - start)); !p.empty()) patterns.emplace_back(p);
    start = end + 1;
  }
  return patterns;
}

}  // namespace

std::vector<FileType> FileTypesFromPlatform(std::string_view filter) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    std::size_t end = filter.find('|', start);
    if (end == std::string_view::npos) end = filter.size();
    parts.push_back(filter.substr(start, end - start));
    start = end + 1;
  }
  std::vector<FileType> types;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileType type{Q(Trimmed(parts[i])), PatternsOf(parts[i + 1])};
    if (type.description.isEmpty() && type.patterns.empty()) continue;
    if (type.description.isEmpty()) type.description = Q(Trimmed(parts[i + 1]));
    types.push_back(std::move(type));
  }
  return types;
}

bool NameFitsPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  // "*.wav" and its like, nearly every pattern there is: the name's end, compared letter by
  // letter in any case, without the cost of a general match on every name of a large folder.
  if (pattern.size() > 1 && pattern[0] == '*' && pattern.find_first_of("*?[\\", 1) == std::string_view::npos) {
    const std::string_view tail = pattern.substr(1);
    if (name.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
  }
  return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), FNM_CASEFOLD) == 0;
}

namespace {

constexpr int kOverwritePrompt = 2;  // the flag that asks before a save replaces a file
// A folder listing this many entries, or taking this long, shows the busy pointer.
constexpr std::size_t kBusyEntries = 2000;
constexpr qint64 kBusyMs = 100;

bool IsFolder(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder, or a path that is there but cannot be looked at (a folder cannot be read then,
// which the user is told): not one that is missing or a file.
bool MayBeFolder(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return errno != ENOENT && errno != ENOTDIR;
}

bool Exists(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string Joined(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

std::string WorkingFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "/";
}

// The host folder of the drive a host path lies on (the innermost, where drives nest), or "/"
// for a path on none: what ".." does not go above.
std::string FloorOf(const std::string& hostPath) {
  const MappedDrive* floor = nullptr;
  for (const MappedDrive& drive : CurrentDriveMap().drives()) {
    if (PathWithin(hostPath, drive.hostRoot) && (!floor || drive.hostRoot.size() > floor->hostRoot.size())) {
      floor = &drive;
    }
  }
  return floor ? floor->hostRoot : "/";
}

// How a folder is shown: in drive-letter form where it lies on a drive, else the host's path.
QString Shown(const std::string& hostFolder) {
  return QString::fromStdString(DosPathOf(hostFolder).value_or(hostFolder));
}

// What a name is sorted by: the name shown, its case folded, as UTF-8, whose bytes compare
// as its characters do.
std::string OrderOf(const std::string& name, const QString& shown) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string order = name;
    for (char& c : order) c = AsciiLower(c);
    return order;
  }
  return shown.toCaseFolded().toStdString();
}

// The busy pointer while a folder lists and shows, once it holds many entries or takes long.
class BusyWhileLong {
 public:
  BusyWhileLong() { clock_.start(); }
  ~BusyWhileLong() {
    if (on_) SetScreenPointer(before_);
  }
  BusyWhileLong(const BusyWhileLong&) = delete;
  BusyWhileLong& operator=(const BusyWhileLong&) = delete;

  void Counted(std::size_t entries) {
    if (on_ || (entries < kBusyEntries && (entries % 256 != 0 || clock_.elapsed() < kBusyMs))) return;
    on_ = true;
    before_ = ScreenPointer();
    SetScreenPointer(11);
    // The pointer changes on the screen now, not after the work that blocks the window.
    QGuiApplication::sync();
  }

 private:
  QElapsedTimer clock_;
  bool on_ = false;
  int before_ = 0;
};

}  // namespace

// The list's rows: the entries shown, read from the dialog; no item per row, so that a folder
// of a hundred thousand entries lists at once.
class FileDialog::Model : public QAbstractListModel {
 public:
  explicit Model(FileDialog* dialog)
      : QAbstractListModel(dialog),
        dialog_(dialog),
        folderIcon_(dialog->style()->standardIcon(QStyle::SP_DirIcon)),
        fileIcon_(dialog->style()->standardIcon(QStyle::SP_FileIcon)) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(dialog_->rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const Entry& entry = dialog_->entries_[dialog_->rows_[static_cast<std::size_t>(index.row())]];
    if (role == Qt::DisplayRole) return entry.shown;
    if (role == Qt::DecorationRole) return entry.folder ? folderIcon_ : fileIcon_;
    return {};
  }
  void Change(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

 private:
  FileDialog* dialog_;
  QIcon folderIcon_;
  QIcon fileIcon_;
};

// Backspace in the list goes to the parent folder, as in the desktop's own dialogs.
class FileDialog::List : public QListView {
 public:
  List(QWidget* parent, std::function<void()> up) : QListView(parent), up_(std::move(up)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
      up_();
      return;
    }
    QListView::keyPressEvent(event);
  }

 private:
  std::function<void()> up_;
};

FileDialog::FileDialog(QWidget* parent, const FileDialogRequest& request)
    : QDialog(parent),
      save_(request.save),
      askOverwrite_(request.save && (request.flags & kOverwritePrompt)),
      types_(FileTypesFromPlatform(request.filter)) {
  setObjectName("fileDialog");
  setWindowTitle(!request.title.empty() ? Q(request.title) : save_ ? QString("Save As") : QString("Open"));
  setSizeGripEnabled(true);

  lookIn_ = new QLabel(this);
  lookIn_->setObjectName("lookIn");
  lookIn_->setTextFormat(Qt::PlainText);
  lookIn_->setFrameShape(QFrame::StyledPanel);
  lookIn_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  up_ = new QToolButton(this);
  up_->setObjectName("toParentButton");
  up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up_->setToolTip("Parent Directory");
  list_ = new List(this, [this] { Up(); });
  list_->setObjectName("listView");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  model_ = new Model(this);
  list_->setModel(model_);
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName("fileNameEdit");
  typeCombo_ = new QComboBox(this);
  typeCombo_->setObjectName("fileTypeCombo");
  for (const FileType& type : types_) typeCombo_->addItem(type.description);
  // A long description would size the dialog past the screen and take its buttons with it:
  // the list it opens shows each type whole.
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
  lookInRow->addWidget(up_);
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

  connect(up_, &QToolButton::clicked, this, &FileDialog::Up);
  connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this), &QShortcut::activated, this, &FileDialog::Up);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // A file picked in the list is the name to choose; a folder is entered, not chosen.
    const Entry* entry = CurrentEntry();
    if (entry && !entry->folder && list_->selectionModel()->isSelected(list_->currentIndex())) {
      nameEdit_->setText(entry->shown);
    }
  });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.row() < 0 || index.row() >= static_cast<int>(rows_.size())) return;
    const Entry entry = entries_[rows_[static_cast<std::size_t>(index.row())]];
    Open(entry, entry.shown);
  });
  connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this] {
    // The type chosen takes the place of a typed pattern, which leaves the name box too.
    if (!typedPatterns_.empty() && (nameEdit_->text().contains('*') || nameEdit_->text().contains('?'))) {
      nameEdit_->clear();
    }
    typedPatterns_.clear();
    ShowRows();
  });
  connect(buttons_, &QDialogButtonBox::accepted, this, &FileDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &FileDialog::reject);

  if (request.filterIndex >= 1 && request.filterIndex <= typeCombo_->count()) {
    const QSignalBlocker quiet(typeCombo_);
    typeCombo_->setCurrentIndex(request.filterIndex - 1);
  }
  std::string folder = request.initDir.empty() ? std::string() : HostPathOf(request.initDir);
  std::string proposed = request.fileName;
  if (proposed.size() > 1 && proposed[1] == ':') proposed = HostPathOf(proposed);
  if (!proposed.empty() && proposed[0] == '/') {
    folder = FolderOf(proposed);
    proposed = proposed.substr(proposed.rfind('/') + 1);
  }
  const std::string start = *HostPathOfTyped(!folder.empty() && MayBeFolder(folder) ? folder : WorkingFolder());
  if (const int error = Read(start)) {
    // The start folder shows, empty, and the user is told why once the dialog is up.
    folder_ = start;
    unreadAtStart_ = error;
    ShowFolder();
  }
  nameEdit_->setText(Q(proposed));
  nameEdit_->setFocus();
}

FileDialog::~FileDialog() = default;

void FileDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const int error = unreadAtStart_) {
    unreadAtStart_ = 0;
    QTimer::singleShot(0, this, [this, error] { TellUnreadable(folder_, error); });
  }
}

int FileDialog::Read(const std::string& folder) {
  BusyWhileLong busy;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno ? errno : EIO;
  std::vector<Entry> entries;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) {
      error = errno;
      break;
    }
    if (e->d_name[0] == '.') continue;  // hidden, as the desktop's dialogs hide them
    Entry entry;
    entry.name = e->d_name;
    entry.folder = e->d_type == DT_DIR;
    // The entry's type comes with its name; only a link, or a file system that does not tell,
    // is asked what it is.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      entry.folder = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back(std::move(entry));
    busy.Counted(entries.size());
  }
  ::closedir(dir);
  if (error) return error;
  for (Entry& entry : entries) {
    entry.shown = QString::fromStdString(entry.name);
    entry.order = OrderOf(entry.name, entry.shown);
  }
  // Folders first, each kind in the order of the names shown.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    const int order = a.order.compare(b.order);
    return order != 0 ? order < 0 : a.name < b.name;
  });
  folder_ = folder;
  ShowFolder();
  model_->Change([this, &entries] {
    entries_ = std::move(entries);
    rows_ = Filtered();
  });
  return 0;
}

void FileDialog::ShowFolder() {
  lookIn_->setText(Shown(folder_));
  lookIn_->setToolTip(lookIn_->text());
  up_->setEnabled(Parent().has_value());
}

bool FileDialog::Enter(const std::string& folder) {
  const int error = Read(folder);
  if (error) TellUnreadable(folder, error);
  return error == 0;
}

void FileDialog::ShowRows() {
  model_->Change([this] { rows_ = Filtered(); });
}

// The entries the list shows: every folder, and the files that fit the typed pattern, or else
// the type's.
std::vector<std::size_t> FileDialog::Filtered() const {
  const int type = typeCombo_->currentIndex();
  const std::vector<std::string>* patterns = !typedPatterns_.empty() ? &typedPatterns_
                                             : type >= 0 ? &types_[static_cast<std::size_t>(type)].patterns
                                                         : nullptr;
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (entry.folder || !patterns ||
        std::any_of(patterns->begin(), patterns->end(),
                    [&entry](const std::string& p) { return NameFitsPattern(p, entry.name); })) {
      rows.push_back(i);
    }
  }
  return rows;
}

// The parent of the folder on show; none at a drive's root, which ".." does not leave.
std::optional<std::string> FileDialog::Parent() const {
  if (folder_ == FloorOf(folder_)) return std::nullopt;
  return FolderOf(folder_);
}

void FileDialog::Up() {
  const std::optional<std::string> parent = Parent();
  if (!parent) return;
  const std::string left = folder_.substr(folder_.rfind('/') + 1);
  if (!Enter(*parent)) return;
  // The folder just left is the one in front, so that Return goes back into it.
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (entries_[rows_[row]].name != left) continue;
    list_->setCurrentIndex(model_->index(static_cast<int>(row)));
    list_->scrollTo(list_->currentIndex());
    break;
  }
}

// A path typed in the name box as the host's path: a drive-letter path ("D:\music\a.wav"), a
// path from the folder on show ("sub\a.wav", "..", "\" for its drive's root), or a host path
// ("/home/..."). "." and ".." are resolved, and ".." does not leave the drive. Nothing for a
// letter that is no drive.
std::optional<std::string> FileDialog::HostPathOfTyped(const std::string& typed) const {
  std::string path, floor;
  std::string_view rest = typed;
  bool backslashes = true;  // separate names, as "/" does
  if (typed.size() >= 2 && typed[1] == ':' && std::isalpha(static_cast<unsigned char>(typed[0]))) {
    const MappedDrive* drive = CurrentDriveMap().find(typed[0]);
    if (!drive) return std::nullopt;
    path = floor = drive->hostRoot;
    rest.remove_prefix(2);
  } else if (!typed.empty() && typed[0] == '/') {
    // A host path: a backslash in it is a host name's own.
    path = floor = "/";
    backslashes = false;
  } else {
    floor = FloorOf(folder_);
    path = !typed.empty() && typed[0] == '\\' ? floor : folder_;
  }
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && rest[end] != '/' && !(backslashes && rest[end] == '\\')) ++end;
    const std::string part(rest.substr(start, end - start));
    if (part == "..") {
      if (path != floor) path = FolderOf(path);
    } else if (!part.empty() && part != ".") {
      path = Joined(path, part);
    }
    start = end + 1;
  }
  return path;
}

const FileDialog::Entry* FileDialog::CurrentEntry() const {
  const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
  return row >= 0 && row < static_cast<int>(rows_.size()) ? &entries_[rows_[static_cast<std::size_t>(row)]] : nullptr;
}

// The entry a typed name stands for: the one the list shows by that name (the entry in front
// first, where two names show alike); none where the name could be either.
const FileDialog::Entry* FileDialog::Named(const QString& typed) const {
  if (const Entry* entry = CurrentEntry(); entry && entry->shown == typed) return entry;
  const Entry* found = nullptr;
  for (std::size_t row : rows_) {
    if (entries_[row].shown != typed) continue;
    if (found) return nullptr;
    found = &entries_[row];
  }
  return found;
}

void FileDialog::Open(const Entry& entry, const QString& shown) {
  if (entry.folder) {
    Enter(Joined(folder_, entry.name));
  } else {
    Choose(Joined(folder_, entry.name), shown);
  }
}

void FileDialog::accept() {
  const Entry* entry = CurrentEntry();
  if (list_->hasFocus() && entry) {
    const Entry chosen = *entry;
    Open(chosen, chosen.shown);
    return;
  }
  const QString typed = nameEdit_->text();
  if (typed.isEmpty()) {
    if (entry && entry->folder && list_->selectionModel()->isSelected(list_->currentIndex())) {
      Enter(Joined(folder_, entry->name));
    }
    return;
  }
  if (save_ && typed.contains('"')) {
    RefuseName(typed);
    return;
  }
  if (const Entry* named = Named(typed)) {
    const Entry chosen = *named;
    if (chosen.folder) {
      if (Enter(Joined(folder_, chosen.name))) nameEdit_->clear();
    } else {
      Choose(Joined(folder_, chosen.name), typed);
    }
    return;
  }
  if (typed.contains('*') || typed.contains('?')) {
    UsePattern(typed);
    return;
  }
  const std::optional<std::string> path = HostPathOfTyped(typed.toStdString());
  if (!path) {
    TellPathNotFound(typed);
    return;
  }
  if (IsFolder(*path)) {
    if (Enter(*path)) nameEdit_->clear();
    return;
  }
  Choose(*path, typed);
}

// A pattern typed ("*.mp3", "*.wav; *.mp3", "D:\music\*.mp3") lists the files it fits, in
// place of the type's, until another type is chosen.
void FileDialog::UsePattern(const QString& typed) {
  const std::string text = typed.toStdString();
  const std::size_t slash = text.find_last_of("\\/");
  const std::string patterns = slash == std::string::npos ? text : text.substr(slash + 1);
  if (slash != std::string::npos) {
    const std::optional<std::string> folder = HostPathOfTyped(text.substr(0, slash + 1));
    if (!folder || !IsFolder(*folder)) {
      TellPathNotFound(typed);
      return;
    }
    typedPatterns_ = PatternsOf(patterns);
    if (!Enter(*folder)) ShowRows();
  } else {
    typedPatterns_ = PatternsOf(patterns);
    ShowRows();
  }
  nameEdit_->setText(Q(patterns));
}

void FileDialog::Choose(const std::string& path, const QString& shown) {
  if (!save_ && !Exists(path)) {
    MsgBox(shown.toStdString() + LfCr() + "File not found." + LfCr() + "Please verify the correct file name was given.",
           vbExclamation, windowTitle().toStdString());
    return;
  }
  if (askOverwrite_ && Exists(path) &&
      MsgBox(shown.toStdString() + " already exists." + LfCr() + "Do you want to replace it?",
             vbYesNo | vbExclamation | vbDefaultButton2, windowTitle().toStdString()) != vbYes) {
    return;
  }
  chosen_ = path;
  QDialog::accept();
}

void FileDialog::TellUnreadable(const std::string& folder, int error) {
  const std::string name = folder.substr(folder.rfind('/') + 1);
  const QString shown = name.empty() || folder == FloorOf(folder) ? Shown(folder) : QString::fromStdString(name);
  MsgBox(shown.toStdString() + LfCr() + "This folder cannot be read: " + std::strerror(error) + ".", vbExclamation,
         windowTitle().toStdString());
}

void FileDialog::TellPathNotFound(const QString& typed) {
  MsgBox(typed.toStdString() + LfCr() + "Path not found." + LfCr() + "Please verify the correct path was given.",
         vbExclamation, windowTitle().toStdString());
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
