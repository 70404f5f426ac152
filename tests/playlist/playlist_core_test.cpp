// The playlist editor's Qt-free core: play-time texts, the .m3u file, the player's rules.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/drives.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "playlist/m3u.h"
#include "playlist/playerrules.h"
#include "playlist/playtime.h"
#include "support/temp_drives.h"

namespace {

struct TimeCase {
  long long seconds;
  const char* text;
};

// Under an hour the text is M:SS; from an hour on it is H:MM:SS, and hours run past 24 and 99
// (400000 s is 111:06:40). A negative count shows as zero.
TEST(FormatPlayTime, GivesMinutesOrHoursWithTwoTrailingBlanks) {
  const TimeCase cases[] = {
      {0, "0:00  "},       {5, "0:05  "},       {65, "1:05  "},         {600, "10:00  "},
      {3599, "59:59  "},   {3600, "1:00:00  "}, {3725, "1:02:05  "},    {5400, "1:30:00  "},
      {7199, "1:59:59  "}, {32767, "9:06:07  "}, {36000, "10:00:00  "}, {400000, "111:06:40  "},
      {-1, "0:00  "},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(FormatPlayTime(c.seconds), c.text) << c.seconds;
}

// Counts longer than the window's time labels hold show as the longest they hold.
TEST(FormatPlayTime, ShowsNoMoreThanTheLabelsHold) {
  // The first two cases place kLongestPlayTime at 9999:59:59, that is 35999999 s. Anything above
  // it shows the cap, even RoundSeconds(1e300) or INT64_MAX, so no step of the conversion may
  // overflow.
  const TimeCase cases[] = {
      {kLongestPlayTime - 1, "9999:59:58  "},  {kLongestPlayTime, "9999:59:59  "},
      {kLongestPlayTime + 1, "9999:59:59  "},  {112195064, "9999:59:59  "},  // 31165 hours
      {RoundSeconds(1e300), "9999:59:59  "},  {INT64_MAX, "9999:59:59  "},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(FormatPlayTime(c.seconds), c.text) << c.seconds;
}

// RoundSeconds takes a half to the even neighbour and a negative count to 0. WholeSeconds drops
// the fraction, so 59.99 s elapsed is 59, and it also floors a negative value at 0.
TEST(FormatPlayTime, RoundsHalvesToEvenAndCutsElapsedTimes) {
  EXPECT_EQ(RoundSeconds(2.5), 2);
  EXPECT_EQ(RoundSeconds(3.5), 4);
  EXPECT_EQ(RoundSeconds(0.49), 0);
  EXPECT_EQ(RoundSeconds(-3), 0);
  EXPECT_EQ(WholeSeconds(59.99), 59);
  EXPECT_EQ(WholeSeconds(-0.5), 0);
}

// The tests use C: and D: paths on these temporary drives. map() gives every read and write the
// same current drive mapping, so both directions of the conversion agree.
class M3uTest : public ::testing::Test {
 protected:
  testing_support::TempDrives drives{"CD"};
  const platform::DriveMap& map() const { return platform::CurrentDriveMap(); }
};

// Six of the eleven lines survive. The # lines, the blank line, the URL and the plain relative
// path are skipped, but a path that climbs with .. is kept. Blanks and quotes round a path are
// removed and a comma stays in the name. Forward slashes become backslashes with the letter's case
// kept. A host path reads as its drive path when a drive maps it, and is kept whole otherwise,
// even on a last line with no line end.
TEST_F(M3uTest, ReadsDriveAndMappedHostPathsAndSkipsTheRest) {
  const std::string hostD = drives.Host("D:\\Songs\\b.wav");
  const std::string bytes = "#EXTM3U\r\n"
                            "#EXTINF:123,Artist - C:\\x.mp3\r\n"
                            "C:\\Music\\Hello, World.mp3\r\n"
                            "   \"C:\\Music\\Quoted.wav\"\r\n"
                            "Music\\Relative.mp3\n"
                            "..\\Up.mp3\n"
                            "c:/music/t4.au\n"
                            "\r\n"
                            "http://host/stream.mp3\r\n" +
                            hostD + "\r\n"
                            "/nowhere/at/all.mp3";
  const std::vector<std::string> expected = {"C:\\Music\\Hello, World.mp3", "C:\\Music\\Quoted.wav", "..\\Up.mp3",
                                             "c:\\music\\t4.au", "D:\\Songs\\b.wav", "/nowhere/at/all.mp3"};
  EXPECT_EQ(ReadPlaylistEntries(bytes, map()), expected);
}

// An entry that climbs with ".." is read as the path it leads to: on its drive no higher than
// the root, or, in host form, on no drive (the track is then invalid); it is written so.
TEST_F(M3uTest, AnEntryThatClimbsStaysOnItsDriveOrIsOnNone) {
  const std::string outside = drives.root() + "/elsewhere/tone5.wav";
  // D:\..\..\Songs\.\b.wav stops at D:'s root and drops the ".", giving D:\Songs\b.wav. The last
  // line climbs from D:'s host folder to the host's root and then follows outside, so it lands on
  // no drive.
  const std::string bytes = "D:\\..\\..\\Songs\\.\\b.wav\r\n"
                            "d:/x/../../../b.wav\r\n"
                            "..\\Up.mp3\r\n" +
                            drives.Host("C:\\Music") + "/../Music/a.wav\r\n" +
                            drives.Host("D:\\") + "/../../../../../../../.." + outside + "\r\n";
  const std::vector<std::string> expected = {"D:\\Songs\\b.wav", "d:\\b.wav", "..\\Up.mp3", "C:\\Music\\a.wav",
                                             outside};
  const std::vector<std::string> tracks = ReadPlaylistEntries(bytes, map());
  EXPECT_EQ(tracks, expected);
  // Drive entries are written as host paths, the lower-case d: included. The relative entry and
  // the driveless one go out as they stand, and every line ends in CRLF.
  EXPECT_EQ(PlaylistFileBytes(tracks, map()), drives.Host("D:\\Songs\\b.wav") + "\r\n" + drives.Host("D:\\b.wav") +
                                                   "\r\n..\\Up.mp3\r\n" + drives.Host("C:\\Music\\a.wav") + "\r\n" +
                                                   outside + "\r\n");
  // A track kept as it stood in the list (typed, say) is written where it leads.
  EXPECT_EQ(PlaylistFileBytes({"D:\\..\\..\\b.wav"}, map()), drives.Host("D:\\b.wav") + "\r\n");
}

// An empty row (the one row of an empty list) is no track: no empty line is written for it.
TEST_F(M3uTest, WritesHostPathsEndedByCrLfAndReadsThemBack) {
  // The empty third row is dropped, so four rows give three lines.
  const std::vector<std::string> paths = {"C:\\Music\\Hello, World.mp3", "D:\\b.wav", "", "/nowhere/x.mp3"};
  const std::string bytes = PlaylistFileBytes(paths, map());
  EXPECT_EQ(bytes, drives.Host("C:\\Music\\Hello, World.mp3") + "\r\n" + drives.Host("D:\\b.wav") + "\r\n" +
                       "/nowhere/x.mp3\r\n");
  // A list holding only the empty row writes zero bytes, not a lone CRLF.
  EXPECT_EQ(PlaylistFileBytes({""}, map()), "");
  // A forward-slash drive path read in is written as the host path it names.
  EXPECT_EQ(PlaylistFileBytes(ReadPlaylistEntries("C:/Music/a.au\r\n", map()), map()),
            drives.Host("C:\\Music\\a.au") + "\r\n");
  // Reading the written bytes back turns each host path into its drive path again, so the round
  // trip keeps the three non-empty rows.
  EXPECT_EQ(ReadPlaylistEntries(bytes, map()),
            (std::vector<std::string>{"C:\\Music\\Hello, World.mp3", "D:\\b.wav", "/nowhere/x.mp3"}));
}

// The new content goes through a twin named .tmp, which must be gone once the write ends. A
// read-only list makes the write throw VbError and keeps its old content.
TEST_F(M3uTest, WriteReplacesThroughATwinAndLeavesAReadOnlyListAlone) {
  drives.Write("C:\\lists\\a.m3u", "old\r\n");
  WritePlaylistBytes("C:\\lists\\a.m3u", {"C:\\x.wav"}, map());
  EXPECT_EQ(drives.Read("C:\\lists\\a.m3u"), drives.Host("C:\\x.wav") + "\r\n");
  EXPECT_FALSE(drives.Exists("C:\\lists\\a.m3u.tmp"));
  platform::SetReadOnly("C:\\lists\\a.m3u", true);
  EXPECT_THROW(WritePlaylistBytes("C:\\lists\\a.m3u", {"C:\\y.wav"}, map()), platform::VbError);
  EXPECT_EQ(drives.Read("C:\\lists\\a.m3u"), drives.Host("C:\\x.wav") + "\r\n");
}

// Only the last path component counts, so the folder Mu.mp3 changes nothing. A .mp3 ending is
// dropped in any letter case; any other ending is kept.
TEST(TrackTitle, DropsTheExtensionOfMp3OnlyInAnyCase) {
  EXPECT_EQ(TrackTitle("C:\\Music\\Song.MP3"), "Song");
  EXPECT_EQ(TrackTitle("C:\\Music\\Song.wav"), "Song.wav");
  EXPECT_EQ(TrackTitle("C:\\Music\\Song"), "Song");
  EXPECT_EQ(TrackTitle("C:\\Mu.mp3\\Song"), "Song");
  // A track on none of the drives keeps its host path: its title is still the file's name.
  EXPECT_EQ(TrackTitle("/nowhere/at/all.mp3"), "all");
  EXPECT_EQ(TrackTitle("/nowhere/at/all.wav"), "all.wav");
}

// Validity patterns as strings: 'v' a valid row, 'x' an invalid one.
playerrules::RowValid Pattern(const std::string& p) {
  // Rows count from 0 here, while the rules' track numbers count from 1: in xxvv, Head gives track
  // 3, which is row 2. A row outside the pattern is invalid.
  return [p](int r) { return r >= 0 && r < static_cast<int>(p.size()) && p[r] == 'v'; };
}

struct MoveCase {
  const char* pattern;
  playerrules::Target target;
  int current;
  int expected;
};

// Head, Next and Prev move to the first, next or previous valid track. When there is none, the
// current track stays, as vvxx with Next from 2 shows.
TEST(PlayerRules, TargetMovesStayInsideTheGrid) {
  using enum playerrules::Target;
  const MoveCase cases[] = {
      {"xxvv", Head, 4, 3}, {"vvv", Head, 2, 1},   {"xxx", Head, 2, 2},  {"vxv", Next, 1, 3},
      {"vvxx", Next, 2, 2}, {"vxxx", Next, 1, 1},  {"xxx", Next, 3, 3},  {"vxxv", Prev, 4, 1},
      {"xxv", Prev, 3, 3},  {"xxvv", Prev, 4, 3},  {"xxx", Prev, 1, 1},  {"vv", Curr, 2, 2},
      {"vv", Next, 2, 2},   {"vv", Prev, 1, 1},
  };
  for (const MoveCase& c : cases) {
    const int rows = static_cast<int>(std::string(c.pattern).size());
    EXPECT_EQ(playerrules::MoveTarget(c.target, c.current, rows, Pattern(c.pattern), 0), c.expected)
        << c.pattern << " " << static_cast<int>(c.target) << " from " << c.current;
  }
  // Clik goes by the last argument, a row counted from 0, and ignores validity. Row 1 of vxv gives
  // track 2 although that row is invalid, and row 40 of three rows is held to track 3.
  EXPECT_EQ(playerrules::MoveTarget(Clik, 1, 3, Pattern("vxv"), 1), 2);
  EXPECT_EQ(playerrules::MoveTarget(Clik, 1, 3, Pattern("vvv"), 40), 3);
}

// The track a load makes current, and the one it leaves in the player.
TEST(PlayerRules, ALoadedListIsCurrentAtItsFirstValidTrackAndHeldAtItsLast) {
  // With no valid row, FirstValidTrack still gives 1 while LastValidTrack gives 0; the empty
  // pattern behaves the same way.
  const std::tuple<const char*, int, int> cases[] = {
      {"vx", 1, 1}, {"vvx", 1, 2}, {"xvxvxx", 2, 4}, {"vvv", 1, 3}, {"xxx", 1, 0}, {"", 1, 0},
  };
  for (const auto& [pattern, first, last] : cases) {
    const int rows = static_cast<int>(std::string(pattern).size());
    EXPECT_EQ(playerrules::FirstValidTrack(rows, Pattern(pattern)), first) << pattern;
    EXPECT_EQ(playerrules::LastValidTrack(rows, Pattern(pattern)), last) << pattern;
  }
}

struct ContinuationCase {
  const char* pattern;
  int current;
  const char* expected;
};

// The result is PlayNext when any later row is valid, as from track 2 in xvxxv. It is LoadHead
// when only invalid rows follow, or none at all.
TEST(PlayerRules, ContinuationPlaysTheNextValidTrackOrGoesBackToTheHead) {
  const ContinuationCase cases[] = {
      {"vvv", 1, "PlayNext"}, {"vxv", 1, "PlayNext"}, {"vvv", 3, "LoadHead"},
      {"vvx", 2, "LoadHead"}, {"vvxx", 2, "LoadHead"}, {"xvxxv", 2, "PlayNext"},
  };
  for (const ContinuationCase& c : cases) {
    const int rows = static_cast<int>(std::string(c.pattern).size());
    EXPECT_EQ(playerrules::CommandCode(playerrules::ContinuationCommand(c.current, rows, Pattern(c.pattern))),
              c.expected)
        << c.pattern << " after " << c.current;
  }
}

// Each code is four action letters followed by four target letters, and each one parses and prints
// back unchanged.
TEST(PlayerRules, EveryCommandInUseParsesToItsActionAndTargetAndBack) {
  using enum playerrules::Action;
  using enum playerrules::Target;
  struct Case {
    const char* code;
    playerrules::Command command;
  };
  const Case cases[] = {
      {"PlayCurr", {Play, Curr}},  {"ResuCurr", {Resume, Curr}}, {"PausCurr", {Pause, Curr}},
      {"StopCurr", {Stop, Curr}},  {"LoadNext", {Load, Next}},   {"LodpNext", {LoadPaused, Next}},
      {"PlayNext", {Play, Next}},  {"LoadPrev", {Load, Prev}},   {"LodpPrev", {LoadPaused, Prev}},
      {"PlayPrev", {Play, Prev}},  {"LoadClik", {Load, Clik}},   {"LodpClik", {LoadPaused, Clik}},
      {"PlayClik", {Play, Clik}},  {"LoadHead", {Load, Head}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playerrules::ParseCommand(c.code), c.command) << c.code;
    EXPECT_EQ(playerrules::CommandCode(c.command), c.code);
  }
}

// An action the player has no operation for leaves it alone; any target but the four moves
// keeps the current track, a missing one included.
TEST(PlayerRules, UnknownLettersParseToNoActionAndNoMove) {
  using enum playerrules::Action;
  using enum playerrules::Target;
  // Matching is exact and reads at most eight letters. Lower-case playnext matches neither half,
  // PlayNextX reads as PlayNext, and a cut-short target such as StopHea counts as none.
  const std::pair<const char*, playerrules::Command> cases[] = {
      {"SkipNext", {None, Next}}, {"PlayLast", {Play, Curr}}, {"Play", {Play, Curr}},  {"", {None, Curr}},
      {"playnext", {None, Curr}}, {"PlayNextX", {Play, Next}}, {"Pla", {None, Curr}}, {"StopHea", {Stop, Curr}},
  };
  for (const auto& [code, command] : cases) EXPECT_EQ(playerrules::ParseCommand(code), command) << code;
}

// The cases fit a window of twelve rows starting at the first argument. Row 11 lies inside a
// window at 0 and keeps it, while rows 12, 20 and 4 lie outside their windows and become the new
// first row.
TEST(PlayerRules, ScrollKeepsTheCurrentRowInTheTwelveVisibleRows) {
  EXPECT_EQ(playerrules::ScrollTopRow(0, 20), 20);
  EXPECT_EQ(playerrules::ScrollTopRow(15, 22), 15);
  EXPECT_EQ(playerrules::ScrollTopRow(10, 4), 4);
  EXPECT_EQ(playerrules::ScrollTopRow(0, 11), 0);
  EXPECT_EQ(playerrules::ScrollTopRow(0, 12), 12);
}

// The eight letters of a command a button or click sends, "" for none.
std::string Code(const std::optional<playerrules::Command>& command) {
  return command ? playerrules::CommandCode(*command) : std::string();
}

// In state 6 only Stop sends anything, and in state 0 Stop sends nothing. Fwd and Rev load, load
// paused or play the next or previous track, depending on the state.
TEST(PlayerRules, TransportTable) {
  using playerrules::Button;
  struct Case {
    Button button;
    int state;
    const char* expected;
  };
  const Case cases[] = {
      {Button::Play, 0, "PlayCurr"},  {Button::Play, 1, "ResuCurr"},  {Button::Play, 2, ""},
      {Button::Play, 6, ""},          {Button::Pause, 0, ""},         {Button::Pause, 1, "ResuCurr"},
      {Button::Pause, 2, "PausCurr"}, {Button::Pause, 6, ""},         {Button::Stop, 0, ""},
      {Button::Stop, 1, "StopCurr"},  {Button::Stop, 2, "StopCurr"},  {Button::Stop, 6, "StopCurr"},
      {Button::Fwd, 0, "LoadNext"},   {Button::Fwd, 1, "LodpNext"},   {Button::Fwd, 2, "PlayNext"},
      {Button::Fwd, 6, ""},           {Button::Rev, 0, "LoadPrev"},   {Button::Rev, 1, "LodpPrev"},
      {Button::Rev, 2, "PlayPrev"},   {Button::Rev, 6, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(playerrules::TransportCommand(c.button, c.state, true, true, true)), c.expected)
        << static_cast<int>(c.button) << " in state " << c.state;
  }
  // A single false flag silences a single button: the first flag Play, the second Fwd and the
  // third Rev.
  EXPECT_EQ(Code(playerrules::TransportCommand(Button::Play, 0, false, true, true)), "");
  EXPECT_EQ(Code(playerrules::TransportCommand(Button::Fwd, 0, true, false, true)), "");
  EXPECT_EQ(Code(playerrules::TransportCommand(Button::Rev, 2, true, true, false)), "");
  // ClickCommand states 0 and 6 load the clicked track. In state 1 the second argument chooses
  // between a paused load and nothing.
  EXPECT_EQ(Code(playerrules::ClickCommand(0, 2)), "LoadClik");
  EXPECT_EQ(Code(playerrules::ClickCommand(1, 2)), "");
  EXPECT_EQ(Code(playerrules::ClickCommand(1, 1)), "LodpClik");
  EXPECT_EQ(Code(playerrules::ClickCommand(2, 1)), "PlayClik");
  EXPECT_EQ(Code(playerrules::ClickCommand(6, 2)), "LoadClik");
}

}  // namespace
