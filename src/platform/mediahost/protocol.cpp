#include "platform/mediahost/protocol.h"

#include <time.h>

#include <charconv>
#include <vector>

namespace platform::mediahost {
namespace {

// No message comes near this; a line that grows past it is noise, dropped.
constexpr std::size_t kLongestLine = 1 << 20;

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
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Flag(std::string_view text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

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
  if (line.empty() || (line.size() > 1 && line[1] != ' ')) return std::nullopt;
  switch (static_cast<Command>(line[0])) {
    case Command::Source:
    case Command::Play:
    case Command::Pause:
    case Command::Stop:
    case Command::Seek:
    case Command::Volume:
    case Command::Ping:
      return CommandLine{static_cast<Command>(line[0]), std::string(line.size() > 2 ? line.substr(2) : "")};
  }
  return std::nullopt;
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
  if (status < 0 || status > static_cast<int>(Status::Invalid) || playback < 0 ||
      playback > static_cast<int>(Playback::Paused) || r.done < 0 || r.positionMs < 0 || r.durationMs < 0) {
    return std::nullopt;
  }
  r.status = static_cast<Status>(status);
  r.playback = static_cast<Playback>(playback);
  return r;
}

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
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::optional<std::string> LineBuffer::Next() {
  const std::size_t end = pending_.find('\n', start_);
  if (end == std::string::npos) {
    pending_.erase(0, start_);
    start_ = 0;
    if (pending_.size() > kLongestLine) pending_.clear();
    return std::nullopt;
  }
  std::string line = pending_.substr(start_, end - start_);
  start_ = end + 1;
  return line;
}

}  // namespace platform::mediahost
