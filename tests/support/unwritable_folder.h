#pragma once

// A folder that takes no change while the object lives, as on a disk mounted read-only or one
// whose rights were taken away: no file can be made or removed in it, and its files cannot be
// opened for writing. The rights are taken; a test run as root, whom they do not stop, also
// makes the folder and its files immutable. All is put back at the end.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class UnwritableFolder {
 public:
  explicit UnwritableFolder(std::string hostFolder) {
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
      if (entry.is_regular_file()) Take(entry.path().string(), 0444);
    }
    Take(hostFolder, 0555);
    folder_ = std::move(hostFolder);
  }
  ~UnwritableFolder() {
    for (auto it = taken_.rbegin(); it != taken_.rend(); ++it) {
      SetImmutable(it->path, false);
      ::chmod(it->path.c_str(), it->mode);
    }
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // Whether the folder really takes no new file here (the file system may not let a test make
  // it so).
  bool Holds() const {
    const std::string probe = folder_ + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  struct Taken {
    std::string path;
    mode_t mode;
  };

  void Take(const std::string& path, mode_t mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    taken_.push_back({path, st.st_mode & 07777});
    ::chmod(path.c_str(), mode);
    if (::geteuid() == 0) SetImmutable(path, true);
  }

  static void SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }

  std::string folder_;
  std::vector<Taken> taken_;
};

}  // namespace testing_support
