// The keyboard around the platform's windows: who has it after a modal window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/core/msgbox.h"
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
}  // namespace
