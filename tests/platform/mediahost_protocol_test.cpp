// What the program and its media host say to each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/mediahost/protocol.h"

using namespace platform::mediahost;

TEST(MediaHostProtocol, ReportsArriveAsTheyLeft) {
  Report playing;
  playing.done = 12;
  playing.status = Status::Loaded;
  playing.playback = Playback::Playing;
  playing.positionMs = 1500;
  playing.durationMs = 120000;
  playing.atUs = 987654321012;
  playing.running = true;
  Report failed;
  failed.done = 3;
  failed.status = Status::Invalid;
  failed.failed = true;
  for (const Report& r : {Report{}, playing, failed}) {
    const std::string line = EncodeReport(r);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(DecodeReport(line), r) << line;
  }
  EXPECT_EQ(EncodeReport(playing), "R 12 2 1 1500 120000 987654321012 1 0");
}

// Anything a backend's plugin might print, or a line cut short, is no report.
TEST(MediaHostProtocol, LinesThatAreNoReportAreRefused) {
  for (const char* line : {
           "",
           "R",
           "R 1 2 1 0 0 0 0",           // a field short
           "R 1 2 1 0 0 0 0 0 0",       // one too many
           "R 1 2 1 0 0 0 0 2",         // a flag is 0 or 1
           "R 1 5 1 0 0 0 0 0",         // no such status
           "R 1 2 3 0 0 0 0 0",         // no such playback
           "R -1 2 1 0 0 0 0 0",        // a negative count
           "R 1 2 1 -5 0 0 0 0",        // a negative position
           "R 1 2 1 0x10 0 0 0 0",      // decimal only
           "R 1 2 1 0 0 0 0 0 ",        // a trailing blank
           "R  1 2 1 0 0 0 0 0",        // two blanks
           "X 1 2 1 0 0 0 0 0",
           "0:00:00.05 WARN  pulse ...",
       }) {
    EXPECT_FALSE(DecodeReport(line)) << '"' << line << '"';
  }
}

TEST(MediaHostProtocol, CommandsArriveAsTheyLeft) {
  const struct {
    Command command;
    std::string argument;
    const char* line;
  } cases[] = {
      {Command::Source, Hex("/music/a b.wav"), "S 2f6d757369632f6120622e776176"},
      {Command::Source, "", "S"},
      {Command::Play, "", "P"},
      {Command::Pause, "", "A"},
      {Command::Stop, "", "T"},
      {Command::Seek, "2500", "K 2500"},
      {Command::Volume, "0.316228", "V 0.316228"},
      {Command::Ping, "", "N"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeCommand(c.command, c.argument), c.line);
    EXPECT_EQ(DecodeCommand(c.line), (CommandLine{c.command, c.argument})) << c.line;
  }
  for (const char* line : {"", "Q", "PX", "Z 12"}) EXPECT_FALSE(DecodeCommand(line)) << '"' << line << '"';
}

// A host path is any bytes but NUL-free; hex carries every one of them.
TEST(MediaHostProtocol, HexCarriesEveryByteOfAPath) {
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  for (const std::string& path : {std::string("/caf\xE9.wav"), every, std::string()}) {
    const std::string hex = Hex(path);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Unhex(hex), path);
  }
  for (const char* hex : {"2", "2g", "2F", " 2f", "2f\n"}) EXPECT_FALSE(Unhex(hex)) << '"' << hex << '"';
}

// What arrives in pieces comes out as whole lines, in order; a line not yet ended waits.
TEST(MediaHostProtocol, LinesComeWholeHoweverTheBytesArrive) {
  const std::string stream = "R 1 2 1 0 0 0 0 0\nN\n\nK 2500\nP";
  for (std::size_t piece : {1, 2, 5, 64}) {
    LineBuffer buffer;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      const std::string part = stream.substr(at, piece);
      buffer.Append(part.data(), part.size());
      while (auto line = buffer.Next()) lines.push_back(*line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"R 1 2 1 0 0 0 0 0", "N", "", "K 2500"})) << piece;
    buffer.Append("\n", 1);
    EXPECT_EQ(buffer.Next(), "P");
    EXPECT_FALSE(buffer.Next());
  }
}

// A position or a volume from the channel is bounded, whatever the number says: the backend
// counts nanoseconds in 64 bits.
TEST(MediaHostProtocol, ArgumentsAreBoundedNumbers) {
  const struct {
    const char* argument;
    std::optional<std::int64_t> ms;
  } positions[] = {
      {"2500", 2500},
      {"0", 0},
      {"-5", 0},
      {"9223372036854775807", kLongestMs},
      {"99999999999999999999999", kLongestMs},
      {"-99999999999999999999999", 0},
      {"", std::nullopt},
      {"12x", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& p : positions) EXPECT_EQ(PositionArgument(p.argument), p.ms) << '"' << p.argument << '"';
  EXPECT_LT(kLongestMs, INT64_MAX / 1000000 + 1) << "in nanoseconds it still fits";

  const struct {
    const char* argument;
    std::optional<double> volume;
  } volumes[] = {{"0.5", 0.5}, {"1", 1.0}, {"7", 1.0}, {"-1", 0.0}, {"nan", std::nullopt}, {"", std::nullopt}, {"0.5v", std::nullopt}};
  for (const auto& v : volumes) EXPECT_EQ(VolumeArgument(v.argument), v.volume) << '"' << v.argument << '"';
}

// The host's signs of life and a loop's passes travel beside the reports.
TEST(MediaHostProtocol, BeatsAndPassesArriveAsTheyLeft) {
  EXPECT_EQ(EncodeBeat(987654321012), "B 987654321012");
  EXPECT_EQ(DecodeBeat(EncodeBeat(987654321012)), 987654321012);
  EXPECT_EQ(EncodePasses(3), "L 3");
  EXPECT_EQ(DecodePasses(EncodePasses(3)), 3);
  for (const char* line : {"B", "B ", "B -1", "B 1 2", "L", "L -2", "L x", "R 1 2 1 0 0 0 0 0"}) {
    EXPECT_FALSE(DecodeBeat(line)) << '"' << line << '"';
    EXPECT_FALSE(DecodePasses(line)) << '"' << line << '"';
  }
  EXPECT_EQ(DecodeCommand("L 1"), (CommandLine{Command::Loop, "1"}));
}

// A line longer than any message is noise, dropped whole: its tail, arriving later, is not
// taken for a command.
TEST(MediaHostProtocol, AnOverlongLineIsDroppedWhole) {
  LineBuffer buffer;
  const std::string noise(LineBuffer::kLongestLine + 10, 'T');
  buffer.Append(noise.data(), noise.size());
  EXPECT_FALSE(buffer.Next());
  const std::string tail = "T\nP\n";  // what would read as Stop, were the line cut at the limit
  buffer.Append(tail.data(), tail.size());
  EXPECT_EQ(buffer.Next(), "P");
  EXPECT_FALSE(buffer.Next());

  // Whole in one piece, it goes the same way.
  LineBuffer whole;
  const std::string stream = "N\n" + noise + "\nK 5\n";
  whole.Append(stream.data(), stream.size());
  EXPECT_EQ(whole.Next(), "N");
  EXPECT_EQ(whole.Next(), "K 5");
  EXPECT_FALSE(whole.Next());
}
