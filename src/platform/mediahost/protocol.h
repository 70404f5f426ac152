#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the program and its media host (a child process that holds the media backend) say to
// each other: one message a line, plain text, over a socket of their own that the host finds
// as descriptor kChannelFd. Its standard output and error stay the backend's, whose plugins
// print what they like there.
namespace platform::mediahost {

constexpr int kChannelFd = 3;

// How often a host whose file plays reports its position. Between reports the program takes
// the position on in real time, but never further than kAheadMs past the last one: the
// backend's clock is the sound server's, which can start late or run slow.
constexpr unsigned kPlayingReportMs = 500;
constexpr int kAheadMs = 2 * static_cast<int>(kPlayingReportMs);

// Program to host. A path travels as hex, so that any bytes of a host file name arrive whole.
enum class Command : char {
  Source = 'S',  // S <hex path>: load a file (no path: none)
  Play = 'P',
  Pause = 'A',
  Stop = 'T',    // paused at the start
  Seek = 'K',    // K <milliseconds>
  Volume = 'V',  // V <linear volume 0..1>
  Ping = 'N',    // nothing: its report shows that the host still answers
};

struct CommandLine {
  Command command = Command::Ping;
  std::string argument;
  bool operator==(const CommandLine&) const = default;
};

std::string EncodeCommand(Command command, std::string_view argument = {});
// One line without its line end; none for a line that is no command.
std::optional<CommandLine> DecodeCommand(std::string_view line);

// Where the file stands in the backend.
enum class Status : int {
  NoMedia = 0,
  Loading = 1,     // given, not yet ready to play
  Loaded = 2,      // ready, or playing
  EndOfMedia = 3,  // played to its end
  Invalid = 4,     // the backend gave up on it
};
// What the program last asked for.
enum class Playback : int { Stopped = 0, Playing = 1, Paused = 2 };

// Host to program: the backend as it stands after the first `done` commands. The position
// was read at `atUs` (the machine's monotonic clock, in microseconds) and goes on from there
// while `running` (the backend plays, and its position has been seen to move); `failed` tells
// whether the backend reported an error since the last Source.
struct Report {
  std::int64_t done = 0;
  Status status = Status::NoMedia;
  Playback playback = Playback::Stopped;
  std::int64_t positionMs = 0;
  std::int64_t durationMs = 0;  // 0: not known
  std::int64_t atUs = 0;
  bool running = false;
  bool failed = false;
  bool operator==(const Report&) const = default;
};

std::string EncodeReport(const Report& report);
std::optional<Report> DecodeReport(std::string_view line);

std::string Hex(std::string_view bytes);
std::optional<std::string> Unhex(std::string_view hex);

// The monotonic clock both ends read, in microseconds.
std::int64_t NowUs();

// Collects what arrives in pieces and hands out whole lines, without their line ends.
class LineBuffer {
 public:
  void Append(const char* bytes, std::size_t size) { pending_.append(bytes, size); }
  // The next whole line, if one has arrived.
  std::optional<std::string> Next();

 private:
  std::string pending_;
  std::size_t start_ = 0;
};

}  // namespace platform::mediahost
