#pragma once

// The data folder of the data files' tests: temporary drives, the data files' names in a folder
// on them and scripted message boxes; a file put there is left read-only, as the program leaves
// its data files. A write failure a test injects ends with it.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/datafilenames.h"
#include "platform/core/files.h"
#include "support/scripted_services.h"
#include "support/temp_drives.h"

namespace testing_support {

class DataFolder : public ::testing::Test {
 protected:
  explicit DataFolder(const char* folder = "C:\\data\\", const char* letters = "C")
      : drives(letters), files(datafiles::DataFileNames::InFolder(folder)) {
    drives.MakeFolder(folder);
  }
  ~DataFolder() override { platform::InjectWriteFailureAfter(-1); }

  // A data file as the program leaves it: read-only.
  void Put(const std::string& file, const std::string& bytes) const {
    drives.Write(file, bytes);
    platform::SetReadOnly(file, true);
  }
  std::string Get(const std::string& file) const { return drives.Read(file); }

  TempDrives drives;
  ScriptedMessageBoxes boxes;
  datafiles::DataFileNames files;
};

}  // namespace testing_support
