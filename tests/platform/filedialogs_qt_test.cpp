// The file dialogs of the platform layer, answered on the offscreen platform as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/msgbox.h"
#include "platform/qt/filedialogs_qt.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"

namespace {

// The name typed into the file name box, then Return (the dialog's accept).
void Type(platform::FileDialog& dialog, const QString& name) {
  dialog.findChild<QLineEdit*>("fileNameEdit")->setText(name);
  QMetaObject::invokeMethod(&dialog, "accept");
}
QListView& List(platform::FileDialog& dialog) { return *dialog.findChild<QListView*>("listView"); }
QModelIndex Row(platform::FileDialog& dialog, int row) { return List(dialog).model()->index(row, 0); }
QString RowText(platform::FileDialog& dialog, int row) { return Row(dialog, row).data().toString(); }
// The names the list shows, in its order.
QStringList Shown(platform::FileDialog& dialog) {
  QStringList names;
  for (int row = 0; row < List(dialog).model()->rowCount(); ++row) names << RowText(dialog, row);
  return names;
}
// A click (or a double click) on the list's row, as the mouse gives it.
void ClickRow(platform::FileDialog& dialog, int row, bool twice = false) {
  QListView& list = List(dialog);
  const QPoint at = list.visualRect(Row(dialog, row)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}
QString LookIn(platform::FileDialog& dialog) { return dialog.findChild<QLabel*>("lookIn")->text(); }
QLineEdit& NameBox(platform::FileDialog& dialog) { return *dialog.findChild<QLineEdit*>("fileNameEdit"); }
void PressOk(platform::FileDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  QPushButton* ok = buttons->button(QDialogButtonBox::Open) ? buttons->button(QDialogButtonBox::Open)
                                                             : buttons->button(QDialogButtonBox::Save);
  QTest::mouseClick(ok, Qt::LeftButton);
}
platform::FileDialogRequest Request(bool save, const char* filter, const char* initDir, int flags) {
  platform::FileDialogRequest r;
  r.save = save;
  r.filter = filter;
  r.initDir = initDir;
  r.flags = flags;
  return r;
}

class QtFileDialogsTest : public ::testing::Test {
 protected:
  // Runs `answer` on the dialog in front each time it is up, until it returns true.
  std::string ShowAnswering(const platform::FileDialogRequest& request,
                            std::function<bool(platform::FileDialog&)> answer) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<platform::FileDialog*>(QApplication::activeModalWidget());
      if (dialog && answer(*dialog)) timer.stop();
    });
    timer.start(10);
    return dialogs.Show(request);
  }
  // What the dialog shows, looked at by `look` before a cancel.
  void LookAndCancel(const platform::FileDialogRequest& request, std::function<void(platform::FileDialog&)> look) {
    EXPECT_THROW(ShowAnswering(request,
                               [&](platform::FileDialog& d) {
                                 look(d);
                                 d.reject();
                                 return true;
                               }),
                 platform::VbError);
  }

  testing_support::TempDrives drives{"CD"};
  testing_support::ScriptedMessageBoxes boxes;
  platform::QtFileDialogs dialogs;
  platform::FileDialogRequest save = Request(true, "M3U file (*.m3u)|*.m3u|", "C:\\Lists\\", 1028);
};

}  // namespace

// Typed into a save dialog, a name with a double quote would be taken as a list of names:
// it is refused with a message and the dialog stays for another name.
TEST_F(QtFileDialogsTest, ASaveNameHoldingADoubleQuoteIsRefusedWhole) {
  drives.MakeFolder("C:\\Lists");
  boxes.Answer(platform::vbOK);
  int typed = 0;
  const std::string chosen = ShowAnswering(save, [&](platform::FileDialog& d) {
    if (typed == 0) {
      ++typed;
      Type(d, " my,li\"st.m3u");
      return false;
    }
    if (boxes.shown().size() != 1 || !d.isVisible()) return false;
    EXPECT_EQ(d.findChild<QLineEdit*>("fileNameEdit")->text(), "") << "the refused name is gone";
    EXPECT_TRUE(List(d).selectionModel()->selectedIndexes().isEmpty()) << "no name read from the quotes stays selected";
    Type(d, "my list.m3u");
    return true;
  });
  EXPECT_EQ(chosen, "C:\\Lists\\my list.m3u");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "File Name Not Valid");
  EXPECT_NE(boxes.shown()[0].text.find("my,li\"st.m3u"), std::string::npos);
}

// The program asks itself before a save replaces a file: the dialog does not ask as well.
TEST_F(QtFileDialogsTest, ASaveOverAnExistingFileIsNotAskedTwice) {
  drives.Write("C:\\Lists\\old.m3u", "x\r\n");
  const std::string chosen = ShowAnswering(save, [](platform::FileDialog& d) {
    Type(d, "old.m3u");
    return true;
  });
  EXPECT_EQ(chosen, "C:\\Lists\\old.m3u");
}

// The type list of every audio file lists a score of patterns: the dialog stays on its screen
// with its buttons all the same.
TEST_F(QtFileDialogsTest, ALongFilterKeepsTheDialogAndItsButtonsOnTheScreen) {
  std::string filter = "Audio files (all types)|";
  for (const char* type : {"wav", "mp3", "m3u", "snd", "au", "aif", "aifc", "aiff", "mid", "midi", "rmi"}) {
    filter += std::string("*.") + type + "; ";
  }
  filter += "|WAV files (*.wav)|*.wav|";
  bool checked = false;
  try {
    ShowAnswering(Request(false, filter.c_str(), "C:\\", 4), [&](platform::FileDialog& d) {
      if (!d.isVisible()) return false;
      const QRect room = d.screen()->availableGeometry();
      EXPECT_LE(d.frameGeometry().width(), room.width());
      for (QAbstractButton* b : d.findChild<QDialogButtonBox*>("buttonBox")->buttons()) {
        EXPECT_TRUE(room.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << b->text().toStdString();
      }
      checked = true;
      d.reject();
      return true;
    });
  } catch (const platform::VbError&) {
  }
  EXPECT_TRUE(checked);
}

TEST_F(QtFileDialogsTest, ACancelledDialogIsTheCancelError) {
  try {
    ShowAnswering(save, [](platform::FileDialog& d) {
      d.reject();
      return true;
    });
    ADD_FAILURE() << "no cancel";
  } catch (const platform::VbError& e) {
    EXPECT_EQ(e.number(), platform::errCancel);
  }
}

namespace {

const QString kCafeShown = QString::fromUtf8("caf\xEF\xBF\xBD.wav");

// A folder of the audio files' open dialog: a name that is not UTF-8 beside a UTF-8 one, a
// file of another type, a hidden file and a sub-folder.
class NotUtf8NamesTest : public QtFileDialogsTest {
 protected:
  void SetUp() override {
    for (const char* name : {"caf\xE9.wav", "na\xC3\xAFve.wav", "tone.mp3", "notes.txt", ".hidden.wav"}) {
      drives.Write(std::string("C:\\Music\\") + name, "RIFF");
    }
    drives.MakeFolder("C:\\Music\\Sub");
  }
  platform::FileDialogRequest open =
      Request(false, "Audio files (all types)|*.wav; *.mp3|WAV files (*.wav)|*.wav|", "C:\\Music\\", 4);
};

}  // namespace

// Qt's own dialog skips a name it cannot decode: this one lists it as Qt shows it.
TEST_F(NotUtf8NamesTest, TheFolderListsEveryNameOfTheFilterFoldersFirst) {
  LookAndCancel(open, [](platform::FileDialog& d) {
    EXPECT_EQ(Shown(d), QStringList({"Sub", kCafeShown, QString::fromUtf8("na\xC3\xAFve.wav"), "tone.mp3"}));
    EXPECT_EQ(d.windowTitle(), "Open");
  });
}

TEST_F(NotUtf8NamesTest, TheFilterOfTheRequestsIndexIsInFrontAndAnotherListsItsOwnFiles) {
  open.filterIndex = 2;
  LookAndCancel(open, [](platform::FileDialog& d) {
    auto* types = d.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->currentText(), "WAV files (*.wav)");
    EXPECT_EQ(Shown(d), QStringList({"Sub", kCafeShown, QString::fromUtf8("na\xC3\xAFve.wav")}));
    types->setCurrentIndex(0);
    EXPECT_TRUE(Shown(d).contains("tone.mp3"));
  });
}

// A way of choosing in the dialog, and the path it must hand back.
struct ChoiceCase {
  const char* how;
  std::function<void(platform::FileDialog&)> choose;
  std::string expected;
};

class ChoosingANotUtf8Name : public NotUtf8NamesTest, public ::testing::WithParamInterface<ChoiceCase> {};

// However the shown name is chosen, the path handed back holds the file's own bytes.
TEST_P(ChoosingANotUtf8Name, HandsBackTheFilesOwnBytes) {
  const std::string chosen = ShowAnswering(open, [](platform::FileDialog& d) {
    GetParam().choose(d);
    return true;
  });
  EXPECT_EQ(chosen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ChoosingANotUtf8Name,
    ::testing::Values(
        ChoiceCase{"clicked_then_Open",
                   [](platform::FileDialog& d) {
                     ClickRow(d, 1);
                     EXPECT_EQ(d.findChild<QLineEdit*>("fileNameEdit")->text(), kCafeShown);
                     PressOk(d);
                   },
                   "C:\\Music\\caf\xE9.wav"},
        ChoiceCase{"double_clicked", [](platform::FileDialog& d) { ClickRow(d, 1, true); }, "C:\\Music\\caf\xE9.wav"},
        ChoiceCase{"typed_as_shown", [](platform::FileDialog& d) { Type(d, kCafeShown); }, "C:\\Music\\caf\xE9.wav"},
        ChoiceCase{"UTF_8_name_typed",
                   [](platform::FileDialog& d) { Type(d, QString::fromUtf8("na\xC3\xAFve.wav")); },
                   "C:\\Music\\na\xC3\xAFve.wav"},
        ChoiceCase{"folder_double_clicked_then_typed_up_and_the_name",
                   [](platform::FileDialog& d) {
                     ClickRow(d, 0, true);
                     EXPECT_TRUE(Shown(d).isEmpty()) << "Sub is entered";
                     Type(d, "..");
                     EXPECT_EQ(d.findChild<QLineEdit*>("fileNameEdit")->text(), "");
                     Type(d, kCafeShown);
                   },
                   "C:\\Music\\caf\xE9.wav"}),
    [](const auto& info) { return std::string(info.param.how); });

// Two names that are not UTF-8 can show alike: the one picked is the one handed back, and a
// typed name that could be either is neither.
TEST_F(NotUtf8NamesTest, OfTwoNamesShownAlikeThePickedOneIsHandedBack) {
  drives.Write("C:\\Music\\caf\xE8.wav", "RIFF");
  for (int row : {1, 2}) {
    const std::string chosen = ShowAnswering(open, [row](platform::FileDialog& d) {
      EXPECT_EQ(RowText(d, 1), kCafeShown);
      EXPECT_EQ(RowText(d, 2), kCafeShown);
      ClickRow(d, row);
      PressOk(d);
      return true;
    });
    EXPECT_EQ(chosen, row == 1 ? "C:\\Music\\caf\xE8.wav" : "C:\\Music\\caf\xE9.wav");
  }
  boxes.Answer(platform::vbOK);
  const std::string chosen = ShowAnswering(open, [&](platform::FileDialog& d) {
    if (boxes.shown().empty()) {
      Type(d, kCafeShown);
      return false;
    }
    Type(d, QString::fromUtf8("na\xC3\xAFve.wav"));
    return true;
  });
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(boxes.shown()[0].text.find("File not found."), std::string::npos);
  EXPECT_EQ(chosen, "C:\\Music\\na\xC3\xAFve.wav");
}

class SavingInANotUtf8Folder : public QtFileDialogsTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The folder entered keeps its own bytes as well, for a new name as for an old file.
TEST_P(SavingInANotUtf8Folder, HandsBackThePathsOwnBytes) {
  drives.Write("C:\\Lists\\d\xE9j\xE0\\vieux\xE9.m3u", "x\r\n");
  const std::string chosen = ShowAnswering(save, [this](platform::FileDialog& d) {
    EXPECT_EQ(Shown(d), QStringList({QString::fromUtf8("d\xEF\xBF\xBDj\xEF\xBF\xBD")}));
    EXPECT_EQ(d.windowTitle(), "Save As");
    ClickRow(d, 0, true);
    EXPECT_EQ(d.Folder(), drives.Host("C:\\Lists\\d\xE9j\xE0"));
    GetParam().choose(d);
    return true;
  });
  EXPECT_EQ(chosen, GetParam().expected);
  EXPECT_TRUE(boxes.shown().empty()) << "no overwrite prompt without its flag";
}

INSTANTIATE_TEST_SUITE_P(Names, SavingInANotUtf8Folder,
                         ::testing::Values(ChoiceCase{"new_name_typed",
                                                    [](platform::FileDialog& d) { Type(d, "new.m3u"); },
                                                    "C:\\Lists\\d\xE9j\xE0\\new.m3u"},
                                           ChoiceCase{"old_file_picked",
                                                    [](platform::FileDialog& d) {
                                                      ClickRow(d, 0);
                                                      PressOk(d);
                                                    },
                                                    "C:\\Lists\\d\xE9j\xE0\\vieux\xE9.m3u"}),
                         [](const auto& info) { return std::string(info.param.how); });

// With the overwrite prompt flag the dialog asks before it hands back a file that exists.
TEST_F(QtFileDialogsTest, TheOverwritePromptFlagAsksBeforeAnOldFile) {
  drives.Write("C:\\Lists\\old.m3u", "x\r\n");
  save.flags = 2;
  save.title = "Save Playlist";
  for (int answer : {platform::vbNo, platform::vbYes}) {
    boxes.Answer(answer);
    int typed = 0;
    const std::string chosen = ShowAnswering(save, [&](platform::FileDialog& d) {
      EXPECT_EQ(d.windowTitle(), "Save Playlist");
      if (typed++ == 0) {
        Type(d, "old.m3u");
        return answer == platform::vbYes;
      }
      Type(d, "other.m3u");
      return true;
    });
    EXPECT_EQ(chosen, answer == platform::vbYes ? "C:\\Lists\\old.m3u" : "C:\\Lists\\other.m3u");
  }
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "old.m3u already exists." + platform::LfCr() + "Do you want to replace it?");
  EXPECT_EQ(boxes.shown()[0].title, "Save Playlist");
}

// A file of the host outside the drives: refused, unless the request takes host paths there.
TEST_F(QtFileDialogsTest, AFileOutsideTheDrivesIsRefusedOrItsHostPath) {
  const std::string outside = drives.root() + "/out\xE9.wav";
  std::ofstream(outside) << "RIFF";
  // Through its folder, typed, and the file double-clicked in the list.
  auto pickOutside = [this](platform::FileDialog& d) {
    Type(d, QString::fromStdString(drives.root()));
    for (int row = 0; row < List(d).model()->rowCount(); ++row) {
      if (RowText(d, row) == QString::fromUtf8("out\xEF\xBF\xBD.wav")) ClickRow(d, row, true);
    }
    return true;
  };
  platform::FileDialogRequest open;
  open.initDir = "C:\\";
  try {
    ShowAnswering(open, pickOutside);
    ADD_FAILURE() << "a path off the drives was taken";
  } catch (const platform::VbError& e) {
    EXPECT_EQ(e.number(), platform::errPathNotFound);
  }
  open.hostPathOutsideDrives = true;
  EXPECT_EQ(ShowAnswering(open, pickOutside), outside);
}

// By the keyboard alone: Return in the list enters the folder in front and chooses the file in
// front, a folder's name typed and Return enter it; Escape cancels.
TEST_F(NotUtf8NamesTest, TheKeyboardEntersFoldersChoosesFilesAndCancels) {
  const std::string chosen = ShowAnswering(open, [this](platform::FileDialog& d) {
    QListView& list = List(d);
    list.setFocus();
    list.setCurrentIndex(Row(d, 0));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(d.Folder(), drives.Host("C:\\Music\\Sub"));
    QLineEdit* name = d.findChild<QLineEdit*>("fileNameEdit");
    name->setFocus();
    QTest::keyClicks(name, "..");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(d.Folder(), drives.Host("C:\\Music"));
    list.setFocus();
    list.setCurrentIndex(Row(d, 1));
    QTest::keyClick(&list, Qt::Key_Return);
    return true;
  });
  EXPECT_EQ(chosen, "C:\\Music\\caf\xE9.wav");
  try {
    ShowAnswering(open, [](platform::FileDialog& d) {
      QTest::keyClick(d.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Escape);
      return true;
    });
    ADD_FAILURE() << "Escape chose a file";
  } catch (const platform::VbError& e) {
    EXPECT_EQ(e.number(), platform::errCancel);
  }
}

namespace {

constexpr const char* kAudioFilter =
    "Audio files (all types)|*.wav; *.mp3; *.m3u; *.snd; *.au; *.aif; *.aifc; *.aiff; *.mid; *.midi; *.rmi|"
    "WAV files (*.wav)|*.wav|MP3 files (*.mp3; *.m3u)|*.mp3; *.m3u|MIDI files (*.mid; *.midi; *.rmi)|*.mid; *.midi; *.rmi|";

// Two drives: C: holding the lists, D: music of names in every case, and a sub-folder.
class DriveLettersTest : public QtFileDialogsTest {
 protected:
  void SetUp() override {
    for (const char* name : {"long30.wav", "Tune.WAV", "Song.Mp3", "Beat.MID", "notes.txt"}) {
      drives.Write(std::string("D:\\music\\") + name, "RIFF");
    }
    drives.Write("D:\\music\\sub\\a.mp3", "ID3");
    drives.Write("D:\\music\\sub\\b.wav", "RIFF");
    drives.Write("C:\\Lists\\mix.m3u", "x\r\n");
  }
  platform::FileDialogRequest open = Request(false, kAudioFilter, "C:\\Lists\\", 4);
  const QStringList allMusic{"sub", "Beat.MID", "long30.wav", "Song.Mp3", "Tune.WAV"};
};

}  // namespace

// "Look in" shows where the dialog is as the program's drive-letter path, and the host's path
// only off the drives.
TEST_F(DriveLettersTest, LookInShowsTheDriveLetterPath) {
  LookAndCancel(open, [this](platform::FileDialog& d) {
    EXPECT_EQ(LookIn(d), "C:\\Lists");
    Type(d, "D:\\music");
    EXPECT_EQ(LookIn(d), "D:\\music");
    EXPECT_EQ(d.Folder(), drives.Host("D:\\music"));
    EXPECT_EQ(NameBox(d).text(), "") << "a folder typed is entered, not kept as the name";
    EXPECT_EQ(Shown(d), allMusic);
    Type(d, "\\");
    EXPECT_EQ(LookIn(d), "D:\\");
    Type(d, QString::fromStdString(drives.root()));
    EXPECT_EQ(LookIn(d), QString::fromStdString(drives.root()));
  });
}

// A name or a path typed in the name box, and what the dialog does with it.
struct TypedCase {
  const char* how;
  bool save;
  const char* typed;
  std::string chosen;  // empty: a box comes instead, holding `box`
  std::string box;
};

class TypingAPath : public DriveLettersTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypingAPath, ChoosesTheDriveLetterPathOrSaysWhyNot) {
  const TypedCase& c = GetParam();
  platform::FileDialogRequest request = c.save ? save : open;
  if (!c.chosen.empty()) {
    EXPECT_EQ(ShowAnswering(request,
                            [&c](platform::FileDialog& d) {
                              Type(d, QString::fromStdString(c.typed));
                              return true;
                            }),
              c.chosen);
    EXPECT_TRUE(boxes.shown().empty());
    return;
  }
  boxes.Answer(platform::vbOK);
  bool typed = false;
  EXPECT_THROW(ShowAnswering(request,
                             [&](platform::FileDialog& d) {
                               if (!typed) {
                                 typed = true;
                                 Type(d, QString::fromStdString(c.typed));
                               }
                               EXPECT_EQ(LookIn(d), "C:\\Lists") << "the dialog stays where it was";
                               d.reject();
                               return true;
                             }),
               platform::VbError);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, c.box);
  EXPECT_EQ(boxes.shown()[0].title, c.save ? "Save As" : "Open");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TypingAPath,
    ::testing::Values(
        TypedCase{"drive_path", false, "D:\\music\\long30.wav", "D:\\music\\long30.wav", ""},
        TypedCase{"small_drive_letter", false, "d:\\music\\Song.Mp3", "D:\\music\\Song.Mp3", ""},
        TypedCase{"forward_slashes", false, "D:/music/sub/a.mp3", "D:\\music\\sub\\a.mp3", ""},
        TypedCase{"dot_dot_stops_at_the_drive", false, "D:\\..\\..\\music\\.\\sub\\..\\long30.wav",
                  "D:\\music\\long30.wav", ""},
        TypedCase{"from_the_folder_on_show", false, "..\\..\\..\\Lists\\mix.m3u", "C:\\Lists\\mix.m3u", ""},
        TypedCase{"from_the_drives_root", false, "\\Lists\\mix.m3u", "C:\\Lists\\mix.m3u", ""},
        TypedCase{"saved_by_drive_path", true, "D:\\music\\new.m3u", "D:\\music\\new.m3u", ""},
        TypedCase{"missing_file", false, "D:\\music\\gone.wav", "",
                  "D:\\music\\gone.wav" + platform::LfCr() + "File not found." + platform::LfCr() +
                      "Please verify the correct file name was given."},
        TypedCase{"no_such_drive", false, "Q:\\music\\long30.wav", "",
                  "Q:\\music\\long30.wav" + platform::LfCr() + "Path not found." + platform::LfCr() +
                      "Please verify the correct path was given."},
        TypedCase{"saved_on_no_drive", true, "Q:\\new.m3u", "",
                  "Q:\\new.m3u" + platform::LfCr() + "Path not found." + platform::LfCr() +
                      "Please verify the correct path was given."}),
    [](const auto& info) { return std::string(info.param.how); });

// Each type lists its files whatever the case of their names, and shows its text once.
TEST_F(DriveLettersTest, ATypeListsItsFilesInAnyCase) {
  open.initDir = "D:\\music\\";
  LookAndCancel(open, [](platform::FileDialog& d) {
    auto* types = d.findChild<QComboBox*>("fileTypeCombo");
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"Audio files (all types)", {"sub", "Beat.MID", "long30.wav", "Song.Mp3", "Tune.WAV"}},
        {"WAV files (*.wav)", {"sub", "long30.wav", "Tune.WAV"}},
        {"MP3 files (*.mp3; *.m3u)", {"sub", "Song.Mp3"}},
        {"MIDI files (*.mid; *.midi; *.rmi)", {"sub", "Beat.MID"}}};
    ASSERT_EQ(types->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < types->count(); ++i) {
      types->setCurrentIndex(i);
      EXPECT_EQ(types->currentText(), expected[static_cast<std::size_t>(i)].first);
      EXPECT_EQ(Shown(d), expected[static_cast<std::size_t>(i)].second) << i;
    }
  });
}

// A pattern typed lists the files it fits, in the folder on show or in the one typed before it,
// in the folders entered after it, until a type is chosen.
TEST_F(DriveLettersTest, ATypedPatternListsTheFilesItFits) {
  LookAndCancel(open, [this](platform::FileDialog& d) {
    Type(d, "D:\\music\\*.WAV; *.mid");
    EXPECT_EQ(d.Folder(), drives.Host("D:\\music"));
    EXPECT_EQ(Shown(d), QStringList({"sub", "Beat.MID", "long30.wav", "Tune.WAV"}));
    EXPECT_EQ(NameBox(d).text(), "*.WAV; *.mid");
    Type(d, "*.mp3");
    EXPECT_EQ(Shown(d), QStringList({"sub", "Song.Mp3"}));
    ClickRow(d, 0, true);
    EXPECT_EQ(Shown(d), QStringList({"a.mp3"}));
    Type(d, "*.*");
    EXPECT_EQ(Shown(d), QStringList({"a.mp3", "b.wav"}));
    d.findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(1);
    EXPECT_EQ(Shown(d), QStringList({"b.wav"}));
    EXPECT_EQ(NameBox(d).text(), "") << "the pattern given up leaves the name box";
  });
}

// Backspace in the list and Alt+Up anywhere go to the parent folder, the folder left in front;
// a drive's root has none.
TEST_F(DriveLettersTest, BackspaceAndAltUpGoToTheParentFolder) {
  open.initDir = "D:\\music\\sub\\";
  // Shown and active, as a shortcut of its window needs it.
  platform::FileDialog d(nullptr, open);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  QListView& list = List(d);
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Backspace);
  EXPECT_EQ(LookIn(d), "D:\\music");
  EXPECT_EQ(list.currentIndex().data().toString(), "sub");
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(LookIn(d), "D:\\music\\sub") << "Return enters the folder left";
  QLineEdit& name = NameBox(d);
  name.setFocus();
  QTest::keyClicks(&name, "ab");
  QTest::keyClick(&name, Qt::Key_Backspace);
  EXPECT_EQ(name.text(), "a") << "in the name box Backspace edits the name";
  EXPECT_EQ(LookIn(d), "D:\\music\\sub");
  for (const char* parent : {"D:\\music", "D:\\", "D:\\"}) {
    QTest::keyClick(&name, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(LookIn(d), parent);
  }
  EXPECT_FALSE(d.findChild<QToolButton*>("toParentButton")->isEnabled());
  EXPECT_EQ(d.Folder(), drives.Host("D:\\"));
  EXPECT_TRUE(boxes.shown().empty());
}

namespace {

std::string NameOf(const std::string& hostPath) { return hostPath.substr(hostPath.rfind('/') + 1); }
std::string ParentOf(const std::string& hostPath) { return hostPath.substr(0, hostPath.rfind('/')); }

// A way into a folder that cannot be read, and why it cannot.
struct UnreadableCase {
  const char* how;
  std::function<void(platform::FileDialog&, const QString& name)> enter;
};

class EnteringAnUnreadableFolder : public DriveLettersTest, public ::testing::WithParamInterface<UnreadableCase> {};

}  // namespace

// A folder that cannot be read is told, with why, and the dialog stays where it was. Root reads
// every folder whatever its rights: the folders here fail for every user, one too deep for its
// path, one gone since it was listed.
TEST_P(EnteringAnUnreadableFolder, IsToldAndTheDialogStays) {
  const std::string deep = drives.MakeTooDeepFolder("D:\\deep");
  struct Folder {
    std::string parent, name, why;
  };
  for (const Folder& f : {Folder{ParentOf(deep), NameOf(deep), "File name too long"},
                          Folder{drives.Host("D:\\music"), "sub", "No such file or directory"}}) {
    const std::string& folder = f.parent;
    const std::string& name = f.name;
    const std::string& why = f.why;
    boxes.Answer(platform::vbOK);
    const std::size_t before = boxes.shown().size();
    open.initDir = *platform::DosPathOf(folder);
    LookAndCancel(open, [&](platform::FileDialog& d) {
      const QStringList listed = Shown(d);
      ASSERT_TRUE(listed.contains(QString::fromStdString(name)));
      if (name == "sub") drives.Remove("D:\\music\\sub");
      GetParam().enter(d, QString::fromStdString(name));
      EXPECT_EQ(d.Folder(), folder);
      EXPECT_EQ(Shown(d), listed);
    });
    ASSERT_EQ(boxes.shown().size(), before + 1) << name;
    EXPECT_EQ(boxes.shown().back().text, name + platform::LfCr() + "This folder cannot be read: " + why + ".");
    EXPECT_EQ(boxes.shown().back().title, "Open");
    EXPECT_EQ(boxes.shown().back().style, platform::vbExclamation);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EnteringAnUnreadableFolder,
    ::testing::Values(
        UnreadableCase{"double_clicked",
                       [](platform::FileDialog& d, const QString& name) {
                         ClickRow(d, static_cast<int>(Shown(d).indexOf(name)), true);
                       }},
        UnreadableCase{"its_name_typed", [](platform::FileDialog& d, const QString& name) { Type(d, name); }},
        UnreadableCase{"Return_in_the_list",
                       [](platform::FileDialog& d, const QString& name) {
                         List(d).setFocus();
                         List(d).setCurrentIndex(Row(d, static_cast<int>(Shown(d).indexOf(name))));
                         QTest::keyClick(&List(d), Qt::Key_Return);
                       }}),
    [](const auto& info) { return std::string(info.param.how); });

// A start folder that is there but cannot be read shows, empty, and is told once the dialog is
// up; its parent is a way out.
TEST_F(DriveLettersTest, AnUnreadableStartFolderIsToldOnceTheDialogIsUp) {
  const std::string deep = drives.MakeTooDeepFolder("D:\\deep");
  open.initDir = *platform::DosPathOf(deep);
  boxes.Answer(platform::vbOK);
  LookAndCancel(open, [&](platform::FileDialog& d) {
    EXPECT_EQ(LookIn(d), QString::fromStdString(open.initDir));
    EXPECT_TRUE(Shown(d).isEmpty());
    QTest::mouseClick(d.findChild<QToolButton*>("toParentButton"), Qt::LeftButton);
    EXPECT_EQ(Shown(d), QStringList({QString::fromStdString(NameOf(deep))}));
  });
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, NameOf(deep) + platform::LfCr() + "This folder cannot be read: File name too long.");
}

// A large folder lists under the busy pointer, which goes when the list is filled; a small one
// lists too fast to need it.
TEST_F(DriveLettersTest, ALargeFolderListsUnderTheBusyPointer) {
  const std::string big = drives.Host("D:\\big");
  std::filesystem::create_directories(big);
  for (int i = 0; i < 2500; ++i) std::ofstream(big + "/t" + std::to_string(i) + ".wav");
  struct Folder {
    const char* path;
    int rows;
    bool busy;
  };
  for (const Folder& f : {Folder{"D:\\big", 2500, true}, Folder{"D:\\music", 5, false}}) {
    const char* folder = f.path;
    const int rows = f.rows;
    const bool busy = f.busy;
    platform::FileDialog d(nullptr, open);
    std::vector<bool> busyWhileFilled;
    QObject::connect(List(d).model(), &QAbstractItemModel::modelReset, [&] {
      const QCursor* pointer = QApplication::overrideCursor();
      busyWhileFilled.push_back(pointer && pointer->shape() == Qt::WaitCursor);
    });
    Type(d, folder);
    EXPECT_EQ(List(d).model()->rowCount(), rows);
    ASSERT_FALSE(busyWhileFilled.empty());
    EXPECT_EQ(busyWhileFilled.front(), busy) << folder;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back once the list is filled";
  }
}

struct PatternCase {
  const char* pattern;
  const char* name;
  bool fits;
};

class NamesFittingPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NamesFittingPatterns, FitInAnyCase) {
  EXPECT_EQ(platform::NameFitsPattern(GetParam().pattern, GetParam().name), GetParam().fits)
      << GetParam().pattern << " " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, NamesFittingPatterns,
                         ::testing::Values(PatternCase{"*.mp3", "Song.Mp3", true}, PatternCase{"*.WAV", "a.wav", true},
                                           PatternCase{"*.wav", "caf\xE9.WAV", true},
                                           PatternCase{"*.wav", "a.wav.txt", false},
                                           PatternCase{"*.mid", "a.midi", false}, PatternCase{"*.mid", "mid", false},
                                           PatternCase{"*.*", "README", true}, PatternCase{"*", ".x", true},
                                           PatternCase{"t?ne.*", "TONE.wav", true},
                                           PatternCase{"[ab]*.wav", "B1.WAV", true},
                                           PatternCase{"[ab]*.wav", "c.wav", false}));
