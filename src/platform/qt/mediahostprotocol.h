#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the program and its media host (a child process that holds the media backend) say to
// each other over the host's standard input and output: one message a line, plain text.
namespace platform::mediahost {

// Program to host. A path travels as hex, so that any bytes of a host file name arrive whole.
enum class Command : char {
  Source = 'S',  // S <hex path>: load a file (no path: none)
  Play = 'P',
  Pause = 'A',
  Stop = 'T',
  Seek = 'K',    // K <milliseconds>
  Volume = 'V',  // V <linear volume 0..1>
  Ping = 'N',    // nothing: its report shows that the host still answers
};

// Host to program: the backend as it stands, after the first `done` commands. `status` and
// `playback` are QMediaPlayer's MediaStatus and PlaybackState; `failed` tells whether the
// backend reported an error since the last Source.
struct Report {
  std::int64_t done = 0;
  int status = 0;
  int playback = 0;
  std::int64_t positionMs = 0;
  std::int64_t durationMs = 0;
  bool failed = false;
  bool operator==(const Report&) const = default;
};

std::string EncodeReport(const Report& report);
std::optional<Report> DecodeReport(std::string_view line);

std::string Hex(std::string_view bytes);
std::optional<std::string> Unhex(std::string_view hex);

}  // namespace platform::mediahost
