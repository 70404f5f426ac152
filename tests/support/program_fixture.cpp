/*
 * Builds each test's program environment. The constructor points the state's paths at the app and
 * data folders, makes the data folder on the temporary drives and installs the fixed clock for the
 * whole platform layer; the destructor removes the clock. The helpers write the default settings
 * files, run one step under failing writes and check its single box, and mark the inventory for
 * rebuilding when a file is missing.
 */
#include "support/program_fixture.h"

#include "datafiles/prefs.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"

namespace testing_support {

ProgramFixture::ProgramFixture() {
  Declarations& decl = state.decl;
  decl.gAppPath = kAppPath;
  decl.files = datafiles::DataFileNames::InFolder(kDataPath);
  drives.MakeFolder(kDataPath);
  platform::SetClock(&clock);
}

ProgramFixture::~ProgramFixture() {
  platform::SetClock(nullptr);
}

bool ProgramFixture::FailsToWrite(const std::function<void()>& step) {
  // The count is taken first, so only boxes shown by `step` are checked.
  const std::size_t before = boxes.shown().size();
  boxes.Answer(platform::vbOK);
  // Injection is switched on only around `step`, so the fixture's own writes before and after it
  // go through.
  platform::InjectWriteFailureAfter(0);
  step();
  platform::InjectWriteFailureAfter(-1);
  EXPECT_EQ(boxes.shown().size(), before + 1);
  if (boxes.shown().size() != before + 1) return false;
  EXPECT_EQ(boxes.shown().back().title, "Data File Not Saved");
  return boxes.shown().back().title == "Data File Not Saved";
}

void ProgramFixture::WriteDefaultSettings() const {
  const auto& files = state.decl.files;
  drives.Write(files.gPrefsFile, datafiles::PrefsLine(datafiles::Preferences()));
  drives.Write(files.gPresetFile, datafiles::PresetLines(datafiles::Presets()));
}

void ProgramFixture::CheckInventoryFiles() {
  Declarations& decl = state.decl;
  for (const std::string* file : {&decl.files.gInvSumFile, &decl.files.gInventoryFile}) {
    // Either file missing sets the flag. Any other result from FileLen leaves the flag as it was.
    if (platform::FileLen(*file).error == platform::errFileNotFound) decl.gRebuildInventory = true;
  }
}

}  // namespace testing_support
