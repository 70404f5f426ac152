/*
 * Checks how a NUL-separated list of drive roots becomes the numbered drive table.
 * PopNullTerminated takes one entry at a time off the front of the list. DriveIconNumber picks an
 * icon number from a drive's type and letter. ReadDriveConfiguration walks the list, asks the
 * drive facts about each two-character name and fills in the letters, icons, file lists and count.
 * The table tests call the helpers directly, the middle tests pass a FakeDriveFacts that records
 * what it was asked, and the last test reads the drives that TempDrives set up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/driveconfig.h"
#include "inventory_test_support.h"
#include "support/temp_drives.h"

using inventory::DriveConfiguration;
using inventory_testing::FakeDriveFacts;

namespace {

using namespace std::string_literals;

// One row of the pop table: the list before the call, the text expected back, and what the list
// must hold afterwards.
struct PopCase {
  std::string list;
  std::string popped;
  std::string rest;
};

class PopNull : public ::testing::TestWithParam<PopCase> {};

// An entry is taken only once its NUL is found. "no nul" gives back nothing and leaves the list as
// it was. "\0\0" gives an empty entry and keeps the second NUL, which then reads as the end of the
// list.
TEST_P(PopNull, TakesTheTextBeforeTheFirstNul) {
  std::string list = GetParam().list;
  EXPECT_EQ(inventory::PopNullTerminated(list), GetParam().popped);
  EXPECT_EQ(list, GetParam().rest);
}

// The s suffix makes std::string literals that keep their embedded NULs; a plain literal stops at
// the first one, so "C:\\\0D:\\\0\0" would shrink to "C:\\".
INSTANTIATE_TEST_SUITE_P(Table, PopNull,
                         ::testing::Values(PopCase{"C:\\\0D:\\\0\0"s, "C:\\", "D:\\\0\0"s},
                                           PopCase{"\0"s, "", ""}, PopCase{"no nul", "", "no nul"},
                                           PopCase{"", "", ""}, PopCase{"\0\0"s, "", "\0"s}));

struct IconCase {
  int type;
  const char* drive;
  int icon;
};

class DriveIcons : public ::testing::TestWithParam<IconCase> {};

// Type 2 gives 105 only on A: or B:, and the letter test ignores case (b: matches); on E: it gives
// 104. Types 0, 1, 3 and 9 all give 104.
TEST_P(DriveIcons, FollowTheDriveType) {
  EXPECT_EQ(inventory::DriveIconNumber(GetParam().type, GetParam().drive), GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(Table, DriveIcons,
                         ::testing::Values(IconCase{0, "C:", 104}, IconCase{1, "C:", 104}, IconCase{2, "A:", 105},
                                           IconCase{2, "B:", 105}, IconCase{2, "b:", 105}, IconCase{2, "E:", 104},
                                           IconCase{3, "A:", 104}, IconCase{4, "N:", 106}, IconCase{5, "D:", 102},
                                           IconCase{6, "R:", 103}, IconCase{9, "C:", 104}));

// The lower-case a: comes back as "A:". Each table has an empty slot at index 0 and another after
// the last drive, so four drives fill indexes 1 to 4 of six entries.
TEST(ReadDriveConfiguration, NumbersTheDrivesInListOrderWithTheirIcons) {
  FakeDriveFacts facts;
  facts.types = {{'A', platform::kDriveRemovable}, {'C', platform::kDriveFixed}, {'D', platform::kDriveCdrom},
                 {'E', platform::kDriveRemovable}};
  DriveConfiguration config;
  // Nine lists tagged "kept" show that the call resizes gDriveFileLists to count + 2 and leaves
  // the surviving entries as they were.
  config.gDriveFileLists = std::vector<datafiles::PathList>(9, datafiles::PathList{"kept"});
  inventory::ReadDriveConfiguration(config, "a:\\\0C:\\\0D:\\\0E:\\\0\0"s, facts);
  EXPECT_EQ(config.gDriveCount, 4);
  EXPECT_EQ(config.gDriveLetters, (std::vector<std::string>{"", "A:", "C:", "D:", "E:", ""}));
  EXPECT_EQ(config.gDriveIcons, (std::vector<std::int32_t>{0, 105, 104, 102, 104, 0}));
  EXPECT_EQ(facts.asked, "A: C: D: E: ") << "the two-character name is the root asked about";
  ASSERT_EQ(config.gDriveFileLists.size(), 6u);
  EXPECT_EQ(config.gDriveFileLists[1], datafiles::PathList{"kept"}) << "resized, contents kept";
}

// One config is reused across calls, so each check also shows that the count is set afresh on
// every call and not added to.
TEST(ReadDriveConfiguration, EndsOnAnEmptyOrUnterminatedListAndAtTwentySixDrives) {
  FakeDriveFacts facts;
  DriveConfiguration config;
  inventory::ReadDriveConfiguration(config, "", facts);
  EXPECT_EQ(config.gDriveCount, 0);
  inventory::ReadDriveConfiguration(config, "C:\\\0D:\\"s, facts);
  EXPECT_EQ(config.gDriveCount, 1) << "an entry without its NUL ends the list";
  inventory::ReadDriveConfiguration(config, "C:\\\0\0D:\\\0\0"s, facts);
  EXPECT_EQ(config.gDriveCount, 1) << "the double NUL ends it";
  std::string many;
  // Thirty entries give A to Z and then A to D again through i % 26. Only the first 26 are taken,
  // so index 26 is "Z:" and index 27 is the closing empty slot.
  for (int i = 0; i < 30; ++i) many += std::string(1, static_cast<char>('A' + i % 26)) + ":\\" + '\0';
  inventory::ReadDriveConfiguration(config, many + '\0', facts);
  EXPECT_EQ(config.gDriveCount, 26);
  EXPECT_EQ(config.gDriveLetters.size(), 28u);
  EXPECT_EQ(config.gDriveLetters[26], "Z:");
  EXPECT_EQ(config.gDriveLetters[27], "");
}

TEST(ReadDriveConfiguration, ReadsTheCurrentDriveMap) {
  testing_support::TempDrives drives("CDG");
  FakeDriveFacts facts;
  facts.types = {{'G', platform::kDriveRemote}};
  DriveConfiguration config;
  // The one-argument form takes its drives from the map that TempDrives installed, here C:, D: and
  // G:, in letter order.
  inventory::ReadDriveConfiguration(config);
  EXPECT_EQ(config.gDriveLetters, (std::vector<std::string>{"", "C:", "D:", "G:", ""}));
  EXPECT_EQ(config.gDriveIcons, (std::vector<std::int32_t>{0, 104, 104, 106, 0}));
}

}  // namespace
