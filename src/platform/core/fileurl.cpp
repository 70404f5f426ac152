/*
 * Converts between absolute host paths and file URLs, and checks text for well-formed UTF-8.
 * Encoding escapes each byte outside a small plain set. Decoding reverses that, refuses other
 * hosts, broken escapes and escaped NULs, and then resolves "." and ".." with ResolveHostPath.
 */
#include "platform/core/fileurl.h"

#include "platform/core/codepage.h"
#include "platform/core/drives.h"

namespace platform {
namespace {

// Gives -1 for anything but a hex digit of either case.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FileUrlOfHostPath(std::string_view hostPath) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Bytes are read as unsigned so that c >> 4 and c & 15 index kDigits for high bytes too: a space
  // (0x20) becomes "%20", and byte 0xE9 becomes "%E9".
  for (const unsigned char c : hostPath) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kDigits[c >> 4];
      url += kDigits[c & 15];
    }
  }
  return url;
}

std::optional<std::string> HostPathOfFileUrl(std::string_view url) {
  // The scheme is matched in any case. After "//" an authority runs up to the next slash, and only
  // an empty one or localhost is taken; "file:/p" has no authority at all.
  if (LowerCase(url.substr(0, 5)) != "file:") return std::nullopt;
  std::string_view rest = url.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view authority = rest.substr(0, slash);
    if (!authority.empty() && LowerCase(authority) != "localhost") return std::nullopt;  // another machine's
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') break;  // what follows is no part of the path
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must lie inside the text, so "%4" at the end is refused, as are "%G1" and "%00".
    const int high = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
    const int low = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // An escaped dot is a dot: "%2E%2E" climbs as ".." does.
  return ResolveHostPath(path);
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      point = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      point = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      point = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      point = point << 6 | (d & 0x3F);
    }
    // Overlong forms, surrogates and points past U+10FFFF are no UTF-8.
    if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
        (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace platform
