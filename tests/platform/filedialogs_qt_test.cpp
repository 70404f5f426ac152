// The file dialogs of the platform layer, answered on the offscreen platform as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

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
QListWidget& List(platform::FileDialog& dialog) { return *dialog.findChild<QListWidget*>("listView"); }
// The names the list shows, in its order.
QStringList Shown(platform::FileDialog& dialog) {
  QStringList names;
  for (int row = 0; row < List(dialog).count(); ++row) names << List(dialog).item(row)->text();
  return names;
}
// A click (or a double click) on the list's row, as the mouse gives it.
void ClickRow(platform::FileDialog& dialog, int row, bool twice = false) {
  QListWidget& list = List(dialog);
  const QPoint at = list.visualItemRect(list.item(row)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}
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

  testing_support::TempDrives drives{"C"};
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
    EXPECT_TRUE(List(d).selectedItems().isEmpty()) << "no name read from the quotes stays selected";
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
    EXPECT_EQ(types->currentText(), "WAV files (*.wav) (*.wav *.WAV)");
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
      EXPECT_EQ(List(d).item(1)->text(), kCafeShown);
      EXPECT_EQ(List(d).item(2)->text(), kCafeShown);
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
    for (int row = 0; row < List(d).count(); ++row) {
      if (List(d).item(row)->text() == QString::fromUtf8("out\xEF\xBF\xBD.wav")) ClickRow(d, row, true);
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
    QListWidget& list = List(d);
    list.setFocus();
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(d.Folder(), drives.Host("C:\\Music\\Sub"));
    QLineEdit* name = d.findChild<QLineEdit*>("fileNameEdit");
    name->setFocus();
    QTest::keyClicks(name, "..");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(d.Folder(), drives.Host("C:\\Music"));
    list.setFocus();
    list.setCurrentRow(1);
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
