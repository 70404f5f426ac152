/*
 * Maps drive letters onto fresh temporary folders and points the program's drive map at them for
 * as long as the object lives. The constructor makes a unique folder under the system temp folder,
 * with one lowercase subfolder per letter, and installs a map of only those letters. Every helper
 * turns a drive-letter path into a host path through whatever map is current, so they resolve here
 * only while this object's map is installed. The destructor puts the earlier map back, gives the
 * owner full rights over the tree and removes it. Trees too deep for path-based removal are
 * removed through descriptors.
 */
#include "support/temp_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace testing_support {
namespace {

// Removes `name` in the folder `parent`, a folder with all it holds, through descriptors: no
// path is formed, so that a tree deeper than the host's longest path goes as well.
void RemoveAt(int parent, const char* name) {
  // O_NOFOLLOW makes a symlink fail to open here, so the link itself is unlinked rather than its
  // target emptied. A plain file fails on O_DIRECTORY and is unlinked the same way.
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    ::unlinkat(parent, name, 0);
    return;
  }
  ::fchmod(fd, 0700);
  // On success fdopendir owns fd and closedir releases it. Otherwise fd is closed by hand.
  if (DIR* dir = ::fdopendir(fd)) {
    // Names are gathered before any removal because POSIX leaves it unspecified whether readdir
    // returns entries removed while it runs.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    // Each level is opened relative to its parent's descriptor, so no path longer than one name is
    // ever formed.
    for (const std::string& n : names) RemoveAt(::dirfd(dir), n.c_str());
    ::closedir(dir);
  } else {
    ::close(fd);
  }
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

// The old map is captured before SetDriveMap below replaces it, so the destructor can restore it.
TempDrives::TempDrives(std::string_view letters) : previous_(platform::CurrentDriveMap()) {
  std::string templ = (fs::temp_directory_path() / "tolvan-test-XXXXXX").string();
  // mkdtemp rewrites the six X's of templ in place, which is why the buffer is passed and not a
  // copy.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  root_ = templ;
  std::vector<platform::MappedDrive> drives;
  for (char c : letters) {
    // The cast to unsigned char keeps tolower defined for negative chars. For "CD", folders c and
    // d are made, and 'C' maps to root_/c.
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::create_directories(fs::path(root_) / std::string(1, lower));
    drives.push_back({c, root_ + "/" + std::string(1, lower)});
  }
  platform::SetDriveMap(platform::DriveMap(std::move(drives)));
}

TempDrives::~TempDrives() {
  // The map is restored first, so it is back even if removal fails. The error_code overloads below
  // keep failures from throwing out of the destructor.
  platform::SetDriveMap(previous_);
  std::error_code ec;
  // Read-only files and folders must become writable before they can go.
  std::error_code walk;
  // A folder's rights are added when it is visited, before increment descends into it, so a folder
  // made unreadable can still be walked.
  for (auto it = fs::recursive_directory_iterator(root_, walk); !walk && it != fs::recursive_directory_iterator();
       it.increment(walk)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root_, ec);
  // A tree deeper than the host's longest path is left by remove_all.
  if (fs::exists(root_, ec)) RemoveAt(AT_FDCWD, root_.c_str());
}

std::string TempDrives::Host(std::string_view dosPath) const {
  auto host = platform::CurrentDriveMap().ToHost(dosPath);
  if (!host) throw std::runtime_error("path on no test drive: " + std::string(dosPath));
  return *host;
}

void TempDrives::Write(std::string_view dosPath, std::string_view bytes) const {
  fs::path p = Host(dosPath);
  fs::create_directories(p.parent_path());
  std::error_code ec;
  // Adds owner write to an existing file left read-only; the error is ignored when the file does
  // not yet exist.
  fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state covers both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempDrives::Read(std::string_view dosPath) const {
  // Binary mode keeps "\r\n" as written, which the tests compare byte for byte.
  std::ifstream in(Host(dosPath), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(dosPath));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDrives::Exists(std::string_view dosPath) const { return fs::exists(Host(dosPath)); }

void TempDrives::MakeFolder(std::string_view dosPath) const { fs::create_directories(Host(dosPath)); }

void TempDrives::Remove(std::string_view dosPath) const {
  std::error_code ec;
  // Errors, a missing path included, are ignored.
  fs::remove_all(Host(dosPath), ec);
}

std::string TempDrives::MakeTooDeepFolder(std::string_view dosPath) const {
  MakeFolder(dosPath);
  std::string path = Host(dosPath);
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Each level adds 201 bytes to path. With a PATH_MAX of 4096 and a 40-byte start, the sizes run
  // 40 + 201n, so 20 levels give 4060 and the 21st gives 4261, which ends the loop.
  const std::string name(200, 'd');
  while (fd >= 0 && path.size() < PATH_MAX) {
    // Each folder is made and opened relative to the previous descriptor, so the long path is
    // never used. A failed mkdirat or openat yields -1, which ends the loop and throws.
    const int inner = ::mkdirat(fd, name.c_str(), 0755) == 0 ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(fd);
    fd = inner;
    path += "/" + name;
  }
  if (fd < 0) throw std::runtime_error("cannot make a folder too deep for its path in " + std::string(dosPath));
  ::close(fd);
  // The returned string is longer than PATH_MAX, so path-based calls on it fail.
  return path;
}

}  // namespace testing_support
