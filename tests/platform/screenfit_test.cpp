// Windows on the screens users have: the size a window takes, where it goes, where the playlist
// editor opens beside the main window, and a window too large for its screen shrunk and
// scrolled with every control in reach.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <ostream>
#include <string>

#include "platform/qt/screenfit.h"

namespace {

using platform::FittedSize;
using platform::KeptInside;
using platform::PlaceBeside;

// The areas screens leave to windows.
const QRect k1280(0, 0, 1280, 1024);
// The room ends at 30 + 738 = 768, the bottom of a 1024 x 768 screen.
const QRect k1024Panel(0, 30, 1024, 738);  // a 30 pixel panel along the top
// 1920 / 1.75 and 1080 / 1.75 are 1097.1 and 617.1, taken down to whole pixels.
const QRect k1097(0, 0, 1097, 617);        // a 1920 x 1080 screen at 175 %
const QRect k800(0, 0, 800, 600);
const QRect k800Panel(0, 0, 800, 570);

// The windows, as designed, and their frames.
const QSize kMain(1000, 606);      // captionless
const QSize kEditor(922, 396);     // the all-presets editor
const QSize kHelp(656, 570);       // the help viewer
const QSize kPlaylist(712, 428);   // captionless
// A titled frame adds 1 + 1 = 2 to a window's width and 24 + 1 = 25 to its height.
const QMargins kTitled(1, 24, 1, 1);
// This is a scroll bar's thickness: a window scrolled one way grows by it the other way.
constexpr int kBar = 16;

// Each case gives the client size FittedSize must return for this design, frame and room.
struct FitCase {
  const char* what;
  QSize design;
  QMargins frame;
  QRect room;
  QSize fitted;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }

class FittedSizeTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittedSizeTest, AWindowTakesItsDesignOrWhatTheRoomHolds) {
  const FitCase& c = GetParam();
  const QSize fitted = FittedSize(c.design, c.frame, c.room, kBar);
  EXPECT_EQ(fitted, c.fitted) << c.what << ": " << fitted.width() << "x" << fitted.height();
  // Besides the exact size, each case checks that the fitted size plus its frame lies within the
  // room both ways.
  EXPECT_LE(fitted.width() + c.frame.left() + c.frame.right(), c.room.width()) << c.what;
  EXPECT_LE(fitted.height() + c.frame.top() + c.frame.bottom(), c.room.height()) << c.what;
}

// Traced: the editor's 922 + 2 is past 800, so it becomes 798 wide and its bar makes it 396 + 16 =
// 412 tall, 437 with its frame. For the help viewer, 570 + 25 is past 570, so it becomes 545 tall
// and 656 + 16 wide. In the 810 x 565 case the sideways bar makes 565 + 16 + 25 = 606, past 600,
// so it scrolls down too and is 600 - 25 = 575 tall.
INSTANTIATE_TEST_SUITE_P(
    Screens, FittedSizeTest,
    ::testing::Values(
        FitCase{"main window, 1280x1024", kMain, {}, k1280, kMain},
        FitCase{"main window, 1024x768 with a panel", kMain, {}, k1024Panel, kMain},
        FitCase{"main window, 1097x617", kMain, {}, k1097, kMain},
        FitCase{"main window, 800x600: both ways scrolled", kMain, {}, k800, {800, 600}},
        FitCase{"presets editor, 1024x768 with a panel", kEditor, kTitled, k1024Panel, kEditor},
        FitCase{"presets editor, 1097x617", kEditor, kTitled, k1097, kEditor},
        FitCase{"presets editor, 800x600: scrolled sideways, its bar below the rows", kEditor, kTitled, k800,
                {798, 396 + kBar}},
        FitCase{"help viewer, 800x600", kHelp, kTitled, k800, kHelp},
        FitCase{"help viewer, 800x600 with a panel: scrolled down, its bar beside", kHelp, kTitled, k800Panel,
                {656 + kBar, 545}},
        FitCase{"a bar one way leaves too little the other way: both scrolled", QSize(810, 565), kTitled,
                k800, {798, 575}},
        FitCase{"playlist editor, 800x600", kPlaylist, {}, k800, kPlaylist}));

// The last argument is the minimum. 900 + 2 is past 800, so the width would be 798, but the
// minimum raises it to 820. 500 + 25 fits in 570, and with a bar of 0 the height stays 500.
TEST(FittedSize, NeverBelowTheWindowsMinimum) {
  EXPECT_EQ(FittedSize(QSize(900, 500), kTitled, k800Panel, 0, QSize(820, 300)), QSize(820, 500));
}

struct KeepCase {
  const char* what;
  QPoint wanted;
  QSize size;
  QRect room;
  QPoint kept;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.what; }

class KeptInsideTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeptInsideTest, AWindowMovesTheLeastThatPutsItWhollyOnTheScreen) {
  const KeepCase& c = GetParam();
  EXPECT_EQ(KeptInside(c.wanted, c.size, c.room), c.kept) << c.what;
}

// Traced: the room ends at 1024 and 768, so a 560 x 417 window goes back to 1024 - 560 = 464 and
// 768 - 417 = 351.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeptInsideTest,
    ::testing::Values(KeepCase{"inside: unmoved", {100, 80}, {560, 417}, k1024Panel, {100, 80}},
                      KeepCase{"under the top panel: below it", {100, 0}, {560, 417}, k1024Panel, {100, 30}},
                      KeepCase{"past the right and bottom: back in", {700, 500}, {560, 417}, k1024Panel, {464, 351}},
                      KeepCase{"off the left: at the left edge", {-40, 100}, {560, 417}, k800, {0, 100}},
                      KeepCase{"larger than the screen: its top left in it", {50, 50}, {1000, 606}, k800, {0, 0}},
                      KeepCase{"exactly the screen: unmoved", {0, 0}, {1097, 617}, k1097, {0, 0}}));

struct BesideCase {
  const char* what;
  QRect main;
  QRect room;
  QPoint placed;
};

void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.what; }

class PlaceBesideTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(PlaceBesideTest, ThePlaylistEditorCoversTheLeastOfTheMainWindow) {
  const BesideCase& c = GetParam();
  const QPoint placed = PlaceBeside(c.main, kPlaylist, c.room);
  EXPECT_EQ(placed, c.placed) << c.what << ": " << placed.x() << "," << placed.y();
  // Wherever it goes, all 712 x 428 of the playlist editor must lie in the room.
  EXPECT_TRUE(c.room.contains(QRect(placed, kPlaylist))) << c.what;
}

// Traced with the 1000 x 606 main window at 900: 1900 + 712 is past 1920, so the editor goes left,
// at 900 - 712 = 188. Low at 600 on a 1280-wide screen, no side holds it, so it goes above at 600
// - 428 = 172. Where nothing holds it, it takes the room's bottom right: 1280 - 712 = 568 and 1024
// - 428 = 596, covering the main window's last 10 rows.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceBesideTest,
    ::testing::Values(
        BesideCase{"1920x1080: to its right", QRect(QPoint(0, 0), kMain), QRect(0, 0, 1920, 1080), {1000, 0}},
        BesideCase{"main window at the right: to its left", QRect(QPoint(900, 300), kMain), QRect(0, 0, 1920, 1080),
                   {188, 300}},
        BesideCase{"main window low on a tall screen: above it", QRect(QPoint(0, 600), kMain), QRect(0, 0, 1280, 1280),
                   {0, 172}},
        BesideCase{"1280x1024: the bottom right corner, over 10 pixels of the margin below the presets",
                   QRect(QPoint(0, 0), kMain), k1280, {568, 596}},
        BesideCase{"1024x768 with a panel: the bottom right corner", QRect(QPoint(0, 30), kMain), k1024Panel,
                   {312, 340}},
        BesideCase{"1097x617: the bottom right corner", QRect(QPoint(0, 0), kMain), k1097, {385, 189}},
        BesideCase{"800x600, the main window filling it: the far corner", QRect(0, 0, 800, 600), k800, {88, 172}}));

// A window laid out for more than the screen holds, with a button in its far corner and one
// it keeps hidden.
struct BigWindow {
  QWidget window;
  QPushButton* corner;
  QPushButton* hidden;
  // This is the size the window was laid out for, kept so the test can check that the controls
  // keep their places after fitting.
  QSize design;

  explicit BigWindow(QSize size) : design(size) {
    window.setFixedSize(size);
    corner = new QPushButton("OK", &window);
    // The button sits 100 from the right edge and 40 from the bottom, so a window shrunk to a
    // smaller screen shows it only when scrolled.
    corner->setGeometry(size.width() - 100, size.height() - 40, 90, 30);
    hidden = new QPushButton("Later", &window);
    hidden->setGeometry(10, 10, 90, 30);
    hidden->hide();
  }
};

// This is the primary screen's available geometry: the screen less the panels the desktop keeps.
QRect Room() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(FitOnScreen, AWindowLargerThanTheScreenShrinksToItAndScrollsToEveryControl) {
  BigWindow w(Room().size() + QSize(200, 150));
  w.window.move(Room().topLeft() + QPoint(30, 20));
  QWidget* controls = platform::FitOnScreen(w.window);
  // A window too large gets a new widget for its controls, not itself, and ControlsOf finds that
  // widget again later.
  ASSERT_NE(controls, &w.window);
  EXPECT_EQ(platform::ControlsOf(w.window), controls);
  EXPECT_EQ(w.corner->parentWidget(), controls) << "the controls move, their places kept";
  EXPECT_EQ(w.corner->geometry(), QRect(w.design.width() - 100, w.design.height() - 40, 90, 30));

  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
  EXPECT_TRUE(Room().contains(w.window.frameGeometry())) << "wholly on the screen, from its top left";
  EXPECT_TRUE(w.hidden->isHidden()) << "a hidden control stays hidden";
  EXPECT_TRUE(w.corner->isVisible());

  // The scroll area sets its widget in its viewport, so the scroll area is the grandparent of the
  // controls.
  auto* scroll = qobject_cast<QScrollArea*>(controls->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  // The area scrolls until the corner button shows in its viewport, and the checks then hold that
  // to both the screen and the viewport.
  scroll->ensureWidgetVisible(w.corner);
  const QRect corner(w.corner->mapToGlobal(QPoint(0, 0)), w.corner->size());
  EXPECT_TRUE(Room().contains(corner)) << "the far corner's button scrolls into the screen";
  EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(w.corner->mapTo(scroll->viewport(), QPoint(0, 0)), w.corner->size())));
}

TEST(FitOnScreen, AWindowTheScreenHoldsKeepsItsSizeAndScrollsNothing) {
  // Its top left off the screen, and its bottom right past it.
  for (const QPoint wanted : {Room().topLeft() - QPoint(50, 40), Room().bottomRight() - QPoint(100, 100)}) {
    BigWindow fitted(QSize(400, 300));
    QWidget* controls = platform::FitOnScreen(fitted.window);
    EXPECT_EQ(platform::FitOnScreen(fitted.window), controls) << "fitted once";
    fitted.window.move(wanted);
    fitted.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fitted.window));
    EXPECT_EQ(fitted.window.size(), QSize(400, 300));
    EXPECT_TRUE(Room().contains(fitted.window.frameGeometry()));
    // Even a window that fits gets the scroll area, only with neither bar shown.
    auto* scroll = qobject_cast<QScrollArea*>(controls->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  }
}

TEST(KeepOnScreen, AWindowThatLaysItselfOutShrinksToTheScreenButNotBelowItsMinimum) {
  QWidget window;
  window.setMinimumSize(200, Room().height() + 50);
  window.resize(Room().width() + 300, Room().height() + 80);
  // KeepOnScreen only resizes and places the window. Asked for 300 more than the room's width and
  // 80 more than its height, the window stops at its minimum height, 50 past the room.
  platform::KeepOnScreen(window);
  EXPECT_EQ(platform::ControlsOf(window), &window) << "its controls stay where they are";
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.frameGeometry().width(), Room().width()) << "as wide as the screen, its frame included";
  EXPECT_EQ(window.height(), Room().height() + 50) << "as tall as its minimum";
  EXPECT_EQ(window.pos(), Room().topLeft()) << "too tall still: its top left on the screen";
}

}  // namespace
