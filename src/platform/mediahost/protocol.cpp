/*
 * Turns commands, reports, beats and loop passes into single text lines and back, and checks every
 * field on the way in, so that a malformed line yields no value rather than a wrong one. A command
 * is one letter with an optional argument after one blank; a report is nine blank-separated words
 * that Words splits and Number and Flag read. LineBuffer comes before any decoder: Append takes
 * bytes in whatever pieces the socket gives, and a reader calls Next until it returns none.
 */
#include "platform/mediahost/protocol.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace platform::mediahost {
namespace {

// The words between single blanks; a blank at either end or two in a row make an empty one.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t pos = 0;;) {
    const std::size_t end = line.find(' ', pos);
    words.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) return words;
    pos = end + 1;
  }
}

template <typename T>
bool Number(std::string_view text, T& out) {
  // from_chars for integers takes no leading '+' or blank, and the end check refuses trailing
  // characters, so "12x", " 12" and the empty string all fail.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Flag(std::string_view text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

// Only lowercase digits count, the ones Hex writes, so Unhex refuses "AB".
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeCommand(Command command, std::string_view argument) {
  std::string line(1, static_cast<char>(command));
  if (!argument.empty()) {
    line += ' ';
    line += argument;
  }
  return line;
}

std::optional<CommandLine> DecodeCommand(std::string_view line) {
  // The letter stands alone or is followed by a blank: "Sx" is refused, and "S " gives the same
  // empty argument as "S".
  if (line.empty() || (line.size() > 1 && line[1] != ' ')) return std::nullopt;
  // Any byte that is none of the enum's letters falls out of the switch and gives no command.
  switch (static_cast<Command>(line[0])) {
    case Command::Source:
    case Command::Play:
    case Command::Pause:
    case Command::Stop:
    case Command::Seek:
    case Command::Volume:
    case Command::Ping:
    case Command::Loop:
      return CommandLine{static_cast<Command>(line[0]), std::string(line.size() > 2 ? line.substr(2) : "")};
  }
  return std::nullopt;
}

std::optional<std::int64_t> PositionArgument(std::string_view argument) {
  std::int64_t ms = 0;
  // On an out-of-range number from_chars still moves `end` past the digits, so the end check holds
  // for it too; "" and "12x" fail here.
  const auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), ms);
  if (end != argument.data() + argument.size() || argument.empty()) return std::nullopt;
  // A number too large to hold clamps to the nearest end: "-99999999999999999999" gives 0 and
  // "99999999999999999999" gives kLongestMs.
  if (ec == std::errc::result_out_of_range) return argument[0] == '-' ? 0 : kLongestMs;
  if (ec != std::errc()) return std::nullopt;
  return std::clamp<std::int64_t>(ms, 0, kLongestMs);
}

std::optional<double> VolumeArgument(std::string_view argument) {
  double volume = 0;
  const auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), volume);
  // from_chars reads "inf" and "nan" as well; nan is refused, while "inf" clamps to 1 and "-inf"
  // to 0.
  if (ec != std::errc() || end != argument.data() + argument.size() || argument.empty() || std::isnan(volume)) {
    return std::nullopt;
  }
  return std::clamp(volume, 0.0, 1.0);
}

std::string EncodeReport(const Report& r) {
  return "R " + std::to_string(r.done) + ' ' + std::to_string(static_cast<int>(r.status)) + ' ' +
         std::to_string(static_cast<int>(r.playback)) + ' ' + std::to_string(r.positionMs) + ' ' +
         std::to_string(r.durationMs) + ' ' + std::to_string(r.atUs) + ' ' + (r.running ? '1' : '0') + ' ' +
         (r.failed ? '1' : '0');
}

std::optional<Report> DecodeReport(std::string_view line) {
  const std::vector<std::string_view> w = Words(line);
  Report r;
  int status = 0, playback = 0;
  if (w.size() != 9 || w[0] != "R" || !Number(w[1], r.done) || !Number(w[2], status) || !Number(w[3], playback) ||
      !Number(w[4], r.positionMs) || !Number(w[5], r.durationMs) || !Number(w[6], r.atUs) || !Flag(w[7], r.running) ||
      !Flag(w[8], r.failed)) {
    return std::nullopt;
  }
  // Both enums are checked against their highest member before the casts; atUs alone may be
  // negative.
  if (status < 0 || status > static_cast<int>(Status::Invalid) || playback < 0 ||
      playback > static_cast<int>(Playback::Paused) || r.done < 0 || r.positionMs < 0 || r.durationMs < 0) {
    return std::nullopt;
  }
  r.status = static_cast<Status>(status);
  r.playback = static_cast<Playback>(playback);
  return r;
}

std::string EncodeBeat(std::int64_t atUs) { return "B " + std::to_string(atUs); }

std::optional<std::int64_t> DecodeBeat(std::string_view line) {
  std::int64_t atUs = 0;
  // "B" alone, "B -1" or "B 1 2" all give nothing.
  if (line.size() < 3 || line.substr(0, 2) != "B " || !Number(line.substr(2), atUs) || atUs < 0) return std::nullopt;
  return atUs;
}

std::string EncodePasses(std::int64_t passes) { return "L " + std::to_string(passes); }

std::optional<std::int64_t> DecodePasses(std::string_view line) {
  std::int64_t passes = 0;
  if (line.size() < 3 || line.substr(0, 2) != "L " || !Number(line.substr(2), passes) || passes < 0) {
    return std::nullopt;
  }
  return passes;
}

// Each byte becomes two lowercase digits, high half first: byte 0x0A gives "0a", so the text is
// twice the length of the bytes.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::optional<std::string> Unhex(std::string_view hex) {
  // An odd length cannot be whole bytes.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = Nibble(hex[i]), low = Nibble(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::int64_t NowUs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole seconds become microseconds and the nanoseconds are cut, not rounded: 2 s and 1999 ns
  // give 2000001.
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void LineBuffer::Append(const char* bytes, std::size_t size) {
  const std::string_view more(bytes, size);
  // The bytes of an overlong line are thrown away up to and with its newline; whatever follows
  // begins a new line.
  if (dropping_) {
    const std::size_t end = more.find('\n');
    if (end == std::string_view::npos) return;
    dropping_ = false;
    pending_.append(more.substr(end + 1));
    return;
  }
  pending_.append(more);
}

// start_ marks what earlier calls have handed out, so lines are taken without moving the rest; the
// taken part is erased only once no whole line is left.
std::optional<std::string> LineBuffer::Next() {
  for (;;) {
    const std::size_t end = pending_.find('\n', start_);
    if (end == std::string::npos) {
      pending_.erase(0, start_);
      start_ = 0;
      // A partial line already past the limit cannot become a message: a 70000-byte line goes once
      // Next finds no newline in its first 65537 bytes.
      if (pending_.size() > kLongestLine) {
        pending_.clear();
        dropping_ = true;  // its tail, when it comes, goes too
      }
      return std::nullopt;
    }
    const std::size_t length = end - start_;
    const std::size_t from = start_;
    start_ = end + 1;
    // A whole line over the limit that arrived at once is skipped and the loop looks for the next
    // one.
    if (length > kLongestLine) continue;
    return pending_.substr(from, length);
  }
}

}  // namespace platform::mediahost
