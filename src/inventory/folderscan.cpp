#include "inventory/folderscan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/drives.h"
#include "platform/core/parallelfor.h"

namespace inventory {
namespace {

constexpr int kCounters[kPatternCount] = {
    datafiles::kWav,  datafiles::kMP3,  datafiles::kMIDI, datafiles::kMIDI, datafiles::kMIDI, datafiles::kAiff,
    datafiles::kAiff, datafiles::kAiff, datafiles::kAu,   datafiles::kSnd,  datafiles::kLists,
};

// Folders deeper than this are read and closed at once, their subfolders opened by full
// path, so that a deep tree cannot use up the process's file descriptors; each of the threads
// that share a scan keeps fewer open.
constexpr std::size_t kOpenDepth = 96;
constexpr std::size_t kWorkerOpenDepth = 16;
constexpr std::size_t kDentBuffer = 64 * 1024;
constexpr unsigned kMaxScanThreads = 8;
// Enough trees per thread that one large tree does not hold the others up; the folders read
// to find them are read by the calling thread alone.
constexpr std::size_t kTreesPerThread = 16;
constexpr std::size_t kSpreadReads = 512;

inline unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// A name of the folder being read, or a subfolder still to enter, by its place in a names buffer.
struct Name {
  std::uint64_t key;  // the pattern in the top byte (files), then seven bytes to sort by (SortByName)
  std::uint32_t offset;
  std::uint32_t length;
  int pattern() const { return static_cast<int>(key >> 56); }
};
constexpr std::uint64_t kPatternBits = std::uint64_t{0xFF} << 56;

// Names with a backslash, CR or LF cannot be stored; they are rare enough to be looked for in
// the folder's names at once, each name only when one of them turns up.
void DropUnstorable(std::vector<Name>& list, const std::string& names) {
  const auto holds = [](const char* b, std::size_t n) {
    return std::memchr(b, '\\', n) || std::memchr(b, '\r', n) || std::memchr(b, '\n', n);
  };
  if (!holds(names.data(), names.size())) return;
  std::erase_if(list, [&](const Name& n) { return holds(names.data() + n.offset, n.length); });
}

// The folded bytes of a name that its sort key holds after the pattern.
constexpr std::size_t kKeyBytes = 7;

// `text` with its ASCII letters in upper case, eight bytes at a time, into `out`, which has
// room for it and eight bytes more (zeros).
void FoldToUpper(std::string_view text, char* out) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    // The high bit of each byte that lies in 'a'..'z' (and below 0x80), then 0x20 off those.
    const std::uint64_t low = x & ~kHigh;
    const std::uint64_t letters = (low + (0x80 - 'a') * kOnes) & ~(low + (0x80 - 'z' - 1) * kOnes) & ~x & kHigh;
    x -= letters >> 2;
    std::memcpy(out + i, &x, 8);
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out[i] = static_cast<char>(static_cast<unsigned char>(c - 'a') < 26 ? c - 32 : c);
  }
  std::memset(out + text.size(), 0, 8);
}

// The seven bytes at `p` as one number, the first the highest.
std::uint64_t SevenBytes(const char* p) {
  std::uint64_t x = 0;
  for (std::size_t k = 0; k < kKeyBytes; ++k) x = x << 8 | static_cast<unsigned char>(p[k]);
  return x;
}

// Sorts `list` by pattern, then by name with letter case ignored (ASCII letters folded to upper
// case, a name before the longer ones it begins with), names that differ only in case by their
// bytes, so that the order is total. `names` holds the names at their offsets; `folded` is
// scratch. Each name is folded once, and the beginning all of them share is skipped: the
// pattern and the seven folded bytes after it, as one number, decide most comparisons.
void SortByName(std::vector<Name>& list, const std::string& names, std::string& folded) {
  if (list.size() < 2) return;
  folded.resize(names.size() + 8);
  FoldToUpper(names, folded.data());
  const char* f = folded.data();
  std::size_t common = list[0].length;
  const char* first = f + list[0].offset;
  for (const Name& n : list) {
    const char* name = f + n.offset;
    const std::size_t limit = std::min<std::size_t>(common, n.length);
    std::size_t k = 0;
    while (k + 8 <= limit && std::memcmp(name + k, first + k, 8) == 0) k += 8;
    while (k < limit && name[k] == first[k]) ++k;
    common = k;
  }
  for (Name& n : list) {
    // The bytes past the name (the next one's, or the zeros after the last) are not its own.
    std::uint64_t bytes = SevenBytes(f + n.offset + common);
    const std::size_t own = n.length - common;
    if (own < kKeyBytes) bytes &= ~((std::uint64_t{1} << (8 * (kKeyBytes - own))) - 1);
    n.key = (n.key & kPatternBits) | bytes;
  }
  const char* raw = names.data();
  const std::size_t past = common + kKeyBytes;
  std::sort(list.begin(), list.end(), [f, raw, past](const Name& a, const Name& b) {
    if (a.key != b.key) return a.key < b.key;
    // The same key: both names end within its bytes, with the same length, or neither ends
    // before them.
    if (a.length > past || b.length > past) {
      const std::size_t n = std::min(a.length, b.length) - past;
      if (int c = std::memcmp(f + a.offset + past, f + b.offset + past, n)) return c < 0;
      if (a.length != b.length) return a.length < b.length;
    }
    return std::memcmp(raw + a.offset, raw + b.offset, a.length) < 0;
  });
}

using Counts = std::array<std::int64_t, datafiles::kTypeColumnCount>;

// What a part of the scan found: the paths in scan order, and their counts.
struct Found {
  datafiles::PathList paths;
  Counts counts{};
};

// One folder on the way down: its subfolders still to enter.
struct Frame {
  int fd = -1;
  std::size_t dosLength = 0, hostLength = 0;  // of the folder's own paths in the scanner's buffers
  std::string names;
  std::vector<Name> subfolders;
  std::size_t next = 0;
};

// The subfolder `name` of the folder open on `parent` (or at `parentHost`, when it is not open),
// opened without following a link; -1 when it cannot be, or lies on another file system.
int OpenSubfolder(int parent, const std::string& parentHost, const char* name, std::size_t length, dev_t device) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd;
  if (parent >= 0) {
    fd = ::openat(parent, name, kFlags);
  } else {
    std::string full = parentHost;
    full.append(name, length);
    fd = ::open(full.c_str(), kFlags);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_dev != device) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Walks folders of one file system, depth first, each folder's files before its subfolders'.
class Scanner {
 public:
  // `openDepth`: folders deeper than this below where a walk starts are read and closed at
  // once, their subfolders opened by full path, so that no tree uses up the file descriptors.
  Scanner(dev_t device, std::size_t openDepth) : device_(device), openDepth_(openDepth), buffer_(new char[kDentBuffer]) {}

  // The files of the folder open on `fd` (`dos` and `host` ending in their separators) and of
  // the folders below it, into `found`; closes `fd`.
  void Walk(int fd, std::string_view dos, std::string_view host, Found& found) {
    dos_.assign(dos);
    host_.assign(host);
    std::size_t depth = 0;
    Enter(depth, fd, found);
    for (;;) {
      Frame& f = stack_[depth];
      if (f.next == f.subfolders.size()) {
        if (f.fd >= 0) ::close(f.fd);
        f.fd = -1;
        if (depth == 0) break;
        --depth;
        continue;
      }
      const Name n = f.subfolders[f.next++];
      const char* name = f.names.data() + n.offset;
      dos_.resize(f.dosLength);
      host_.resize(f.hostLength);
      const int child = OpenSubfolder(f.fd, host_, name, n.length, device_);
      if (child < 0) continue;
      dos_.append(name, n.length).push_back('\\');
      host_.append(name, n.length).push_back('/');
      Enter(++depth, child, found);
    }
  }

  // The files of the folder open on `fd` alone, into `found`, and its subfolders' names in
  // scan order into `subfolders`; closes `fd`.
  void ReadOne(int fd, std::string_view dos, Found& found, std::vector<std::string>& subfolders) {
    dos_.assign(dos);
    Frame f;
    Read(fd, f, found);
    ::close(fd);
    for (const Name& n : f.subfolders) subfolders.emplace_back(f.names.data() + n.offset, n.length);
  }

 private:
  // Reads the folder open on `fd` as the frame at `depth`: lists its files, keeps its subfolders.
  void Enter(std::size_t depth, int fd, Found& found) {
    if (stack_.size() <= depth) stack_.resize(depth + 1);
    Frame& f = stack_[depth];
    f.dosLength = dos_.size();
    f.hostLength = host_.size();
    f.names.clear();
    f.subfolders.clear();
    f.next = 0;
    Read(fd, f, found);
    if (depth >= openDepth_) {
      ::close(fd);
      f.fd = -1;
    } else {
      f.fd = fd;
    }
  }

  void Read(int fd, Frame& f, Found& found) {
    fileNames_.clear();
    files_.clear();
    for (;;) {
      ssize_t got = ::getdents64(fd, buffer_.get(), kDentBuffer);
      if (got <= 0) break;
      for (ssize_t pos = 0; pos < got;) {
        auto* d = reinterpret_cast<struct dirent64*>(buffer_.get() + pos);
        pos += d->d_reclen;
        const char* name = d->d_name;
        const std::size_t len = std::strlen(name);
        if (name[0] == '.' && (len == 1 || (len == 2 && name[1] == '.'))) continue;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
          struct stat st {};
          if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
          type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
          f.subfolders.push_back({0, static_cast<std::uint32_t>(f.names.size()), static_cast<std::uint32_t>(len)});
          f.names.append(name, len + 1);  // with its NUL, for openat
          continue;
        }
        if (type != DT_REG && type != DT_LNK) continue;
        const int pattern = AudioPatternOf(std::string_view(name, len));
        if (pattern < 0) continue;
        if (type == DT_LNK) {
          struct stat st {};
          if (::fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        files_.push_back({static_cast<std::uint64_t>(pattern) << 56, static_cast<std::uint32_t>(fileNames_.size()),
                          static_cast<std::uint32_t>(len)});
        fileNames_.append(name, len);
      }
    }

    DropUnstorable(files_, fileNames_);
    DropUnstorable(f.subfolders, f.names);
    SortByName(files_, fileNames_, folded_);
    SortByName(f.subfolders, f.names, folded_);

    for (const Name& n : files_) {
      found.paths.Append(dos_, std::string_view(fileNames_).substr(n.offset, n.length));
      ++found.counts[datafiles::kTotal];
      ++found.counts[static_cast<std::size_t>(kCounters[n.pattern()])];
    }
  }

  const dev_t device_;
  const std::size_t openDepth_;
  std::unique_ptr<char[]> buffer_;
  std::string dos_, host_;
  std::vector<Frame> stack_;
  std::string fileNames_;
  std::string folded_;
  std::vector<Name> files_;
};

unsigned ScanThreads(unsigned asked) {
  if (asked != 0) return asked;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxScanThreads);
}

// A part of a drive's scan, in scan order: a folder's own files, read already, or the whole
// tree of a folder, still to walk.
struct Piece {
  Found found;
  std::string dos, host;  // the tree's folder, ending in "\" and "/"; empty for files read
  bool tree() const { return !host.empty(); }
};

// The folder of a tree, opened as the walk opens a subfolder (its path without the "/" at its
// end, which would follow a link).
int OpenTree(const Piece& tree, dev_t device) {
  return OpenSubfolder(-1, "", tree.host.c_str(), tree.host.size() - 1, device);
}

// Reads the folder of each tree among `pieces`, in order, as long as fewer than `wanted`
// trees stand and `reads` allow: a tree becomes its folder's files and its subfolders' trees.
// The scan's order is kept: those files come where the tree stood, its subfolders after them.
void Spread(std::vector<Piece>& pieces, std::size_t wanted, std::size_t reads, Scanner& scanner, dev_t device) {
  auto trees = [&] { return std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.tree(); }); };
  while (reads > 0 && static_cast<std::size_t>(trees()) < wanted) {
    std::vector<Piece> next;
    bool spread = false;
    for (Piece& p : pieces) {
      if (!p.tree() || reads == 0) {
        next.push_back(std::move(p));
        continue;
      }
      --reads;
      spread = true;
      Piece files;
      const int fd = OpenTree(p, device);
      std::vector<std::string> subfolders;
      if (fd >= 0) scanner.ReadOne(fd, p.dos, files.found, subfolders);
      next.push_back(std::move(files));
      for (const std::string& name : subfolders) {
        Piece sub;
        sub.dos = p.dos + name + "\\";
        sub.host = p.host + name + "/";
        next.push_back(std::move(sub));
      }
    }
    pieces = std::move(next);
    if (!spread) break;
  }
}

}  // namespace

int AudioPatternOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return -1;
  const std::size_t n = name.size() - dot - 1;
  if (n < 2 || n > 4) return -1;
  unsigned char x[4] = {};
  for (std::size_t i = 0; i < n; ++i) x[i] = Lower(static_cast<unsigned char>(name[dot + 1 + i]));
  auto is = [&](const char* e) { return std::memcmp(x, e, n) == 0; };
  switch (n) {
    case 2:
      return is("au") ? 8 : -1;
    case 3:
      if (is("wav")) return 0;
      if (is("mp3")) return 1;
      if (is("mid")) return 2;
      if (is("rmi")) return 4;
      if (is("aif")) return 5;
      if (is("snd")) return 9;
      if (is("m3u")) return 10;
      return -1;
    default:
      if (is("midi")) return 3;
      if (is("aifc")) return 6;
      if (is("aiff")) return 7;
      return -1;
  }
}

int CounterOfPattern(int pattern) { return pattern >= 0 && pattern < kPatternCount ? kCounters[pattern] : -1; }

datafiles::PathList ScanFolderForAudio(const std::string& path, int driveNumber, DriveTypeCounts& gDriveTypeCounts,
                                       unsigned threads) {
  datafiles::PathList paths;
  std::string host = platform::HostPathOf(path);
  if (host.empty()) return paths;
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return paths;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return paths;
  }
  const dev_t device = st.st_dev;
  std::string dos = path;
  if (dos.empty() || dos.back() != '\\') dos.push_back('\\');
  if (host.back() != '/') host.push_back('/');

  Counts counts{};
  threads = ScanThreads(threads);
  if (threads == 1) {
    Found found;
    Scanner(device, kOpenDepth).Walk(fd, dos, host, found);
    paths = std::move(found.paths);
    counts = found.counts;
  } else {
    // The top of the tree is read here until there are trees enough for the threads to share;
    // they walk them, and their paths are put together in scan order.
    std::vector<std::string> subfolders;
    std::vector<Piece> pieces(1);
    Scanner top(device, kOpenDepth);
    top.ReadOne(fd, dos, pieces[0].found, subfolders);
    for (const std::string& name : subfolders) {
      Piece sub;
      sub.dos = dos + name + "\\";
      sub.host = host + name + "/";
      pieces.push_back(std::move(sub));
    }
    Spread(pieces, threads * kTreesPerThread, kSpreadReads, top, device);
    platform::OrderedParallelFor<Found>(
        pieces.size(), threads,
        [&] {
          return [&, scanner = Scanner(device, kWorkerOpenDepth)](std::size_t k, Found& out) mutable {
            Piece& piece = pieces[k];
            if (!piece.tree()) {
              out = std::move(piece.found);
              return;
            }
            const int subfolder = OpenTree(piece, device);
            if (subfolder >= 0) scanner.Walk(subfolder, piece.dos, piece.host, out);
          };
        },
        [&](std::size_t, Found& found) {
          paths.Append(found.paths);
          for (int c = 0; c < datafiles::kTypeColumnCount; ++c) counts[static_cast<std::size_t>(c)] += found.counts[static_cast<std::size_t>(c)];
        });
  }
  if (driveNumber >= 0 && driveNumber < datafiles::kDriveSlots) {
    for (int c = 0; c < datafiles::kTypeColumnCount; ++c) {
      gDriveTypeCounts[static_cast<std::size_t>(c)][static_cast<std::size_t>(driveNumber)] += counts[static_cast<std::size_t>(c)];
    }
  }
  return paths;
}

}  // namespace inventory
