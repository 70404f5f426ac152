// What a drop offers as a path, whatever bytes the path's name has.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include <functional>
#include <string>

#include "platform/qt/dropdata.h"
#include "support/temp_drives.h"

using platform::DroppedPath;

namespace {

// Copies the exact bytes with an explicit length, so names that are not UTF-8 reach the drop data
// without any text conversion.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

TEST(DropData, APathComesWholeWhateverTheBytesOfItsName) {
  testing_support::TempDrives drives{"C"};
  const std::string host = drives.Host("C:\\Music\\caf\xE9.wav");
  // The URL is built by hand with the name's byte percent-escaped, so decoding it must give back
  // that exact byte.
  const std::string url = "file://" + drives.Host("C:\\Music") + "/caf%E9.wav";
  const struct {
    const char* what;
    std::function<void(QMimeData&)> offer;
    DroppedPath::Kind kind;
    std::string path;
  } cases[] = {
      {"the host path as the text's own bytes", [&](QMimeData& d) { d.setData("text/plain", Bytes(host)); },
       DroppedPath::Path, "C:\\Music\\caf\xE9.wav"},
      {"its file URL as text", [&](QMimeData& d) { d.setData("text/plain", Bytes(url)); }, DroppedPath::Path,
       "C:\\Music\\caf\xE9.wav"},
      {"its file URL in a file list", [&](QMimeData& d) { d.setData("text/uri-list", Bytes("# a comment\r\n" + url + "\r\n")); },
       DroppedPath::Path, "C:\\Music\\caf\xE9.wav"},
      {"a UTF-8 text in a charset of its own", [&](QMimeData& d) {
         // The charset parameter is honoured: the single byte of this text comes back as the two
         // bytes of the expected path.
         d.setData("text/plain;charset=iso-8859-1", Bytes("C:\\Music\\caf\xE9.wav"));
       },
       DroppedPath::Path, "C:\\Music\\caf\xC3\xA9.wav"},
      {"a drive-letter path", [&](QMimeData& d) { d.setText("C:\\Music\\a.wav"); }, DroppedPath::Path,
       "C:\\Music\\a.wav"},
      {"a path on no drive", [&](QMimeData& d) { d.setData("text/plain", "/elsewhere/caf\xE9.wav"); },
       DroppedPath::OffDrive, "/elsewhere/caf\xE9.wav"},
      {"another machine's file", [&](QMimeData& d) { d.setUrls({QUrl("http://example.org/a.wav")}); },
       DroppedPath::OffDrive, "http://example.org/a.wav"},
      {"nothing of either", [&](QMimeData& d) { d.setData("application/x-other", "x"); }, DroppedPath::Nothing, ""},
  };
  // Each case gets fresh drop data, and SCOPED_TRACE labels any failure with its description.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QMimeData data;
    c.offer(data);
    // A path on a drive comes back as a drive path. Anything else is kept as given, marked off the
    // drives, or nothing with an empty path.
    const DroppedPath dropped = platform::PathFromDrop(data);
    EXPECT_EQ(dropped.kind, c.kind);
    EXPECT_EQ(dropped.path, c.path);
  }
}

// A path that climbs with ".." is taken where it leads: on its drive no higher than the root,
// or off the drives in the host's own form.
TEST(DropData, APathThatClimbsStaysOnItsDriveOrIsOffTheDrives) {
  testing_support::TempDrives drives{"C"};
  // Up to the host's root and down to a folder beside the drive's.
  const std::string outside = drives.root() + "/elsewhere/tone5.wav";
  // Enough ".." to pass the host's root, and then down to a folder beside the drive's. Host paths
  // stop only at "/", so this leaves the drive and is reported off the drives in host form.
  const std::string climbingOut = drives.Host("C:\\") + "/../../../../../../../.." + outside;
  // The ".." and "." resolve back into Music, and the escaped byte is decoded, so the drop lands
  // on C: with the raw name.
  const std::string climbingIn = drives.Host("C:\\Music") + "/../Music/./caf%E9.wav";
  const struct {
    const char* what;
    std::function<void(QMimeData&)> offer;
    DroppedPath::Kind kind;
    std::string path;
  } cases[] = {
      {"a file URL out of its drive", [&](QMimeData& d) { d.setData("text/plain", Bytes("file://" + climbingOut)); },
       DroppedPath::OffDrive, outside},
      {"the same in a file list", [&](QMimeData& d) { d.setData("text/uri-list", Bytes("file://" + climbingOut + "\r\n")); },
       DroppedPath::OffDrive, outside},
      {"the same with its dots escaped",
       [&](QMimeData& d) { d.setData("text/plain", Bytes("file://" + drives.Host("C:\\") + "/%2E%2E/elsewhere/tone5.wav")); },
       DroppedPath::OffDrive, outside},
      {"its host path as text", [&](QMimeData& d) { d.setData("text/plain", Bytes(climbingOut)); },
       DroppedPath::OffDrive, outside},
      {"a file URL that comes back into its drive", [&](QMimeData& d) { d.setData("text/plain", Bytes("file://" + climbingIn)); },
       DroppedPath::Path, "C:\\Music\\caf\xE9.wav"},
      {"a drive path above its root", [&](QMimeData& d) { d.setText("C:\\..\\..\\Music\\.\\a.wav"); },
       DroppedPath::Path, "C:\\Music\\a.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QMimeData data;
    c.offer(data);
    const DroppedPath dropped = platform::PathFromDrop(data);
    EXPECT_EQ(dropped.kind, c.kind);
    EXPECT_EQ(dropped.path, c.path);
  }
}

// The tree takes the first line of a text only.
TEST(DropData, TheFirstLineOnlyWhenAsked) {
  testing_support::TempDrives drives{"C"};
  QMimeData data;
  data.setData("text/plain", Bytes(drives.Host("C:\\a\xE9.wav") + "\r\n" + drives.Host("C:\\b.wav")));
  // The second argument asks for the first line only. The line break is CRLF, and the second path
  // is ignored.
  EXPECT_EQ(platform::PathFromDrop(data, true).path, "C:\\a\xE9.wav");
}
