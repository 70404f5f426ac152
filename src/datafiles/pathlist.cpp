/*
 * Holds the out-of-line parts of PathList. Appending another list copies its packed bytes after
 * this list's bytes and shifts its end offsets by the old byte count. The realloc-backed byte
 * buffer supplies copying, moving, freeing and growth.
 */
#include "datafiles/pathlist.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace datafiles {

void PathList::Append(const PathList& other) {
  const std::size_t base = bytes_.size;
  if (base + other.bytes_.size > bytes_.capacity) bytes_.Grow(base + other.bytes_.size);
  if (other.bytes_.size) std::memcpy(bytes_.data + base, other.bytes_.data, other.bytes_.size);
  bytes_.size += other.bytes_.size;
  // Offsets are shifted by the old byte count: with 10 bytes here and other's ends 3 and 7, the
  // new ends are 13 and 17.
  for (std::size_t end : other.ends_) ends_.push_back(base + end);
}

PathList::Bytes::Bytes(const Bytes& other) { *this = other; }

PathList::Bytes::Bytes(Bytes&& other) noexcept { *this = std::move(other); }

PathList::Bytes& PathList::Bytes::operator=(const Bytes& other) {
  if (this == &other) return *this;
  // Cleared first, so a Grow that throws bad_alloc leaves this buffer empty.
  size = 0;
  if (other.size > capacity) Grow(other.size);
  if (other.size) std::memcpy(data, other.data, other.size);
  size = other.size;
  return *this;
}

// A swap hands this object's old block to `other`, whose destructor frees it. The move constructor
// starts from an empty buffer, so its source ends up empty.
PathList::Bytes& PathList::Bytes::operator=(Bytes&& other) noexcept {
  std::swap(data, other.data);
  std::swap(size, other.size);
  std::swap(capacity, other.capacity);
  return *this;
}

PathList::Bytes::~Bytes() { std::free(data); }

void PathList::Bytes::Grow(std::size_t needed) {
  // The buffer at least doubles and starts at 4096 bytes: from 0 needing 10 gives 4096, and from
  // 4096 needing 5000 gives 8192.
  const std::size_t wanted = std::max({needed, 2 * capacity, std::size_t{4096}});
  void* grown = std::realloc(data, wanted);
  // On failure realloc keeps the old block, so data and capacity stay as they were.
  if (!grown) throw std::bad_alloc();
  data = static_cast<char*>(grown);
  capacity = wanted;
}

}  // namespace datafiles
