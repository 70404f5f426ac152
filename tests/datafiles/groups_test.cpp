/*
 * Tests how groups.dat, made of comma-separated lines each holding a parent key, a node key, a
 * text and a tag, loads into a TreeModel and saves back out of it. The GroupsFile fixture gives
 * each test a temporary C drive holding the data folder; Load writes bytes there and loads them
 * along with a StoredGroups record. StoredGroups carries what was last read or written between
 * LoadGroupTree, SaveGroupTree and RestoreGroupTree, which is why the tests check it after each
 * call. Shape flattens a tree for comparison. Other tests cover image keys taken from extensions,
 * key parsing, quoting, bad lines, missing or unreadable files, and failed writes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "datafiles/groups.h"
#include "platform/core/files.h"
#include "support/temp_drives.h"

using namespace datafiles;
using platform::TreeModel;
using platform::TreeNode;
using Rel = platform::TreeModel::Relation;

namespace {

// A root line with an empty parent, one group under it and one file under the group. Each key
// begins with n, its level and its kind.
const char* const kExample =
    ",n0-root- -Groups,Groups,\r\n"
    "n0-root- -Groups,n1-group-Groups-Drums,Drums,Drums\r\n"
    "n1-group-Groups-Drums,n2-file-Drums-Kick,Kick,C:\\Samples\\kick.wav\r\n";

class GroupsFile : public ::testing::Test {
 protected:
  testing_support::TempDrives drives{"C"};
  // Every test's data files live in this folder on the temporary drive.
  DataFileNames files = DataFileNames::InFolder("C:\\tolvan\\data\\");
  TreeModel tree;
  // Filled by Load. SaveGroupTree reads and updates it, so it must be the same object across a
  // load and the saves that follow.
  StoredGroups stored;

  // Creating the folder means a missing groups.dat counts as Missing rather than Unreadable.
  void SetUp() override { drives.MakeFolder("C:\\tolvan\\data"); }
  GroupsLoad Load(const std::string& bytes) {
    drives.Write(files.gGroupsFile, bytes);
    // Passes &stored so the test can see what the load recorded.
    return LoadGroupTree(files, tree, &stored);
  }
};

// Each node's level, text, tag and images in pre-order: the shape of a tree.
std::vector<std::string> Shape(const TreeModel& tree) {
  // Walks the tree depth-first with an explicit stack. An empty tree gives an empty vector.
  std::vector<std::string> out;
  std::vector<const TreeNode*> stack;
  if (tree.Root()) stack.push_back(tree.Root());
  while (!stack.empty()) {
    const TreeNode* n = stack.back();
    stack.pop_back();
    out.push_back(std::to_string(TreeModel::Depth(n)) + "|" + n->text + "|" + n->tag + "|" + n->image + "|" +
                  n->expandedImage + "|" + (n->expanded ? "open" : "shut"));
    // Children are pushed last to first so that the first child is popped next. With children
    // Drums and Bass, Bass is pushed first and Drums is listed first.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

}  // namespace

TEST_F(GroupsFile, TheThreeLineExampleLoadsRootGroupAndFile) {
  EXPECT_EQ(Load(kExample), GroupsLoad::Loaded);
  // The root is open and has no expanded image. A group shows a closed folder and opens to an open
  // one, and its tag is its text. A file's tag is its path, and its image comes from the
  // extension.
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0|Groups||groups||open", "1|Drums|Drums|clsdfold|openfold|shut",
                                                   "2|Kick|C:\\Samples\\kick.wav|audio_wav||shut"}));
  EXPECT_EQ(tree.Root()->key, "n0-root- -Groups");
  EXPECT_EQ(tree.Find("n2-file-Drums-Kick")->text, "Kick");
}

// A tree that is loaded and then saved unchanged gives back the same bytes. The save leaves the
// file writable and leaves no ".new" file behind.
TEST_F(GroupsFile, SavingRightAfterLoadingWritesTheSameBytes) {
  Load(kExample);
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  EXPECT_EQ(drives.Read(files.gGroupsFile), kExample);
  EXPECT_FALSE(platform::IsReadOnly(files.gGroupsFile));
  EXPECT_FALSE(drives.Exists(files.gGroupsFile + ".new"));
}

// Lines load level by level, whatever order they appear in. Siblings keep their file order, so
// Drums comes before Bass.
TEST_F(GroupsFile, LinesInAnyOrderOfLevelsLoadLevelByLevel) {
  EXPECT_EQ(Load("n1-group-Groups-Drums,n2-file-Drums-Kick,Kick,C:\\k.wav\r\n"
                 "n0-root- -Groups,n1-group-Groups-Drums,Drums,Drums\r\n"
                 "n0-root- -Groups,n1-group-Groups-Bass,Bass,Bass\r\n"
                 ",n0-root- -Groups,Groups,\r\n"),
            GroupsLoad::Loaded);
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0|Groups||groups||open", "1|Drums|Drums|clsdfold|openfold|shut",
                                                   "2|Kick|C:\\k.wav|audio_wav||shut",
                                                   "1|Bass|Bass|clsdfold|openfold|shut"}));
}

// Loading a missing file writes nothing. Only the save creates the file, and then with the single
// root line.
TEST_F(GroupsFile, AMissingFileGivesTheDefaultRootAndWritesNothing) {
  EXPECT_EQ(LoadGroupTree(files, tree, &stored), GroupsLoad::Missing);
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0|Groups||groups||open"}));
  EXPECT_EQ(tree.Root()->key, "n0-root- -Groups");
  EXPECT_FALSE(drives.Exists(files.gGroupsFile));
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  EXPECT_EQ(drives.Read(files.gGroupsFile), ",n0-root- -Groups,Groups,\r\n");
}

struct ImageCase {
  const char* path;
  const char* image;
};

class FileImages : public ::testing::TestWithParam<ImageCase> {};

// The image depends only on the extension, compared in lower case. aif, aiff and aifc share one
// image, and so do mid, midi and rmi. Any other extension gives audio_unk, and an empty path gives
// no image at all.
TEST_P(FileImages, FollowTheLowerCasedExtension) { EXPECT_EQ(FileImageKey(GetParam().path), GetParam().image); }

INSTANTIATE_TEST_SUITE_P(
    Table, FileImages,
    ::testing::Values(ImageCase{"C:\\a.wav", "audio_wav"}, ImageCase{"C:\\A.WAV", "audio_wav"},
                      ImageCase{"C:\\a.aif", "audio_aif"}, ImageCase{"C:\\a.AIFF", "audio_aif"},
                      ImageCase{"C:\\a.aifc", "audio_aif"}, ImageCase{"C:\\a.au", "audio_au"},
                      ImageCase{"C:\\a.snd", "audio_snd"}, ImageCase{"C:\\a.MID", "audio_mid"},
                      ImageCase{"C:\\a.midi", "audio_mid"}, ImageCase{"C:\\a.rmi", "audio_mid"},
                      ImageCase{"C:\\a.mp3", "audio_mp3"}, ImageCase{"C:\\a.ogg", "audio_unk"},
                      ImageCase{"C:\\list.m3u", "audio_unk"}, ImageCase{"C:\\v1.2\\noext", "audio_unk"},
                      ImageCase{"wav", "audio_unk"},  // no "." at all: all but the first character, "av"
                      ImageCase{"xwav", "audio_wav"}, ImageCase{"", ""}));

// An entry's path that climbs with ".." is read as the file it leads to, no higher than its
// drive's root; a group's tag (its own text) is no path and stays.
TEST_F(GroupsFile, AnEntrysPathThatClimbsIsReadWithinItsDrive) {
  Load(",n0-root- -Groups,Groups,\r\n"
       "n0-root- -Groups,n1-group-Groups-..,..,..\r\n"
       "n1-group-Groups-..,n2-file-..-Up,Up,D:\\..\\..\\..\\elsewhere\\tone5.wav\r\n");
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0|Groups||groups||open", "1|..|..|clsdfold|openfold|shut",
                                                   "2|Up|D:\\elsewhere\\tone5.wav|audio_wav||shut"}));
}

TEST_F(GroupsFile, AFileEntryWithAnEmptyTagShowsTheUnknownImage) {
  Load(",n0-root- -Groups,Groups,\r\nn0-root- -Groups,n1-group-Groups-G,G,G\r\nn1-group-Groups-G,n2-file-G-E,E,\r\n");
  EXPECT_EQ(tree.Find("n2-file-G-E")->image, "audio_unk");
}

// The tree is built by hand, without loading. In the expected bytes, any field holding a comma, a
// quote or a leading space is wrapped in quotes, with inner quotes doubled. Loading the file again
// must give the same shape.
TEST_F(GroupsFile, CommasAndQuotesInTextsAndTagsReadBackWhole) {
  TreeNode* root = tree.Add(nullptr, Rel::Last, "n0-root- -Groups", "Groups", "groups");
  tree.SetExpanded(root, true);
  TreeNode* g = tree.Add(root, Rel::Last, "n1-group-Groups-Rock, \"Live\"", "Rock, \"Live\"", "clsdfold");
  tree.SetExpandedImage(g, "openfold");
  g->tag = "Rock, \"Live\"";
  TreeNode* f = tree.Add(g, Rel::Last, "n2-file-Rock, \"Live\"- lead", " lead", "audio_wav");
  f->tag = "C:\\a,b\\\"q\".wav";
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  EXPECT_EQ(drives.Read(files.gGroupsFile),
            ",n0-root- -Groups,Groups,\r\n"
            "n0-root- -Groups,\"n1-group-Groups-Rock, \"\"Live\"\"\",\"Rock, \"\"Live\"\"\",\"Rock, \"\"Live\"\"\"\r\n"
            "\"n1-group-Groups-Rock, \"\"Live\"\"\",\"n2-file-Rock, \"\"Live\"\"- lead\",\" lead\","
            "\"C:\\a,b\\\"\"q\"\".wav\"\r\n");
  TreeModel again;
  ASSERT_EQ(LoadGroupTree(files, again), GroupsLoad::Loaded);
  EXPECT_EQ(Shape(again), Shape(tree));
}

TEST_F(GroupsFile, ABadLineIsSkippedAndTheRestLoads) {
  // Each commented line is dropped on its own, and any line makes the whole load Damaged. F still
  // loads because A, its parent, kept its first line; "A again" was dropped because its key was
  // taken.
  EXPECT_EQ(Load(",n0-root- -Groups,Groups,\r\n"
                 "short,line\r\n"
                 "n0-root- -Groups,n1-group-Groups-A,A,A\r\n"
                 "nowhere,n1-group-nowhere-B,B,B\r\n"                 // its parent is not in the tree
                 "n0-root- -Groups,n1-group-Groups-A,A again,A\r\n"   // a key already taken
                 "n0-root- -Groups,x-group-Groups-C,C,C\r\n"          // no level
                 "n0-root- -Groups,n1-other-Groups-D,D,D\r\n"         // no such kind
                 "n0-root- -Groups,n1-group-Groups-E,E,E,extra\r\n"   // five fields
                 "n1-group-Groups-A,n2-file-A-F,F,C:\\f.mp3\r\n"),
            GroupsLoad::Damaged);
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0|Groups||groups||open", "1|A|A|clsdfold|openfold|shut",
                                                   "2|F|C:\\f.mp3|audio_mp3||shut"}));
}

TEST_F(GroupsFile, AFileWithoutARootLineGetsTheDefaultRootAboveItsGroups) {
  // No line gives n0-root- -Mine. The expected shape puts group A under the default root, and the
  // load is Damaged.
  EXPECT_EQ(Load("n0-root- -Mine,n1-group-Mine-A,A,A\r\nn1-group-Mine-A,n2-file-A-F,F,C:\\f.au\r\n"),
            GroupsLoad::Damaged);
  EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0|Groups||groups||open", "1|A|A|clsdfold|openfold|shut",
                                                   "2|F|C:\\f.au|audio_au||shut"}));
}

TEST_F(GroupsFile, ADamagedFileIsKeptAsideBeforeTheFirstSave) {
  const std::string damaged = std::string(kExample) + "a broken line\r\n";
  // keepDamagedCopy is set on load and cleared only by a save that has put the damaged bytes in
  // DamagedGroupsCopy. The file itself then holds only the lines that loaded.
  ASSERT_EQ(Load(damaged), GroupsLoad::Damaged);
  EXPECT_TRUE(stored.keepDamagedCopy);
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  EXPECT_FALSE(stored.keepDamagedCopy);
  EXPECT_EQ(drives.Read(DamagedGroupsCopy(files)), damaged);
  EXPECT_EQ(drives.Read(files.gGroupsFile), kExample);
  // Later saves leave the copy alone.
  tree.SetText(tree.Find("n2-file-Drums-Kick"), "Kick 2");
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  EXPECT_EQ(drives.Read(DamagedGroupsCopy(files)), damaged);
}

TEST_F(GroupsFile, ASaveThatCannotWriteEndsAndLeavesTheFileAsItWas) {
  Load(kExample);
  tree.SetText(tree.Find("n2-file-Drums-Kick"), "changed");
  // The save fails at its first byte. groups.dat keeps its old bytes, no ".new" is left, and the
  // tree keeps its change, which the next save then writes.
  platform::InjectWriteFailureAfter(0);
  const GroupsSave save = SaveGroupTree(files, tree, stored);
  platform::InjectWriteFailureAfter(-1);
  EXPECT_FALSE(save.saved);
  EXPECT_EQ(save.failure, "Disk full");
  EXPECT_EQ(drives.Read(files.gGroupsFile), kExample);
  EXPECT_FALSE(drives.Exists(files.gGroupsFile + ".new"));
  EXPECT_TRUE(SaveGroupTree(files, tree, stored));  // the next change saves again
}

namespace {

// Renames on the host file system, using the paths that drives.Host gives. Returns true on
// success.
bool Move(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

struct LoadCase {
  const char* what;
  // Puts groups.dat (or its absence) in place; the data folder is `data`.
  std::function<bool(const testing_support::TempDrives&, const std::string& data)> setUp;
  GroupsLoad outcome;
  bool known;
  std::string bytes;
  bool keepDamagedCopy;
  // known, bytes and keepDamagedCopy are the StoredGroups fields the load should set. shown is
  // GroupsFileText of the tree it leaves.
  std::string shown;  // the tree, as groups.dat would hold it
};

// Lets gtest name a failing case by its text rather than dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

class GroupsLoads : public GroupsFile, public ::testing::WithParamInterface<LoadCase> {};

const std::string kDamaged = std::string(kExample) + "a broken line\r\n";
const std::string kDefaultTree = ",n0-root- -Groups,Groups,\r\n";

}  // namespace

// Only a groups.dat missing from a folder that is there counts as none; whatever could not be
// read stays unknown, so that no save writes over it unread.
TEST_P(GroupsLoads, TellWhatGroupsDatHeld) {
  const LoadCase& c = GetParam();
  // setUp works on the real host folder, so it can rename the folder or make a link that the
  // temporary drive cannot express.
  ASSERT_TRUE(c.setUp(drives, drives.Host("C:\\tolvan\\data")));
  EXPECT_EQ(LoadGroupTree(files, tree, &stored), c.outcome);
  EXPECT_EQ(stored.known, c.known);
  EXPECT_EQ(stored.bytes, c.bytes);
  EXPECT_EQ(stored.keepDamagedCopy, c.keepDamagedCopy);
  ASSERT_NE(tree.Root(), nullptr);
  EXPECT_EQ(GroupsFileText(tree), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroupsLoads,
    ::testing::Values(
        LoadCase{"read whole",
                 [](const auto& d, const std::string&) {
                   d.Write("C:\\tolvan\\data\\groups.dat", kExample);
                   return true;
                 },
                 GroupsLoad::Loaded, true, kExample, false, kExample},
        LoadCase{"missing", [](const auto&, const std::string&) { return true; }, GroupsLoad::Missing, true, "", false,
                 kDefaultTree},
        LoadCase{"damaged",
                 [](const auto& d, const std::string&) {
                   d.Write("C:\\tolvan\\data\\groups.dat", kDamaged);
                   return true;
                 },
                 GroupsLoad::Damaged, true, kDamaged, true, kExample},
        LoadCase{"data folder gone", [](const auto&, const std::string& data) { return Move(data, data + ".away"); },
                 GroupsLoad::Unreadable, false, "", false, kDefaultTree},
        LoadCase{"unreadable", [](const auto&, const std::string& data) {
                   // A symbolic link that points to itself cannot be opened, so the load reports
                   // Unreadable with known false. It still leaves the default tree.
                   return symlink("groups.dat", (data + "/groups.dat").c_str()) == 0;  // a link to itself
                 },
                 GroupsLoad::Unreadable, false, "", false, kDefaultTree}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if (*p != ' ') name += *p;
      }
      return name;
    });

TEST_F(GroupsFile, AGroupsDatNotReadYetIsReadBeforeAnythingIsWrittenOverIt) {
  const std::string data = drives.Host("C:\\tolvan\\data");
  ASSERT_TRUE(Move(data, data + ".away"));
  // With the folder gone, the load cannot tell whether groups.dat exists, so stored.known stays
  // false.
  ASSERT_EQ(LoadGroupTree(files, tree, &stored), GroupsLoad::Unreadable);
  tree.SetText(tree.Root(), "Mine");
  GroupsSave save = SaveGroupTree(files, tree, stored);
  EXPECT_FALSE(save.saved);
  EXPECT_FALSE(save.readFirst);
  // The first save fails on the path. readFirst is false because no file could be read at all.
  EXPECT_EQ(save.failure, "Path not found");
  EXPECT_FALSE(stored.known);

  ASSERT_TRUE(Move(data + ".away", data));
  drives.Write(files.gGroupsFile, kDamaged);
  // Once the folder is back, the save reads the file it has not seen instead of writing. It
  // records those bytes as damaged and leaves the file as it was.
  save = SaveGroupTree(files, tree, stored);
  EXPECT_FALSE(save.saved);
  EXPECT_TRUE(save.readFirst);
  EXPECT_EQ(drives.Read(files.gGroupsFile), kDamaged);
  EXPECT_TRUE(stored.known);
  EXPECT_EQ(stored.bytes, kDamaged);
  EXPECT_TRUE(stored.keepDamagedCopy);

  // What the tree then shows is stored, the damaged file kept aside first.
  RestoreGroupTree(stored, tree);
  EXPECT_EQ(GroupsFileText(tree), kExample);
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  EXPECT_EQ(drives.Read(DamagedGroupsCopy(files)), kDamaged);
  EXPECT_EQ(drives.Read(files.gGroupsFile), kExample);
}

TEST_F(GroupsFile, ADamagedFileIsStillKeptAsideWhenTheFirstSaveCouldNotReachIt) {
  // A save that cannot reach the folder keeps keepDamagedCopy set. The damaged bytes are then
  // still copied aside by the first save that succeeds.
  ASSERT_EQ(Load(kDamaged), GroupsLoad::Damaged);
  const std::string data = drives.Host("C:\\tolvan\\data");
  ASSERT_TRUE(Move(data, data + ".away"));
  const GroupsSave save = SaveGroupTree(files, tree, stored);
  EXPECT_FALSE(save.saved);
  EXPECT_EQ(save.failure, "Path not found");
  EXPECT_TRUE(stored.keepDamagedCopy);
  ASSERT_TRUE(Move(data + ".away", data));
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  EXPECT_EQ(drives.Read(DamagedGroupsCopy(files)), kDamaged);
}

// A failed save puts back what was last written, not what was loaded, and never reads the file.
TEST_F(GroupsFile, TheTreeIsRestoredFromWhatWasLastWritten) {
  Load(kExample);
  tree.SetText(tree.Find("n2-file-Drums-Kick"), "Snare");
  // After this save, stored holds the "Snare" tree. The file is removed next, so a restore from
  // disk would have nothing to read.
  ASSERT_TRUE(SaveGroupTree(files, tree, stored));
  const std::string written = drives.Read(files.gGroupsFile);
  drives.Remove(files.gGroupsFile);
  tree.SetText(tree.Find("n1-group-Groups-Drums"), "Bass");
  // Undoes the Bass rename, because stored holds the last save and not the loaded example.
  RestoreGroupTree(stored, tree);
  EXPECT_EQ(GroupsFileText(tree), written);
  EXPECT_EQ(tree.Find("n2-file-Drums-Kick")->text, "Snare");
}

TEST(GroupsKeys, LevelAndKindComeFromTheKey) {
  // The level is the number after n, and a key with no digits there gives -1. The kind is the text
  // between the first and second hyphen, and a key with no hyphen gives an empty kind.
  EXPECT_EQ(KeyLevel("n12-file-a-b"), 12);
  EXPECT_EQ(KeyLevel("n0-root- -Groups"), 0);
  EXPECT_EQ(KeyLevel("n-group-a-b"), -1);
  EXPECT_EQ(KeyKind("n12-file-a-b"), "file");
  EXPECT_EQ(KeyKind("n0-root- -Groups"), "root");
  EXPECT_EQ(KeyKind("temp3"), "");
}
