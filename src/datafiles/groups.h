#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/datafilenames.h"
#include "platform/core/treemodel.h"

namespace datafiles {

// One line of groups.dat: a node of the groups tree.
struct GroupsLine {
  std::string gNodeParentKey;
  std::string gNodeKey;
  std::string gNodeText;
  std::string gNodeTag;
  bool operator==(const GroupsLine&) const = default;
};

// The lines of a groups.dat; a line that does not hold exactly four fields is skipped and
// counted in `skipped`.
std::vector<GroupsLine> ParseGroupsLines(std::string_view bytes, int* skipped = nullptr);
// groups.dat's bytes for the tree: one line per node in pre-order, texts through the field
// encoder. Iterative: any depth.
std::string GroupsFileText(const platform::TreeModel& tree);

// A key's level (the digits after its leading "n"; -1 when there are none) and its kind (the
// text between its first two "-").
int KeyLevel(std::string_view key);
std::string KeyKind(std::string_view key);

// The image key of a file entry by the extension of its path (the text after its last ".";
// a path without one yields all but its first character). Empty for an empty path.
std::string FileImageKey(std::string_view path);

inline constexpr const char* kDefaultRootKey = "n0-root- -Groups";
inline constexpr const char* kDefaultRootText = "Groups";

enum class GroupsLoad {
  Loaded,      // every line was taken
  Missing,     // no groups.dat in the data folder: the default root
  Damaged,     // lines were skipped or the root line was missing
  Unreadable,  // groups.dat, or the folder it is in, could not be read: the default root
};

// What groups.dat held when it was last read or written: a failed save puts the tree back from
// here, never from a read that may fail. The tree's part keeps it from load to exit.
struct StoredGroups {
  // Whether what groups.dat holds is known: read, written, or found missing. Until it is,
  // nothing is written over it: the tree was made without it.
  bool known = false;
  std::string bytes;  // empty when there was no groups.dat
  // It was damaged when read: copied aside before the first save overwrites it.
  bool keepDamagedCopy = false;
};

// Fills an empty tree from groups.dat, level by level. A bad line is skipped; a file without a
// root line gets the default root with its first-level nodes below it. A file entry with an
// empty tag shows "audio_unk"; an entry's path is read with its "." and ".." resolved within
// its drive (platform::ResolveDosPath). `stored` (when given) learns what was read.
GroupsLoad LoadGroupTree(const DataFileNames& files, platform::TreeModel& tree, StoredGroups* stored = nullptr);
// The same from groups.dat's bytes; no bytes give the default root.
GroupsLoad FillGroupTree(std::string_view bytes, platform::TreeModel& tree);
// Empties the tree and fills it from what groups.dat held when last read or written (the
// default root when that is nothing).
void RestoreGroupTree(const StoredGroups& stored, platform::TreeModel& tree);

// Where a damaged groups.dat is kept before the first save overwrites it.
std::string DamagedGroupsCopy(const DataFileNames& files);

struct [[nodiscard]] GroupsSave {
  bool saved = false;
  // Not saved because groups.dat, unread so far, could be read now: nothing was written over
  // it, and `stored` holds what it has for the tree to show.
  bool readFirst = false;
  std::string failure;  // not saved otherwise: why; groups.dat is as it was
  explicit operator bool() const { return saved; }
};

// Writes the tree to groups.dat through its temporary twin; `stored` then holds what was
// written. A damaged file (see StoredGroups) is copied aside first, and nothing is written when
// that copy fails. A groups.dat never read is read first: when it is there the tree is not
// written over it (readFirst). A failing write is tried again a few times after a short sleep.
GroupsSave SaveGroupTree(const DataFileNames& files, const platform::TreeModel& tree, StoredGroups& stored);

}  // namespace datafiles
