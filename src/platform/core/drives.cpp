#include "platform/core/drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/core/mounts.h"

namespace platform {
namespace {

// The names of `rest`, split at any of `separators`, with "." and ".." resolved: ".." at the
// top stays there. `dotted` tells whether a "." or ".." was met.
std::vector<std::string_view> ResolvedNames(std::string_view rest, std::string_view separators, bool& dotted) {
  std::vector<std::string_view> names;
  dotted = false;
  std::size_t start = 0;
  // Runs while `start <= size`, so the piece after a final separator is visited too; empty pieces
  // from repeated or trailing separators are dropped. For example, `\a\.\b\..\c` gives {a, c} with
  // `dotted` set.
  while (start <= rest.size()) {
    std::size_t end = rest.find_first_of(separators, start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view name = rest.substr(start, end - start);
    start = end + 1;
    if (name == "." || name == "..") {
      dotted = true;
      if (name == ".." && !names.empty()) names.pop_back();
    } else if (!name.empty()) {
      names.push_back(name);
    }
  }
  return names;
}

// Puts the separator before each name, so the result starts with it, and an empty list gives "".
std::string Joined(const std::vector<std::string_view>& names, char separator) {
  std::string out;
  for (const std::string_view name : names) {
    out.push_back(separator);
    out.append(name);
  }
  return out;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Resolves the dot names first, then collapses slashes: `/mnt//music/` becomes `/mnt/music`, while
// `/` stays `/` because the trim keeps one character.
std::string NormalizeHostRoot(std::string root) {
  root = ResolveHostPath(root);
  // Collapse repeated slashes and drop a trailing one.
  std::string out;
  out.reserve(root.size());
  for (char c : root) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Types are compared whole and exactly; a mount of any of these types never gets a letter.
bool IsPseudoFs(std::string_view type) {
  static const char* const kPseudo[] = {
      "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "ramfs", "cgroup", "cgroup2", "securityfs",
      "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs", "fusectl",
      "binfmt_misc", "autofs", "efivarfs", "overlay", "squashfs", "nsfs", "rpc_pipefs",
      "fuse.gvfsd-fuse", "fuse.portal", "selinuxfs"};
  return std::any_of(std::begin(kPseudo), std::end(kPseudo),
                     [&](const char* p) { return type == p; });
}

bool IsSystemMountPoint(std::string_view mp) {
  static const char* const kSystem[] = {"/proc", "/sys", "/dev", "/boot", "/snap", "/etc",
                                        "/usr", "/var", "/tmp", "/run"};
  // Checked before the list, because `/run/media` lies under `/run` and would otherwise be skipped
  // with it.
  if (PathWithin(mp, "/run/media")) return false;
  return std::any_of(std::begin(kSystem), std::end(kSystem),
                     [&](const char* p) { return PathWithin(mp, p); });
}

}  // namespace

// Upper-cases each letter and silently drops entries whose letter is outside A–Z or whose root is
// empty or relative. A letter already taken keeps its first folder. Sorting after each insert
// keeps `drives_` in letter order.
DriveMap::DriveMap(std::vector<MappedDrive> drives) {
  for (auto& d : drives) {
    d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(d.letter)));
    if (d.letter < 'A' || d.letter > 'Z' || d.hostRoot.empty() || d.hostRoot[0] != '/') continue;
    d.hostRoot = NormalizeHostRoot(d.hostRoot);
    if (find(d.letter)) continue;
    drives_.push_back(std::move(d));
    std::sort(drives_.begin(), drives_.end(),
              [](const MappedDrive& a, const MappedDrive& b) { return a.letter < b.letter; });
  }
}

DriveMap DriveMap::Parse(std::string_view mapText) { return ReadDriveMapText(mapText).map; }

DriveMapText ReadDriveMapText(std::string_view mapText) {
  struct Entry {
    std::string_view text;
    std::string letter;
    std::string folder;
    std::optional<DriveEntryFault> fault;
  };
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::vector<Entry> entries;
  std::size_t start = 0;
  while (start <= mapText.size()) {
    std::size_t end = mapText.find(';', start);
    if (end == std::string_view::npos) end = mapText.size();
    const std::string_view text = mapText.substr(start, end - start);
    start = end + 1;
    // Pieces made only of spaces or tabs are skipped, so `C=/;;D=/mnt` yields two entries.
    if (std::all_of(text.begin(), text.end(), blank)) continue;
    Entry e{text, {}, {}, {}};
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
      e.fault = DriveEntryFault::NoEquals;
      entries.push_back(std::move(e));
      continue;
    }
    std::string_view letter = text.substr(0, eq);
    while (!letter.empty() && blank(letter.front())) letter.remove_prefix(1);
    while (!letter.empty() && blank(letter.back())) letter.remove_suffix(1);
    // The letter is trimmed and loses one trailing colon, so `d: =/x` and `D=/x` both name D. The
    // folder is not trimmed, so `D= /x` is refused as `RelativeFolder`.
    if (!letter.empty() && letter.back() == ':') letter.remove_suffix(1);
    e.letter = std::string(letter);
    e.folder = std::string(text.substr(eq + 1));
    const char c = letter.size() == 1 ? letter[0] : '\0';
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      e.fault = DriveEntryFault::BadLetter;
    } else if (e.folder.empty()) {
      e.fault = DriveEntryFault::NoFolder;
    } else if (e.folder.front() != '/') {
      e.fault = DriveEntryFault::RelativeFolder;
    }
    entries.push_back(std::move(e));
  }

  // A letter given twice leaves it open which folder was meant: none is taken. An entry wrong
  // in itself is refused for that.
  auto upper = [](const std::string& letter) { return std::toupper(static_cast<unsigned char>(letter[0])); };
  // Counts, case-insensitively, every entry with a usable letter, including those refused for
  // their folder. With `d=;D=/b`, the first stays `NoFolder` and the second becomes
  // `RepeatedLetter`; with `d=/a;D=/b`, both become `RepeatedLetter`.
  for (Entry& e : entries) {
    if (e.fault) continue;
    const auto same = std::count_if(entries.begin(), entries.end(), [&](const Entry& other) {
      return other.fault != DriveEntryFault::NoEquals && other.fault != DriveEntryFault::BadLetter &&
             upper(other.letter) == upper(e.letter);
    });
    if (same > 1) e.fault = DriveEntryFault::RepeatedLetter;
  }

  DriveMapText read;
  std::vector<MappedDrive> drives;
  for (Entry& e : entries) {
    if (e.fault) {
      // A refused entry keeps its raw text, fault, letter and folder, so the caller can report
      // each one as written.
      read.refused.push_back({std::string(e.text), *e.fault, std::move(e.letter), std::move(e.folder)});
    } else {
      drives.push_back({e.letter[0], std::move(e.folder)});
    }
  }
  read.map = DriveMap(std::move(drives));
  return read;
}

// Reads only the first three whitespace-separated fields of each line. A null `isFolder` falls
// back to the `stat` directory test. A mount point is kept only if it is not `/`, a pseudo or
// system mount, is a network file system or a device under `/dev/`, and is listed once.
DriveMap DriveMap::FromMountTable(std::string_view procMounts, bool (*isFolder)(const std::string&)) {
  if (!isFolder) isFolder = IsDirectory;
  std::vector<std::string> further;
  std::istringstream in{std::string(procMounts)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    mountPoint = NormalizeHostRoot(UnescapeMountField(mountPoint));
    if (mountPoint == "/" || IsPseudoFs(type) || IsSystemMountPoint(mountPoint)) continue;
    if (!IsNetworkFileSystem(type) && device.rfind("/dev/", 0) != 0) continue;
    if (!isFolder(mountPoint)) continue;  // file bind mounts
    if (std::find(further.begin(), further.end(), mountPoint) == further.end()) {
      further.push_back(mountPoint);
    }
  }
  // Letters follow path order: `/media/b` and `/mnt/a` get D and E. Mounts beyond Z, that is past
  // 23 further mounts, get no letter.
  std::sort(further.begin(), further.end());
  std::vector<MappedDrive> drives{{'C', "/"}};
  char letter = 'D';
  for (const auto& mp : further) {
    if (letter > 'Z') break;
    drives.push_back({letter++, mp});
  }
  return DriveMap(std::move(drives));
}

DriveMap DriveMap::FromEnvironment() { return DriveMapFromEnvironment().map; }

DriveMapText DriveMapFromEnvironment() {
  // A non-empty variable wins even when every entry in it is refused, which gives an empty map. An
  // unreadable mount table gives empty text and so a map with only C as `/`.
  if (const char* mapText = std::getenv("TOLVAN_DRIVES"); mapText && *mapText) return ReadDriveMapText(mapText);
  std::ifstream mounts("/proc/self/mounts");
  std::stringstream text;
  text << mounts.rdbuf();
  return {DriveMap::FromMountTable(text.str()), {}};
}

const MappedDrive* DriveMap::find(char letter) const {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& d : drives_) {
    if (d.letter == up) return &d;
  }
  return nullptr;
}

// The path needs a colon second and a mapped letter. With D as `/mnt/a`, `d:\m\..\x\` gives
// `/mnt/a/x/`, and `D:` alone gives `/mnt/a`; under a `/` root the resolved rest is returned as
// is.
std::optional<std::string> DriveMap::ToHost(std::string_view dosPath) const {
  if (dosPath.size() < 2 || dosPath[1] != ':') return std::nullopt;
  const MappedDrive* drive = find(dosPath[0]);
  if (!drive) return std::nullopt;
  const std::string_view after = dosPath.substr(2);
  bool dotted = false;
  const std::vector<std::string_view> names = ResolvedNames(after, "\\/", dotted);
  std::string rest = Joined(names, '/');
  if (!names.empty() && (after.back() == '\\' || after.back() == '/')) rest.push_back('/');
  if (rest.empty()) rest = "/";
  if (drive->hostRoot == "/") return rest;
  if (rest == "/") return drive->hostRoot;
  return drive->hostRoot + rest;
}

// Under C as `/` and D as `/mnt/a`, `/mnt/a/x` goes to D as `D:\x` and `/mnt/a` to `D:\`; a host
// name holding a backslash gives no DOS path, since it would read back as a separator.
std::optional<std::string> DriveMap::ToDos(std::string_view hostPath) const {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  std::string path = NormalizeHostRoot(std::string(hostPath));  // its "." and ".." resolved
  const MappedDrive* best = nullptr;
  for (const auto& d : drives_) {
    if (PathWithin(path, d.hostRoot) && (!best || d.hostRoot.size() > best->hostRoot.size())) {
      best = &d;
    }
  }
  if (!best) return std::nullopt;
  std::string_view rest = std::string_view(path).substr(best->hostRoot == "/" ? 0 : best->hostRoot.size());
  if (rest.find('\\') != std::string_view::npos) return std::nullopt;
  std::string out{best->letter, ':'};
  if (rest.empty()) rest = "/";
  for (char c : rest) out.push_back(c == '/' ? '\\' : c);
  return out;
}

// Each drive gives `X:\` followed by a NUL, and one more NUL ends the list, so C and D give `C:\`,
// NUL, `D:\`, NUL, NUL.
std::string DriveMap::LogicalDriveStrings() const {
  std::string out;
  for (const auto& d : drives_) {
    out.push_back(d.letter);
    out += ":\\";
    out.push_back('\0');
  }
  out.push_back('\0');
  return out;
}

// The letter need not be mapped. A path without "." or ".." comes back unchanged, repeated
// separators included; otherwise it is rebuilt with backslashes, so `c:/a/../b/` becomes `c:\b\`.
std::string ResolveDosPath(std::string_view path) {
  if (path.size() < 2 || path[1] != ':' || !IsDriveLetter(path[0])) return std::string(path);
  const std::string_view after = path.substr(2);
  bool dotted = false;
  const std::vector<std::string_view> names = ResolvedNames(after, "\\/", dotted);
  if (!dotted) return std::string(path);
  std::string out(path.substr(0, 2));
  out += names.empty() ? "\\" : Joined(names, '\\');
  if (!names.empty() && (after.back() == '\\' || after.back() == '/')) out.push_back('\\');
  return out;
}

// Like `ResolveDosPath` for host paths: `/a/./b/` becomes `/a/b/`, and a relative path or one
// without dot names comes back unchanged.
std::string ResolveHostPath(std::string_view path) {
  if (path.empty() || path[0] != '/') return std::string(path);
  bool dotted = false;
  const std::vector<std::string_view> names = ResolvedNames(path, "/", dotted);
  if (!dotted) return std::string(path);
  std::string out = names.empty() ? "/" : Joined(names, '/');
  if (!names.empty() && path.back() == '/') out.push_back('/');
  return out;
}

namespace {
std::mutex gMapMutex;
// Empty until the first `CurrentDriveMap` or `SetDriveMap`; every read and write of it holds
// `gMapMutex`.
std::optional<DriveMap> gMap;
}  // namespace

const DriveMap& CurrentDriveMap() {
  std::lock_guard lock(gMapMutex);
  if (!gMap) gMap = DriveMap::FromEnvironment();
  return *gMap;
}

void SetDriveMap(DriveMap map) {
  std::lock_guard lock(gMapMutex);
  gMap = std::move(map);
}

std::string HostPathOf(std::string_view dosPath) {
  // A DOS path that does not convert gives an empty string rather than a failure value.
  return CurrentDriveMap().ToHost(dosPath).value_or(std::string());
}

std::optional<std::string> DosPathOf(std::string_view hostPath) {
  return CurrentDriveMap().ToDos(hostPath);
}

}  // namespace platform
