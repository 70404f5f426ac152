#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One logical drive: a letter and the host folder it stands for.
struct MappedDrive {
  char letter = 'C';     // upper case
  std::string hostRoot;  // absolute, no trailing slash except for "/"
};

// The logical drives C: .. Z: and the host folders behind them. Every path the program
// handles is in drive-letter form (C:\Music\a.wav); only this layer sees host paths.
class DriveMap {
 public:
  DriveMap() = default;
  explicit DriveMap(std::vector<MappedDrive> drives);

  // "C=/path/one;D=/path/two": the entries ReadDriveMapText takes.
  static DriveMap Parse(std::string_view mapText);
  // The default map: C: is "/", each further mounted disk, removable medium or network
  // share takes the next letter, in the order of their mount points.
  // `isFolder` tells real folders from file bind mounts (stat by default).
  static DriveMap FromMountTable(std::string_view procMounts,
                                 bool (*isFolder)(const std::string&) = nullptr);
  // The map of DriveMapFromEnvironment, without what it refused.
  static DriveMap FromEnvironment();

  const std::vector<MappedDrive>& drives() const { return drives_; }
  const MappedDrive* find(char letter) const;

  // C:\Music\a.wav -> /host/root/Music/a.wav; nothing when the letter is not mapped. Its
  // "." and ".." are resolved first (ResolveDosPath), so the host path lies on its drive.
  std::optional<std::string> ToHost(std::string_view dosPath) const;
  // The reverse, of the host path with its "." and ".." resolved (ResolveHostPath); nothing
  // when that lies on no mapped drive or holds a name that cannot be written in drive-letter
  // form (a backslash in a name).
  std::optional<std::string> ToDos(std::string_view hostPath) const;

  // The platform's drive-string list: "C:\" NUL "D:\" NUL ... NUL.
  std::string LogicalDriveStrings() const;

 private:
  std::vector<MappedDrive> drives_;  // sorted by letter, at most one per letter
};

// Why an entry of a drive map text was not taken.
enum class DriveEntryFault {
  NoEquals,        // no "=" between a letter and a folder
  BadLetter,       // the part before "=" is not one letter A to Z (a ":" after it may follow)
  NoFolder,        // nothing after "="
  RelativeFolder,  // the folder does not start with "/"
  RepeatedLetter,  // the letter is given by more than one entry: none of them is taken
};

struct RefusedDriveEntry {
  std::string entry;  // as written, between its ";"
  DriveEntryFault fault;
  std::string letter;  // the part before "=", blanks and one ":" removed
  std::string folder;  // the part after "="
};

// A drive map text read: the drives of the entries taken, and every entry refused, in the
// order written. Empty entries (";;", a ";" at the end) name nothing and are passed over.
struct DriveMapText {
  DriveMap map;
  std::vector<RefusedDriveEntry> refused;
};
DriveMapText ReadDriveMapText(std::string_view mapText);

// TOLVAN_DRIVES when it is set and not empty: its good entries and nothing else, also when
// it holds no good one. Else the host's mount table.
DriveMapText DriveMapFromEnvironment();

// A drive-letter path ("C:" and what follows) with its "." and ".." resolved as the platform
// the program comes from resolves them: ".." leaves a folder for its parent and stops at the
// drive's root ("D:\..\..\a.wav" is "D:\a.wav"), "." is dropped; the result is written with
// backslashes, doubled ones as one. A path without "." or ".." and any other text (a relative
// path, a host path) come back as they are.
std::string ResolveDosPath(std::string_view path);
// A host absolute path with its "." and ".." resolved by name, as a file URL's are: ".." stops
// at "/", "." and doubled slashes go, a trailing slash stays. A path without "." or ".." and any
// other text come back as they are.
std::string ResolveHostPath(std::string_view path);

// The map the running program uses; set once at start (tests set their own).
const DriveMap& CurrentDriveMap();
void SetDriveMap(DriveMap map);

// Shorthands over the current map. HostPathOf gives "" when the path is on no mapped drive.
std::string HostPathOf(std::string_view dosPath);
std::optional<std::string> DosPathOf(std::string_view hostPath);

}  // namespace platform
