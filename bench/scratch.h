#pragma once
// The folders a bench makes for its files. A temporary one (under $TMPDIR) goes, with all it
// holds, when its object does, whatever became of the bench's checks; so every bench owns its
// folders in main's scope and returns from main, never exits. A folder the user names instead
// (through an environment variable) is the user's: it is filled once and kept for the next run.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bench {

class ScratchFolder {
 public:
  // A new temporary folder named after `prefix`.
  explicit ScratchFolder(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder for " + prefix);
    path_ = templ;
  }
  // The folder the environment variable `variable` names, kept; else a temporary one.
  static ScratchFolder NamedOrTemporary(const char* variable, const std::string& prefix) {
    const char* named = std::getenv(variable);
    if (!named || !*named) return ScratchFolder(prefix);
    std::filesystem::create_directories(named);
    return ScratchFolder(std::string(named), Kept{});
  }

  ScratchFolder(ScratchFolder&& other) noexcept : path_(std::move(other.path_)), kept_(other.kept_) {
    other.path_.clear();
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ScratchFolder& operator=(ScratchFolder&&) = delete;

  ~ScratchFolder() {
    if (!kept_ && !path_.empty()) RemoveAll(path_);
  }

  const std::string& path() const { return path_; }
  bool kept() const { return kept_; }

  // Removes `path` and everything in it, read-only files and folders included.
  static void RemoveAll(const std::string& path) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
      }
    }
    std::filesystem::remove_all(path, ec);
  }

 private:
  struct Kept {};
  ScratchFolder(std::string path, Kept) : path_(std::move(path)), kept_(true) {}

  std::string path_;
  bool kept_ = false;
};

// A generated tree in `folder`, marked by `mark` (what it holds) once it is whole: an earlier
// run's tree is taken as it is when its mark is the same, and `make` fills it otherwise. A
// folder holding anything else is not touched: that is an error.
template <typename Make>
void GeneratedTree(const std::string& folder, const std::string& mark, Make make) {
  namespace fs = std::filesystem;
  const std::string markFile = folder + "/.tolvan-bench-tree";
  {
    std::ifstream in(markFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text == mark) return;
    std::error_code ec;
    if (!in && fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
      throw std::runtime_error(folder + " holds files, but no tree this bench made: give an empty folder");
    }
  }
  // A tree begun by an interrupted run, or another tree of this bench's, is made anew.
  ScratchFolder::RemoveAll(folder);
  fs::create_directories(folder);
  std::ofstream(markFile) << "being made\n";
  make(folder);
  std::ofstream(markFile, std::ios::trunc) << mark;
  // Written out before anything is timed: a sync of the bench's own file would otherwise
  // wait for the journal to take in the making of a million files.
  ::sync();
}

}  // namespace bench
