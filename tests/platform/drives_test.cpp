#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/drives.h"
#include "platform/core/fileurl.h"

using platform::DriveMap;

TEST(DriveMap, ParsesTheEnvironmentForm) {
  // Parse takes only the good entries and drops the rest silently: "bad" has no equals sign and
  // "Q=relative" has no absolute folder. A lower-case letter, a trailing slash and a colon after
  // the letter are all accepted. Drives come back in letter order, so C is first although D was
  // written first.
  DriveMap map = DriveMap::Parse("D=/media/usb;c=/home/me/music/;bad;E:=/net/share;Q=relative");
  ASSERT_EQ(map.drives().size(), 3u);
  EXPECT_EQ(map.drives()[0].letter, 'C');
  EXPECT_EQ(map.drives()[0].hostRoot, "/home/me/music");
  EXPECT_EQ(map.drives()[1].letter, 'D');
  EXPECT_EQ(map.drives()[2].hostRoot, "/net/share");
}

// What a map text gives: the drives taken ("C=/x"), and each entry refused with why.
struct MapTextCase {
  // Becomes the instantiated test's name through the naming lambda, so it must be a valid
  // test-name suffix.
  const char* name;
  const char* text;
  // Expected drives as "letter=folder", in letter order as drives() returns them.
  std::vector<std::string> drives;
  // Each refused entry, as it was written, with its fault, in the order it appears in the text.
  std::vector<std::pair<std::string, platform::DriveEntryFault>> refused;
};

// Prints only the input text, so a failing case shows what was read.
void PrintTo(const MapTextCase& c, std::ostream* os) { *os << c.text; }

class MapText : public ::testing::TestWithParam<MapTextCase> {};

TEST_P(MapText, TakesTheGoodEntriesAndNamesEveryOtherWithWhy) {
  const platform::DriveMapText read = platform::ReadDriveMapText(GetParam().text);
  std::vector<std::string> drives;
  // Rebuilding each drive as letter, "=", folder lets one comparison check the whole map against
  // the table.
  for (const auto& d : read.map.drives()) drives.push_back(std::string(1, d.letter) + "=" + d.hostRoot);
  EXPECT_EQ(drives, GetParam().drives);
  std::vector<std::pair<std::string, platform::DriveEntryFault>> refused;
  for (const auto& r : read.refused) refused.emplace_back(r.entry, r.fault);
  EXPECT_EQ(refused, GetParam().refused);
}

using F = platform::DriveEntryFault;
// Blanks around the letter are tolerated, but a blank before the folder makes it relative ("C=
// /a"). Every entry of a repeated letter is refused, the first one as well. An entry already
// refused for its own fault still makes the letter count as repeated ("D=b;D=/c"). Empty and blank
// entries are skipped without a refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, MapText,
    ::testing::Values(
        MapTextCase{"Good", "D=/media/usb;c=/home/me/music/; E: =/net/share", {"C=/home/me/music", "D=/media/usb", "E=/net/share"}, {}},
        MapTextCase{"RelativeFolder", "C=/a;D=music", {"C=/a"}, {{"D=music", F::RelativeFolder}}},
        MapTextCase{"FolderAfterABlank", "C= /a", {}, {{"C= /a", F::RelativeFolder}}},
        MapTextCase{"NoFolder", "C=/a;D=", {"C=/a"}, {{"D=", F::NoFolder}}},
        MapTextCase{"BadLetter", "1=/a;CD=/b;=/c;\xC3\x84=/d;E=/e", {"E=/e"},
                    {{"1=/a", F::BadLetter}, {"CD=/b", F::BadLetter}, {"=/c", F::BadLetter}, {"\xC3\x84=/d", F::BadLetter}}},
        MapTextCase{"RepeatedLetter", "C=/a;D=/b;d:=/c;E=/e", {"C=/a", "E=/e"},
                    {{"D=/b", F::RepeatedLetter}, {"d:=/c", F::RepeatedLetter}}},
        MapTextCase{"RepeatedLetterOneOfThemBad", "D=b;D=/c", {}, {{"D=b", F::RelativeFolder}, {"D=/c", F::RepeatedLetter}}},
        MapTextCase{"EmptyEntries", ";C=/a;; ;D=/b;", {"C=/a", "D=/b"}, {}},
        MapTextCase{"NoEquals", "D=/music/x;y", {"D=/music/x"}, {{"y", F::NoEquals}}},
        MapTextCase{"NothingGood", "music;C=relative", {}, {{"music", F::NoEquals}, {"C=relative", F::RelativeFolder}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Set and not empty, the variable is the whole map: a text with no good entry maps no drive
// rather than the host's mount table.
TEST(DriveMapFromEnvironment, TakesOnlyTheVariablesGoodEntries) {
  // The pointer from getenv is copied into a string, because the setenv calls below may overwrite
  // what it points to.
  const char* before = std::getenv("TOLVAN_DRIVES");
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  // A variable that is set but has no good entry gives an empty map, with both entries refused,
  // rather than falling back to the mount table.
  ASSERT_EQ(setenv("TOLVAN_DRIVES", "C=relative;y", 1), 0);
  const platform::DriveMapText read = platform::DriveMapFromEnvironment();
  EXPECT_TRUE(read.map.drives().empty());
  EXPECT_EQ(read.refused.size(), 2u);
  ASSERT_EQ(setenv("TOLVAN_DRIVES", "D=/srv/d;C=/srv/c", 1), 0);
  // Each drive is "C:\" followed by a NUL, and one more NUL ends the list: 4 + 4 + 1 = 9 bytes.
  // The explicit length is needed because a literal would stop at its first NUL.
  EXPECT_EQ(platform::DriveMapFromEnvironment().map.LogicalDriveStrings(), std::string("C:\\\0D:\\\0\0", 9));
  // Once the variable is unset, the map comes from the host's mount table, and its first drive is
  // expected to be the root.
  unsetenv("TOLVAN_DRIVES");
  const platform::DriveMapText host = platform::DriveMapFromEnvironment();
  ASSERT_FALSE(host.map.drives().empty());
  EXPECT_EQ(host.map.drives()[0].hostRoot, "/") << "unset, the host's mount table";
  EXPECT_TRUE(host.refused.empty());
  // Restores the value only if there was one; otherwise the variable stays unset from above.
  if (kept) setenv("TOLVAN_DRIVES", kept->c_str(), 1);
}

struct Translation {
  const char* dos;
  const char* host;
};

void PrintTo(const Translation& t, std::ostream* os) { *os << t.dos; }

class PathTranslation : public ::testing::TestWithParam<Translation> {};

TEST_P(PathTranslation, GoesBothWays) {
  // The drives' roots nest. C's root holds all of them and E's root lies inside D's, so each host
  // path must go to the deepest root that contains it.
  DriveMap map = DriveMap::Parse("C=/;D=/media/usb;E=/media/usb/inner");
  const Translation& t = GetParam();
  // value_or turns a missing result into text, so a failure prints it alongside the expected path.
  EXPECT_EQ(map.ToHost(t.dos).value_or("<none>"), t.host);
  EXPECT_EQ(map.ToDos(t.host).value_or("<none>"), t.dos);
}

// "/media/usbstick" shares text with D's root but is not beneath it, so it falls to C. Roots match
// whole path components.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathTranslation,
    ::testing::Values(Translation{"C:\\", "/"}, Translation{"C:\\Music\\a.wav", "/Music/a.wav"},
                      Translation{"D:\\", "/media/usb"}, Translation{"D:\\Live\\x y.mp3", "/media/usb/Live/x y.mp3"},
                      Translation{"E:\\deep.wav", "/media/usb/inner/deep.wav"},
                      Translation{"C:\\media\\usbstick", "/media/usbstick"}));

TEST(DriveMap, ToleratesLowerCaseLettersAndDoubledSeparators) {
  DriveMap map = DriveMap::Parse("C=/srv/c");
  // Matches "c:\a\\b/c.wav": the lower-case letter, the doubled backslash and the forward slash
  // all give "/srv/c/a/b/c.wav".
  EXPECT_EQ(map.ToHost("c:\\").value(), "/srv/c");
  EXPECT_EQ(map.ToHost("c:\\a\\\\b/c.wav").value(), "/srv/c/a/b/c.wav");
  EXPECT_EQ(map.ToHost("C:").value(), "/srv/c");
  // A letter with no drive, or a path with no letter, gives no host path.
  EXPECT_FALSE(map.ToHost("D:\\x").has_value());
  EXPECT_FALSE(map.ToHost("relative\\x").has_value());
}

TEST(DriveMap, RefusesHostPathsOutsideTheDrivesOrWithBackslashes) {
  DriveMap map = DriveMap::Parse("C=/srv/c");
  // "/srv/cd" only shares a prefix with C's root. A backslash inside a host name has no drive-path
  // form, and a relative path has no drive.
  EXPECT_FALSE(map.ToDos("/srv/cd/x").has_value());
  EXPECT_FALSE(map.ToDos("/srv/c/odd\\name.wav").has_value());
  EXPECT_FALSE(map.ToDos("relative").has_value());
}

TEST(DriveMap, DefaultMapTakesRootThenFurtherDisksInMountPointOrder) {
  const std::string table =
      "/dev/vda / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /dev/shm tmpfs rw 0 0\n"
      "/dev/sdb1 /mnt/zdisk ext4 rw 0 0\n"
      "server:/music /net/music nfs4 rw 0 0\n"
      "/dev/sdc1 /media/me/a\\040stick vfat rw 0 0\n"
      "/dev/sdd1 /run/media/me/CD iso9660 ro 0 0\n"
      "/dev/vda1 /boot ext4 rw 0 0\n"
      "/dev/vda /etc/hosts ext4 rw 0 0\n";
  // The predicate turns away "/etc/hosts". The "\040" escape of the mount table becomes a space.
  // proc, tmpfs and /boot get no letter in the expected map.
  DriveMap map = DriveMap::FromMountTable(table, [](const std::string& p) { return p != "/etc/hosts"; });
  std::vector<std::string> roots;
  for (const auto& d : map.drives()) roots.push_back(std::string(1, d.letter) + "=" + d.hostRoot);
  // The root takes C, and the other mount points take letters from D on, in text order: /media,
  // /mnt, /net, /run.
  EXPECT_EQ(roots, (std::vector<std::string>{"C=/", "D=/media/me/a stick", "E=/mnt/zdisk", "F=/net/music",
                                              "G=/run/media/me/CD"}));
}

TEST(DriveMap, LogicalDriveStringsEndInTwoNuls) {
  DriveMap map = DriveMap::Parse("C=/a;D=/b");
  // Two drives give 4 + 4 bytes, plus the closing NUL, for 9.
  EXPECT_EQ(map.LogicalDriveStrings(), std::string("C:\\\0D:\\\0\0", 9));
}

// A path that climbs with ".." stops at its drive's root, as on the platform the program comes
// from: through every conversion between drive paths and host paths, and through a file URL,
// no path reaches a file outside the drive it names.
struct ClimbCase {
  const char* dos;
  const char* resolved;  // ResolveDosPath
  const char* host;      // ToHost, "<none>" for none
  const char* back;      // ToDos of that host path, through its file URL as well
};

void PrintTo(const ClimbCase& c, std::ostream* os) { *os << c.dos; }

class Climb : public ::testing::TestWithParam<ClimbCase> {};

// E's folder lies inside D's, so climbing out of E: can be checked not to land in D.
const char* const kClimbMap = "C=/srv/c;D=/srv/d;E=/srv/d/inner";

TEST_P(Climb, StopsAtTheDrivesRootInEveryConversion) {
  const DriveMap map = DriveMap::Parse(kClimbMap);
  const ClimbCase& c = GetParam();
  EXPECT_EQ(platform::ResolveDosPath(c.dos), c.resolved);
  // Resolving an already resolved path must leave it unchanged.
  EXPECT_EQ(platform::ResolveDosPath(c.resolved), c.resolved) << "resolved once for all";
  const std::optional<std::string> host = map.ToHost(c.dos);
  EXPECT_EQ(host.value_or("<none>"), c.host);
  // ToHost must resolve dots itself, giving the same file as the resolved form.
  EXPECT_EQ(map.ToHost(c.resolved), host) << "the same file as its resolved form";
  if (!host) return;
  // A trailing separator is dropped on the way back: "/srv/d/a/" becomes "D:\a".
  EXPECT_EQ(map.ToDos(*host).value_or("<none>"), c.back);
  // The host path survives the trip through a file URL unchanged.
  EXPECT_EQ(platform::HostPathOfFileUrl(platform::FileUrlOfHostPath(*host)), *host);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Climb,
    ::testing::Values(
        ClimbCase{"D:\\..\\..\\..\\..\\..\\elsewhere\\tone5.wav", "D:\\elsewhere\\tone5.wav",
                  "/srv/d/elsewhere/tone5.wav", "D:\\elsewhere\\tone5.wav"},
        ClimbCase{"D:\\..", "D:\\", "/srv/d", "D:\\"},
        ClimbCase{"D:\\a\\..", "D:\\", "/srv/d", "D:\\"},
        ClimbCase{"D:\\a\\..\\..\\b.wav", "D:\\b.wav", "/srv/d/b.wav", "D:\\b.wav"},
        ClimbCase{"D:\\a\\.\\b\\..\\c.wav", "D:\\a\\c.wav", "/srv/d/a/c.wav", "D:\\a\\c.wav"},
        ClimbCase{"D:\\a\\\\.\\\\b.wav", "D:\\a\\b.wav", "/srv/d/a/b.wav", "D:\\a\\b.wav"},
        ClimbCase{"D:\\a\\b\\..\\", "D:\\a\\", "/srv/d/a/", "D:\\a"},
        ClimbCase{"d:/a/../../b.wav", "d:\\b.wav", "/srv/d/b.wav", "D:\\b.wav"},
        ClimbCase{"D:..\\b.wav", "D:\\b.wav", "/srv/d/b.wav", "D:\\b.wav"},
        // The root of C: is no way to the folder of D:, nor the root of E: to D:.
        ClimbCase{"C:\\..\\srv\\d\\x.wav", "C:\\srv\\d\\x.wav", "/srv/c/srv/d/x.wav", "C:\\srv\\d\\x.wav"},
        ClimbCase{"E:\\..\\x.wav", "E:\\x.wav", "/srv/d/inner/x.wav", "E:\\x.wav"},
        // Names that only look like them.
        ClimbCase{"D:\\a\\...\\b..\\.c", "D:\\a\\...\\b..\\.c", "/srv/d/a/.../b../.c", "D:\\a\\...\\b..\\.c"},
        ClimbCase{"D:\\Music\\a.wav", "D:\\Music\\a.wav", "/srv/d/Music/a.wav", "D:\\Music\\a.wav"},
        // No drive path: as it stands, and on no drive.
        ClimbCase{"..\\Song.mp3", "..\\Song.mp3", "<none>", ""},
        ClimbCase{"F:\\..\\x.wav", "F:\\x.wav", "<none>", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A host path, as dropped or read from a playlist, resolved by its names first: one that climbs
// out of a drive lies on the drive it reaches, or on none.
TEST(Climb, AHostPathLiesOnTheDriveItReaches) {
  // This map has no drive on "/", so a host path that resolves to "/srv" or "/elsewhere" lies on
  // no drive. "/srv/c/../cd" resolves to "/srv/cd", which is not beneath C's folder.
  const DriveMap map = DriveMap::Parse(kClimbMap);
  const struct {
    const char* host;
    const char* dos;
  } cases[] = {
      {"/srv/d/../../../../elsewhere/tone5.wav", "<none>"},
      {"/srv/d/..", "<none>"},
      {"/srv/d/a/../b.wav", "D:\\b.wav"},
      {"/srv/d/x/..", "D:\\"},
      {"/srv/d/inner/../x.wav", "D:\\x.wav"},
      {"/srv/d/./inner/x.wav", "E:\\x.wav"},
      {"/srv/c/../d/x.wav", "D:\\x.wav"},
      {"/../../srv/c/a.wav", "C:\\a.wav"},
      {"/srv/c/../cd/x.wav", "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.ToDos(c.host).value_or("<none>"), c.dos) << c.host;
    const std::optional<std::string> fromUrl = platform::HostPathOfFileUrl(platform::FileUrlOfHostPath(c.host));
    ASSERT_TRUE(fromUrl.has_value()) << c.host;
    EXPECT_EQ(map.ToDos(*fromUrl).value_or("<none>"), c.dos) << "through its file URL: " << c.host;
  }
  // A host path's ".." stops at "/", just as a drive path stops at its root.
  EXPECT_EQ(platform::ResolveHostPath("/srv/d/../../../elsewhere/tone5.wav"), "/elsewhere/tone5.wav");
  EXPECT_EQ(platform::ResolveHostPath("/srv/d/a/../b/"), "/srv/d/b/");
  EXPECT_EQ(platform::ResolveHostPath("/.."), "/");
  // With no dot segments, a doubled slash is kept as it stands.
  EXPECT_EQ(platform::ResolveHostPath("/srv//d/x.wav"), "/srv//d/x.wav") << "without dots, as it stands";
  EXPECT_EQ(platform::ResolveHostPath("relative/../x"), "relative/../x");
  // Escaped dots are decoded before resolving, in either case of hex digit.
  EXPECT_EQ(platform::HostPathOfFileUrl("file:///srv/d/%2E%2E/%2e%2E/elsewhere/tone5.wav"), "/elsewhere/tone5.wav")
      << "an escaped dot is a dot";
}

// A drive map's folders are taken with their dots resolved.
TEST(Climb, TheMapsFoldersAreResolved) {
  const DriveMap map = DriveMap::Parse("C=/srv/x/../c/./");
  ASSERT_EQ(map.drives().size(), 1u);
  EXPECT_EQ(map.drives()[0].hostRoot, "/srv/c");
  EXPECT_EQ(map.ToDos("/srv/c/a.wav").value_or("<none>"), "C:\\a.wav");
}
