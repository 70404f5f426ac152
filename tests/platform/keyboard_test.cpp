// The keyboard around the platform's windows: who has it after a modal window, what Return
// presses, how the focused button shows, and message boxes that keep a long path on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/qt/controls.h"
#include "platform/qt/modal.h"
#include "platform/qt/msgbox_qt.h"
#include "support/window_steps.h"

using namespace platform;

namespace {

// The application's active window (a dialog's owner counts as active for QTest, not here).
bool BecomesActive(QWidget* w) {
  return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 3000);
}

void ShowActive(QWidget& w) {
  w.show();
  w.activateWindow();
  ASSERT_TRUE(BecomesActive(&w));
}

// --- the keyboard after a modal window ---------------------------------------------------------

enum class Opener { TheOwner, AnotherWindow, AnotherWindowGoneMeanwhile };

struct HandBackCase {
  const char* what;
  Opener opener;
  bool toOwner;  // else to the other window
};

void PrintTo(const HandBackCase& c, std::ostream* os) { *os << c.what; }

class ModalHandBack : public ::testing::TestWithParam<HandBackCase> {};

TEST_P(ModalHandBack, TheWindowThatOpenedItHasTheKeyboardAgain) {
  QWidget owner, other;
  owner.resize(200, 100);
  other.resize(200, 100);
  ShowActive(owner);
  if (GetParam().opener != Opener::TheOwner) ShowActive(other);
  QDialog dialog(&owner);
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(BecomesActive(&dialog));
    if (GetParam().opener == Opener::AnotherWindowGoneMeanwhile) other.hide();
    dialog.accept();
  });
  EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
  EXPECT_TRUE(BecomesActive(GetParam().toOwner ? &owner : &other));
}

INSTANTIATE_TEST_SUITE_P(Table, ModalHandBack,
                         ::testing::Values(HandBackCase{"opened from its owner", Opener::TheOwner, true},
                                           HandBackCase{"opened from another window", Opener::AnotherWindow, false},
                                           HandBackCase{"its opener gone meanwhile", Opener::AnotherWindowGoneMeanwhile,
                                                        true}));

// Message boxes answered over a dialog: the box gives the keyboard back to the dialog, the
// dialog to the window.
TEST(QtMessageBoxesTest, GiveTheKeyboardBackToTheWindowThatAsked) {
  QWidget window;
  window.resize(300, 200);
  ShowActive(window);
  QtMessageBoxes boxes;
  QDialog dialog(&window);
  bool dialogHadItBack = false;
  QTimer::singleShot(0, &dialog, [&] {
    ASSERT_TRUE(BecomesActive(&dialog));
    auto answer = testing_support::OnModal<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(boxes.Show("Cannot find the currently configured editor program.", vbOKOnly | vbExclamation,
                         "Invalid waveform editor"),
              vbOK);
    dialogHadItBack = BecomesActive(&dialog);
    dialog.reject();
  });
  RunModal(dialog);
  EXPECT_TRUE(dialogHadItBack);
  EXPECT_TRUE(BecomesActive(&window));
}

// Two boxes in a row, as a playlist with two invalid tracks shows them: the second opens before
// the window system has activated the window again, and still gives the keyboard back to it
// and opens over it.
TEST(QtMessageBoxesTest, TwoBoxesInARowGiveTheKeyboardBackToTheWindowThatAsked) {
  QWidget window;
  window.resize(300, 200);
  ShowActive(window);
  QtMessageBoxes boxes;
  std::vector<QWidget*> parents;
  for (int box = 1; box <= 2; ++box) {
    auto answer = testing_support::OnModal<QMessageBox>([&parents](QMessageBox& b) {
      parents.push_back(b.parentWidget());
      b.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(boxes.Show("There is an error in the playlist being loaded.", vbExclamation, "Invalid audio track"),
              vbOK);
  }
  EXPECT_EQ(parents, (std::vector<QWidget*>{&window, &window}));
  EXPECT_TRUE(BecomesActive(&window));
}

// What a box shows of a text it was given, and whether each of its lines fits the box's text
// column as it is, so that the box wraps none of them again.
struct ShownText {
  QString text;
  bool fits = true;
  bool onScreen = false;
  bool scrolls = false;
  bool buttonsOnScreen = false;
};

ShownText ShowBox(const std::string& text, int style) {
  QWidget window;
  window.resize(300, 200);
  ShowActive(window);
  QtMessageBoxes boxes;
  ShownText shown;
  auto look = testing_support::OnModal<QMessageBox>([&](QMessageBox& box) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    shown.text = label->text();
    const QFontMetrics metrics(label->font());
    for (const QString& line : shown.text.split('\n')) {
      if (metrics.horizontalAdvance(line) > label->contentsRect().width()) shown.fits = false;
    }
    const QRect room = box.screen()->availableGeometry();
    shown.onScreen = room.contains(box.frameGeometry());
    shown.scrolls = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget()) != nullptr;
    shown.buttonsOnScreen = true;
    for (const QAbstractButton* b : box.buttons()) {
      const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
      if (!b->isVisible() || !room.contains(at) || !box.rect().contains(QRect(b->mapTo(&box, QPoint(0, 0)), b->size()))) {
        shown.buttonsOnScreen = false;
      }
    }
    box.buttons().front()->click();
  });
  boxes.Show(text, style, "Title");
  EXPECT_TRUE(look.done());
  return shown;
}

TEST(QtMessageBoxesTest, ALongPathWrapsWholeInsideTheBoxOnTheScreen) {
  // 121 characters without a blank, as a deep folder gives them.
  const std::string path =
      "C:\\Recordings\\Sessions\\2026\\December\\Studio_B_Afternoon\\Multitrack_Exports\\Final_Mixdown_Versions\\"
      "take_0017_final_mix.wav";
  ASSERT_EQ(path.size(), 121u);
  const std::string text = "Tolvan cannot keep a note for " + path + "." + std::string(vbLf) + std::string(vbCr) +
                           "Its full path is too long: a note can be kept for a path of up to 100 bytes, and this "
                           "one takes 121.";
  const ShownText shown = ShowBox(text, vbOKOnly | vbExclamation);
  EXPECT_TRUE(shown.fits) << shown.text.toStdString();
  EXPECT_TRUE(shown.onScreen);
  EXPECT_GT(shown.text.count('\n'), 1) << "the path takes more than one line";
  EXPECT_TRUE(QString(shown.text).remove('\n').contains(QString::fromStdString(path))) << "the path is whole, in order";
}

TEST(QtMessageBoxesTest, EveryLineFitsTheTextColumnBesideAnyIconAndButtons) {
  const std::string sentence =
      "No printer is installed. Add a printer in the system's printer settings and print again, "
      "or send the printout to a file.";
  for (const int style : {vbOKOnly | vbExclamation, int{vbOKOnly}, vbYesNoCancel | vbQuestion, vbAbortRetryIgnore | vbCritical}) {
    SCOPED_TRACE(style);
    const ShownText shown = ShowBox(sentence + " " + sentence, style);
    EXPECT_TRUE(shown.fits) << shown.text.toStdString();
    EXPECT_TRUE(shown.onScreen);
  }
}

// The program's hard line breaks are the box's: a box is as wide as its longest line where the
// screen holds it, so that no line breaks again between them (the re-scan question).
TEST(QtMessageBoxesTest, EachHardLineShowsWholeOnALineOfItsOwn) {
  const std::string br = std::string(vbLf) + std::string(vbCr), q = "\"";
  const std::string text =
      "The database search option " + q + "Embedded Info" + q + " has been newly selected. This will require" + br +
      "re-scanning your system inventory to include the embedded info from all your audio files." + br + br +
      "Depending on the number of files in your inventory and the speed of your system," + br +
      "this re-scan could take a few minutes to complete." + br + br + "Do you wish to continue?";
  const ShownText shown = ShowBox(text, vbYesNo | vbExclamation | vbDefaultButton2);
  EXPECT_EQ(shown.text.split('\n'),
            QStringList({"The database search option \"Embedded Info\" has been newly selected. This will require",
                         "re-scanning your system inventory to include the embedded info from all your audio files.", "",
                         "Depending on the number of files in your inventory and the speed of your system,",
                         "this re-scan could take a few minutes to complete.", "", "Do you wish to continue?"}));
  EXPECT_TRUE(shown.fits);
  EXPECT_TRUE(shown.onScreen);
  EXPECT_FALSE(shown.scrolls);
}

// A text taller than the screen: the box keeps to the screen with its buttons, and the text
// scrolls.
TEST(QtMessageBoxesTest, ATextTallerThanTheScreenScrollsInsideABoxOnTheScreen) {
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "Entry " + std::to_string(i) + " was not taken." + std::string(vbLf) + std::string(vbCr);
  const ShownText shown = ShowBox(text + "Tolvan uses only the drives given correctly.", vbOKOnly | vbExclamation);
  EXPECT_EQ(shown.text.count('\n'), 120);
  EXPECT_TRUE(shown.fits);
  EXPECT_TRUE(shown.onScreen);
  EXPECT_TRUE(shown.scrolls);
  EXPECT_TRUE(shown.buttonsOnScreen);
}

// --- Return on a button ------------------------------------------------------------------------

struct ReturnCase {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool inDialog;
  bool picture;
  bool presses;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.what; }

class ReturnOnAButton : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnOnAButton, PressesTheFocusedButtonOnly) {
  const ReturnCase& c = GetParam();
  QWidget window;
  QDialog dialog;
  QWidget& in = c.inDialog ? static_cast<QWidget&>(dialog) : window;
  in.resize(300, 100);
  auto* button = new Button(&in, c.picture ? QString() : "Apply");
  if (c.picture) button->setIcon(QIcon(QPixmap(16, 16)));
  // The dialog's default button, which Return must leave alone while another has the focus.
  auto* ok = new Button(&in, "OK");
  ok->move(120, 0);
  ok->setDefault(true);
  QSignalSpy pressed(button, &QPushButton::clicked), okPressed(ok, &QPushButton::clicked);
  ShowActive(in);
  button->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), button);
  QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
  EXPECT_EQ(pressed.count(), c.presses ? 1 : 0);
  EXPECT_EQ(okPressed.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReturnOnAButton,
    ::testing::Values(ReturnCase{"Return, a caption button of a window", Qt::Key_Return, Qt::NoModifier, false, false, true},
                      ReturnCase{"Enter, a picture button of a window", Qt::Key_Enter, Qt::KeypadModifier, false, true, true},
                      ReturnCase{"Return, a dialog's other button", Qt::Key_Return, Qt::NoModifier, true, false, true},
                      ReturnCase{"Enter, a dialog's picture button", Qt::Key_Enter, Qt::KeypadModifier, true, true, true},
                      ReturnCase{"Space, as before", Qt::Key_Space, Qt::NoModifier, false, false, true},
                      ReturnCase{"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, false, false},
                      ReturnCase{"Alt+Enter", Qt::Key_Enter, Qt::AltModifier, true, false, false}));

// --- the focus frame ---------------------------------------------------------------------------

TEST(ButtonTest, TheFocusedButtonIsFramedInTheSkinsColour) {
  QWidget window;
  window.resize(300, 100);
  auto* framed = new Button(&window, "Framed");
  auto* other = new Button(&window, "Other");
  for (Button* b : {framed, other}) b->resize(114, 38);
  other->move(150, 0);
  ShowActive(window);
  framed->setFocus();
  ASSERT_TRUE(framed->hasFocus());
  const QColor skin = VbColor(kSkinBack);
  for (Button* b : {framed, other}) {
    const QImage image = b->grab().toImage();
    const int y = image.height() / 2;
    // Both sides, inside the button's edge.
    const bool frameShows = image.pixelColor(3, y) == skin && image.pixelColor(image.width() - 4, y) == skin;
    EXPECT_EQ(frameShows, b == framed) << b->text().toStdString();
  }
}

}  // namespace
