/*
 * Turns the host's report into one text line and back, and turns file paths into hex and back for
 * the Source command. A report is "R" and then six numbers, each after one space. DecodeReport
 * rejects any line whose word count, numbers or failed flag do not fit, so a line it cannot read
 * yields nullopt. Hex writes two lowercase digits for each byte, and Unhex takes only that form.
 */
#include "platform/qt/mediahostprotocol.h"

#include <charconv>
#include <vector>

namespace platform::mediahost {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t end = line.find(' ', pos);
    // Two spaces in a row give an empty word, which Number then rejects; a trailing space adds no
    // word.
    words.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return words;
}

template <typename T>
bool Number(std::string_view text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Empty text, an overflowing value, or anything after the digits makes this false.
  return ec == std::errc() && end == text.data() + text.size();
}

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Uppercase digits give -1, so Unhex rejects them.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeReport(const Report& r) {
  return "R " + std::to_string(r.done) + ' ' + std::to_string(r.status) + ' ' + std::to_string(r.playback) + ' ' +
         std::to_string(r.positionMs) + ' ' + std::to_string(r.durationMs) + ' ' + (r.failed ? '1' : '0');
}

std::optional<Report> DecodeReport(std::string_view line) {
  const std::vector<std::string_view> w = Words(line);
  Report r;
  int failed = 0;
  if (w.size() != 7 || w[0] != "R" || !Number(w[1], r.done) || !Number(w[2], r.status) || !Number(w[3], r.playback) ||
      !Number(w[4], r.positionMs) || !Number(w[5], r.durationMs) || !Number(w[6], failed) || failed < 0 || failed > 1) {
    return std::nullopt;
  }
  r.failed = failed == 1;
  return r;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char c : bytes) {
    // The byte 165 gives 'a' (165 >> 4 = 10) and then '5' (165 & 15 = 5), so it is written "a5".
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

}  // namespace platform::mediahost
