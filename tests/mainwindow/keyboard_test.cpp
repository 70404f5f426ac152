// The main window and its dialogs at the keyboard: the window has it again after each of its
// modal windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

#include "mainwindow/frmEditTapdeck.h"
#include "mainwindow/frmLauncher.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/frmTDButtonConfig.h"
#include "support/app_fixture.h"
#include "support/window_steps.h"

using testing_support::AppFixture;
using testing_support::OnModal;

namespace {

// The application's active window (a dialog's owner counts as active for QTest, not here).
bool BecomesActive(QWidget* w) {
  return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 3000);
}

class KeyboardTest : public AppFixture {
 protected:
  void SetUp() override {
    WriteDefaultSettings();
    window = OpenMainWindow();
    window->show();  // which makes it the active window
    ASSERT_TRUE(BecomesActive(window.get()));
  }

  std::unique_ptr<frmLauncher> window;

  bool MainWindowActive() const { return BecomesActive(window.get()); }
};

// --- the keyboard after a modal window ---------------------------------------------------------

struct OpenerCase {
  const char* what;
  void (*open)(frmLauncher&);
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.what; }

class AfterAModal : public KeyboardTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(AfterAModal, TheMainWindowHasTheKeyboardAgain) {
  auto close = OnModal<QDialog>([](QDialog& d) {
    ASSERT_TRUE(BecomesActive(&d));
    d.reject();  // Cancel without changes: it closes
  });
  GetParam().open(*window);
  EXPECT_TRUE(close.done());
  EXPECT_TRUE(MainWindowActive());
}

INSTANTIATE_TEST_SUITE_P(Table, AfterAModal,
                         ::testing::Values(OpenerCase{"all-presets editor", [](frmLauncher& w) { w.btnConfigure_Click(); }},
                                           OpenerCase{"one-preset editor", [](frmLauncher& w) { w.EditOnePreset(); }},
                                           OpenerCase{"preferences", [](frmLauncher& w) { w.btnSettings_Click(); }}));

}  // namespace
