#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/clock.h"
#include "support/fake_mediaplayer.h"
#include "support/recording_printer.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"
#include "windows/shareddata.h"

namespace testing_support {

// A program on temporary drives, without its windows: its folder is C:\app\ with an empty data
// folder, every service is a double, the clock reads 12/10/2026 9:30:00 AM and the program
// state is the fixture's own, fresh for each test. The tests of a part alone make the part on
// it; AppFixture adds the main window.
class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture();
  ~ProgramFixture() override;

  // prefs.dat and preset.dat with their defaults, so that loading announces nothing.
  void WriteDefaultSettings() const;
  // Runs `step` with every write failing. True when it told so in exactly one box, "Data File
  // Not Saved" (answered OK); otherwise the test fails.
  bool FailsToWrite(const std::function<void()>& step);
  // The splash's inventory check: a missing inventory file is rebuilt without a message.
  void CheckInventoryFiles();

  static constexpr const char* kAppPath = "C:\\app\\";
  static constexpr const char* kDataPath = "C:\\app\\data\\";

  ProgramState state;
  TempDrives drives{"CD"};
  ScriptedMessageBoxes boxes;
  RecordingProgramStarter starter;
  ScriptedFileDialogs dialogs;
  RecordingPrinter printer;
  FakeMediaPlayer player;
  platform::FixedClock clock{{2026, 12, 10, 9, 30, 0}};
};

}  // namespace testing_support
