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

// How long the backend may take to make a file ready to play (a sound font read included)
// before the host opens it once more, and how often it opens it before the file fails; a file
// whose data has reached the sound server is waited for as long as the host lives.
constexpr unsigned kPrerollMs = 5000;
constexpr int kOpenings = 2;

// Program to host. A path travels as hex, so that any bytes of a host file name arrive whole.
enum class Command : char {
  Source = 'S',  // S <hex path>: load a file (no path: none)
  Play = 'P',
  Pause = 'A',
  Stop = 'T',    // paused at the start
  Seek = 'K',    // K <milliseconds>
  Volume = 'V',  // V <linear volume 0..1>
  Ping = 'N',    // nothing: its report shows that the host still answers
  Loop = 'L',    // L 1: the file plays again from its start at its end, without a break; L 0: once
};

struct CommandLine {
  Command command = Command::Ping;
  std::string argument;
  bool operator==(const CommandLine&) const = default;
};

std::string EncodeCommand(Command command, std::string_view argument = {});
// One line without its line end; none for a line that is no command.
std::optional<CommandLine> DecodeCommand(std::string_view line);

// The furthest position a command can name: the backend counts time in nanoseconds, in 64 bits.
constexpr std::int64_t kLongestMs = INT64_MAX / 1000000;
// A position argument (K), within 0 .. kLongestMs; none for one that is no number.
std::optional<std::int64_t> PositionArgument(std::string_view argument);
// A volume argument (V), within 0 .. 1; none for one that is no number.
std::optional<double> VolumeArgument(std::string_view argument);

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

// Host to program, beside the reports:
// - a sign of life, "B <atUs>", written by the host several times a second whatever its
//   backend is doing, stamped with the monotonic clock when it was written: a host whose last
//   sign is older than the program's patience has stopped, however long the program itself
//   did not listen;
// - the passes of a looping file, "L <passes>": how many times it has started again since
//   it was told to play; it goes with the report that follows it.
constexpr unsigned kBeatMs = 500;
std::string EncodeBeat(std::int64_t atUs);
std::optional<std::int64_t> DecodeBeat(std::string_view line);
std::string EncodePasses(std::int64_t passes);
std::optional<std::int64_t> DecodePasses(std::string_view line);

std::string Hex(std::string_view bytes);
std::optional<std::string> Unhex(std::string_view hex);

// The monotonic clock both ends read, in microseconds.
std::int64_t NowUs();

// Collects what arrives in pieces and hands out whole lines, without their line ends. A line
// longer than any message is noise: it is dropped whole, up to and with its line end.
class LineBuffer {
 public:
  static constexpr std::size_t kLongestLine = 1 << 16;

  void Append(const char* bytes, std::size_t size);
  // The next whole line, if one has arrived.
  std::optional<std::string> Next();

 private:
  std::string pending_;
  std::size_t start_ = 0;
  bool dropping_ = false;  // inside a line too long to keep, until its end
};

}  // namespace platform::mediahost
