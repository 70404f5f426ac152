// Programs started from a window (the help viewer, the waveform editor): each is reaped as it
// ends, and where its window took the keyboard with it, the window that started it has it again.
#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/qt/programstart_qt.h"
#include "support/temp_drives.h"

using platform::QtProgramStarter;

namespace {

// The file's bytes once the started program has written them.
std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 250; ++i) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    if (in) s << in.rdbuf();
    if (s.str().find('\n') != std::string::npos) return s.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

bool Gone(pid_t pid) { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }

bool BecomesActive(QWidget* w, int ms = 5000) {
  return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, ms);
}

void ShowActive(QWidget& w) {
  w.resize(200, 100);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(BecomesActive(&w));
}

class QtProgramStarterTest : public ::testing::Test {
 protected:
  // Orphans of this process's children come to it, as they come to a desktop's first process:
  // a program the starter left to another would stay a zombie here, unreaped.
  void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
  void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

  bool AllEnded() {
    return QTest::qWaitFor([this] { return starter.Running() == 0; }, 5000);
  }

  testing_support::TempDrives drives{"C"};
  std::string folder = drives.Host("C:\\");
  QtProgramStarter starter;
};

}  // namespace

TEST_F(QtProgramStarterTest, AProgramIsReapedAsItEnds) {
  ASSERT_TRUE(starter.Start("/bin/sh", {"-c", "echo $$ > pid; sleep 0.2"}, folder));
  const std::string pid = WaitForFile(folder + "/pid");
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(QTest::qWaitFor([&pid] { return Gone(std::stoi(pid)); }, 5000)) << "it stays a zombie";
  EXPECT_EQ(starter.Running(), 0);
}

TEST_F(QtProgramStarterTest, AProgramThatCannotBeStartedIsToldAndLeavesNothingToWatch) {
  EXPECT_FALSE(starter.Start(folder + "/no-such-program", {}, folder));
  EXPECT_FALSE(starter.Start("/bin/sh", {}, folder + "/no-such-folder"));
  EXPECT_EQ(starter.Running(), 0);
}

// Who has the keyboard when the program ends.
enum class AtTheEnd {
  NoWindow,               // the program's window had it and closed
  NoWindowOpenerGone,     // the same, and the window that started it has closed meanwhile
  AnotherWindowOfOurs,    // the user went on in another window of the program
};

struct KeyboardCase {
  const char* what;
  AtTheEnd atTheEnd;
};

void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.what; }

class KeyboardAfterAProgram : public QtProgramStarterTest, public ::testing::WithParamInterface<KeyboardCase> {};

TEST_P(KeyboardAfterAProgram, GoesBackToTheWindowThatStartedItOnlyWhenNoWindowHasIt) {
  const AtTheEnd atTheEnd = GetParam().atTheEnd;
  QWidget main, other;
  ShowActive(main);
  QDialog opener(&main);
  ShowActive(opener);
  ASSERT_TRUE(starter.Start("/bin/sh", {"-c", "sleep 0.4"}, folder));
  if (atTheEnd == AtTheEnd::AnotherWindowOfOurs) {
    ShowActive(other);
  } else {
    // A stand-in for the program's window: it takes the keyboard and, gone, leaves it to no
    // window.
    auto* programWindow = new QWidget;
    ShowActive(*programWindow);
    delete programWindow;
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 3000));
    if (atTheEnd == AtTheEnd::NoWindowOpenerGone) opener.hide();
  }
  ASSERT_TRUE(AllEnded());
  switch (atTheEnd) {
    case AtTheEnd::NoWindow: EXPECT_TRUE(BecomesActive(&opener)); break;
    case AtTheEnd::NoWindowOpenerGone: EXPECT_TRUE(BecomesActive(&main)); break;
    case AtTheEnd::AnotherWindowOfOurs:
      EXPECT_FALSE(BecomesActive(&opener, 1000));
      EXPECT_EQ(QApplication::activeWindow(), &other);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyboardAfterAProgram,
    ::testing::Values(KeyboardCase{"its window left the keyboard to none", AtTheEnd::NoWindow},
                      KeyboardCase{"the same, its starter closed meanwhile", AtTheEnd::NoWindowOpenerGone},
                      KeyboardCase{"another window of ours has it", AtTheEnd::AnotherWindowOfOurs}));
