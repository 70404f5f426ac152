#pragma once

#include <cstdint>

// The events of a Standard MIDI File's track: the one walk that the duration probe and the
// structure check share, so that both read a track alike. `byteAt(i)` gives the byte at file
// offset i; the walk asks only for bytes inside the track.
namespace analysis::midi {

// How a track's walk ended.
enum class TrackEnd {
  Whole,          // at End of Track, or with the track's last byte
  CutShort,       // an event (its delta time included) runs past the track's end
  LongQuantity,   // a variable-length quantity of more than four bytes
  NoStatus,       // a data byte where a status is needed: no running status holds
  SystemMessage,  // a status other than meta and sysex in F0-FF, which no file holds
};

struct Event {
  std::uint64_t tick = 0;
  std::uint8_t status = 0;     // the running status too, where it stood for the byte
  std::uint8_t metaType = 0;   // for a meta event (status FF)
  std::int64_t data = 0;       // where the event's data bytes (a meta or sysex body) start
  std::uint32_t length = 0;    // how many
};

enum class Quantity { Read, CutShort, TooLong };

// A variable-length quantity at `i`, of at most four bytes, all before `end`.
template <typename ByteAt>
Quantity ReadQuantity(ByteAt& byteAt, std::int64_t& i, std::int64_t end, std::uint32_t& value) {
  value = 0;
  for (int k = 0; k < 4; ++k) {
    if (i >= end) return Quantity::CutShort;
    const std::uint8_t b = byteAt(i++);
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) return Quantity::Read;
  }
  return Quantity::TooLong;
}

// Walks the events in [start, end), handing each whole one to `onEvent`, up to End of Track.
template <typename ByteAt, typename OnEvent>
TrackEnd WalkTrack(ByteAt byteAt, std::int64_t start, std::int64_t end, OnEvent onEvent) {
  auto failed = [](Quantity q) { return q == Quantity::TooLong ? TrackEnd::LongQuantity : TrackEnd::CutShort; };
  std::int64_t i = start;
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (i < end) {
    std::uint32_t delta;
    if (Quantity q = ReadQuantity(byteAt, i, end, delta); q != Quantity::Read) return failed(q);
    if (i >= end) return TrackEnd::CutShort;
    tick += delta;
    Event e;
    e.tick = tick;
    e.status = byteAt(i);
    if (e.status & 0x80) {
      ++i;
    } else if (running) {
      e.status = running;
    } else {
      return TrackEnd::NoStatus;
    }
    if (e.status == 0xFF) {
      if (i >= end) return TrackEnd::CutShort;
      e.metaType = byteAt(i++);
    } else if (e.status > 0xF0 && e.status != 0xF7) {
      return TrackEnd::SystemMessage;
    }
    if (e.status >= 0xF0) {  // meta and sysex: a length, then the body; they end running status
      if (Quantity q = ReadQuantity(byteAt, i, end, e.length); q != Quantity::Read) return failed(q);
      running = 0;
    } else {
      running = e.status;
      e.length = (e.status & 0xE0) == 0xC0 ? 1 : 2;
    }
    if (e.length > end - i) return TrackEnd::CutShort;
    e.data = i;
    i += e.length;
    onEvent(e);
    if (e.status == 0xFF && e.metaType == 0x2F) return TrackEnd::Whole;
  }
  return TrackEnd::Whole;
}

}  // namespace analysis::midi
