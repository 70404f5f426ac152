#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/filedialogs.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace platform {

// One type of a dialog's type list: the text it shows and the patterns of its files.
struct FileType {
  QString description;
  std::vector<std::string> patterns;
};
// "desc|*.wav; *.mp3|desc|..." read into its types.
std::vector<FileType> FileTypesFromPlatform(std::string_view filter);
// Whether a name fits a pattern ("*.wav", "*", "a?c.*"), letters in any case, as on the
// platform the program comes from: "*.*" fits every name.
bool NameFitsPattern(std::string_view pattern, std::string_view name);

// The open and save dialog of every file dialog request. It reads its folders itself and keeps
// each entry's name as the host's bytes beside the name it shows: a name that is not UTF-8 is
// listed (shown as Qt decodes it, with U+FFFD) and chosen whole, which Qt's own dialog, skipping
// such names, cannot do. Its "Look in" and name box speak the program's drive-letter paths; a
// folder off the drives shows as the host's path. The same dialog on every desktop, so that it
// behaves (and is tested) the same everywhere.
class FileDialog : public QDialog {
  Q_OBJECT
 public:
  FileDialog(QWidget* parent, const FileDialogRequest& request);
  ~FileDialog() override;

  // The chosen file's host path, byte for byte; empty until one is chosen.
  const std::string& Chosen() const { return chosen_; }
  // The folder on show, as the host's bytes.
  const std::string& Folder() const { return folder_; }

  // Return: the name typed (or the entry in front, when the list has the keyboard) is chosen;
  // a folder is entered instead, a pattern lists the files it fits.
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Entry {
    std::string name;  // the host's bytes
    QString shown;
    std::string order;  // what the list is sorted by: `shown` with its case folded
    bool folder = false;
  };
  class Model;
  class List;

  // Reads a host folder into the list; the error number when it cannot be read.
  int Read(const std::string& folder);
  // Reads it and tells the user when it cannot be read; false then, and the list stays.
  bool Enter(const std::string& folder);
  void Up();
  void Open(const Entry& entry, const QString& shown);
  void ShowFolder();
  void ShowRows();
  std::vector<std::size_t> Filtered() const;
  void Choose(const std::string& path, const QString& shown);
  void TellUnreadable(const std::string& folder, int error);
  void TellPathNotFound(const QString& typed);
  void UsePattern(const QString& typed);
  void RefuseName(const QString& typed);
  const Entry* Named(const QString& typed) const;
  const Entry* CurrentEntry() const;
  std::optional<std::string> Parent() const;
  std::optional<std::string> HostPathOfTyped(const std::string& typed) const;

  bool save_;
  bool askOverwrite_;
  std::vector<FileType> types_;
  std::vector<std::string> typedPatterns_;  // a pattern typed in the name box, over the type's
  std::string folder_;
  std::vector<Entry> entries_;  // the folder's, folders first, each kind in the order shown
  std::vector<std::size_t> rows_;  // the entries the list shows, one a row
  std::string chosen_;
  int unreadAtStart_ = 0;  // the start folder's read error, told once the dialog shows

  QLabel* lookIn_;
  QToolButton* up_;
  List* list_;
  Model* model_;
  QLineEdit* nameEdit_;
  QComboBox* typeCombo_;
  QDialogButtonBox* buttons_;
};

class QtFileDialogs : public FileDialogService {
 public:
  std::string Show(const FileDialogRequest& request) override;
};

}  // namespace platform
