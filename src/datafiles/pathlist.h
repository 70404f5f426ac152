#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

namespace datafiles {

// The full paths of a drive's scan, in scan order, packed one after another: the million
// files of a large drive take a few allocations, not a million.
class PathList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    friend class PathList;
    const_iterator(const PathList* list, std::size_t i) : list_(list), i_(i) {}
    const PathList* list_ = nullptr;
    std::size_t i_ = 0;
  };

  PathList() = default;
  PathList(std::initializer_list<std::string_view> paths) {
    for (std::string_view p : paths) push_back(p);
  }

  void push_back(std::string_view path) { Append(path, {}); }
  // The path `folder` & `name`.
  void Append(std::string_view folder, std::string_view name) {
    const std::size_t size = bytes_.size + folder.size() + name.size();
    if (size > bytes_.capacity) bytes_.Grow(size);
    if (!folder.empty()) std::memcpy(bytes_.data + bytes_.size, folder.data(), folder.size());
    if (!name.empty()) std::memcpy(bytes_.data + bytes_.size + folder.size(), name.data(), name.size());
    bytes_.size = size;
    ends_.push_back(size);
  }

  // The paths of `other` after these.
  void Append(const PathList& other);

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_.data + begin, ends_[i] - begin);
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, ends_.size()}; }

  // Empty, its memory given back.
  void Release() {
    bytes_ = Bytes();
    std::vector<std::size_t>().swap(ends_);
  }

  bool operator==(const PathList& other) const {
    return ends_ == other.ends_ && std::string_view(bytes_.data, bytes_.size) == std::string_view(other.bytes_.data, other.bytes_.size);
  }

 private:
  // The paths' bytes, grown with realloc: a large block grows in place or is moved by the
  // kernel's page tables, so that its bytes are neither copied nor touched again.
  struct Bytes {
    char* data = nullptr;
    std::size_t size = 0, capacity = 0;

    Bytes() = default;
    Bytes(const Bytes& other);
    Bytes(Bytes&& other) noexcept;
    Bytes& operator=(const Bytes& other);
    Bytes& operator=(Bytes&& other) noexcept;
    ~Bytes();

    void Grow(std::size_t needed);  // to at least `needed` bytes, twice as many as before
  };

  Bytes bytes_;
  std::vector<std::size_t> ends_;  // where each path ends in bytes_
};

}  // namespace datafiles
