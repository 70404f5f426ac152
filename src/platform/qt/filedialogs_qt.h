#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/filedialogs.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace platform {

// "desc|*.wav; *.mp3|..." -> Qt's "desc (*.wav *.WAV *.mp3 *.MP3);;...". Patterns are matched
// case by case on this platform, so each one is also given in upper case.
QString QtFilterFromPlatform(std::string_view filter);

// The open and save dialog of every file dialog request. It reads its folders itself and keeps
// each entry's name as the host's bytes beside the name it shows: a name that is not UTF-8 is
// listed (shown as Qt decodes it, with U+FFFD) and chosen whole, which Qt's own dialog, skipping
// such names, cannot do. The same dialog on every desktop, so that it behaves (and is tested)
// the same everywhere.
class FileDialog : public QDialog {
  Q_OBJECT
 public:
  FileDialog(QWidget* parent, const FileDialogRequest& request);

  // The chosen file's host path, byte for byte; empty until one is chosen.
  const std::string& Chosen() const { return chosen_; }
  // The folder on show, as the host's bytes.
  const std::string& Folder() const { return folder_; }

  // Return: the name typed (or the entry in front, when the list has the keyboard) is chosen;
  // a folder is entered instead.
  void accept() override;

 private:
  struct Entry {
    std::string name;  // the host's bytes
    bool folder = false;
  };
  void Enter(const std::string& folder);
  void Fill();
  void Choose(const std::string& path);
  void RefuseName(const QString& typed);
  std::string NameBytes(const QString& typed) const;
  const Entry* CurrentEntry() const;

  bool save_;
  bool askOverwrite_;
  std::vector<QStringList> patterns_;  // of each filter
  std::string folder_;
  std::vector<Entry> entries_;  // one a row of the list
  std::string chosen_;

  QLabel* lookIn_;
  QListWidget* list_;
  QLineEdit* nameEdit_;
  QComboBox* typeCombo_;
  QDialogButtonBox* buttons_;
};

class QtFileDialogs : public FileDialogService {
 public:
  std::string Show(const FileDialogRequest& request) override;
};

}  // namespace platform
