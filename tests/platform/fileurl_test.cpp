// File URLs carry a host path's bytes whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/fileurl.h"

using platform::FileUrlOfHostPath;
using platform::HostPathOfFileUrl;

// Builds a path holding each non-zero byte value once after the leading slash, so one round trip
// covers every byte; NUL is left out because an escaped NUL is refused when read back.
TEST(FileUrl, EveryByteOfAPathGoesAndComesBack) {
  std::string every = "/";
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  for (const std::string& path : {std::string("/music/caf\xE9.wav"), std::string("/a b/%41?#.mp3"), every}) {
    const std::string url = FileUrlOfHostPath(path);
    // Only unreserved characters, slashes, colons and percent escapes may appear, so every other
    // byte must have been written as an escape.
    EXPECT_EQ(url.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-_.~%:"),
              std::string::npos)
        << url;
    EXPECT_EQ(HostPathOfFileUrl(url), path);
  }
  // Escapes use upper-case hex: byte 0xE9 becomes %E9 and the blank becomes %20, while letters,
  // digits, dots and slashes stay as they are.
  EXPECT_EQ(FileUrlOfHostPath("/music/caf\xE9 1.wav"), "file:///music/caf%E9%201.wav");
}

TEST(FileUrl, TheFormsOtherProgramsWriteAreRead) {
  const struct {
    const char* url;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///music/caf%e9.wav", "/music/caf\xE9.wav"},
      {"FILE:///music/a.wav", "/music/a.wav"},
      {"file://localhost/music/a.wav", "/music/a.wav"},
      {"file:/music/a.wav", "/music/a.wav"},
      {"file:///music/caf\xC3\xA9.wav", "/music/caf\xC3\xA9.wav"},  // unescaped bytes stand as they are
      {"file:///music/a.wav?x=1", "/music/a.wav"},
      {"file://otherhost/music/a.wav", std::nullopt},  // another machine's file
      {"http://example.org/a.wav", std::nullopt},
      {"file:music/a.wav", std::nullopt},
      {"file:///music/a%2.wav", std::nullopt},  // a broken escape
      {"file:///music/a%zz.wav", std::nullopt},
      {"file:///music/a%00.wav", std::nullopt},  // no NUL in a path
      {"file://", std::nullopt},
  };
  // Variant forms are accepted: a lower-case escape, an upper-case scheme, a localhost host, a
  // single slash and raw high bytes, with any query dropped; each other form yields nullopt.
  for (const auto& c : cases) EXPECT_EQ(HostPathOfFileUrl(c.url), c.path) << c.url;
}

TEST(FileUrl, Utf8IsToldFromOtherBytes) {
  // The accepted texts are the empty string and well-formed sequences of one to four bytes; the
  // refused ones are lone or truncated bytes, overlong forms, an encoded surrogate and a value
  // above the Unicode range.
  for (const char* text : {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5"}) EXPECT_TRUE(platform::IsUtf8(text)) << text;
  for (const char* text : {"caf\xE9", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\x80"}) {
    EXPECT_FALSE(platform::IsUtf8(text)) << text;
  }
}
