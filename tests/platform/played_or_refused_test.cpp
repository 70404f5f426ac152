// Files as users get them, and every crafted broken fixture, through the real player as the
// program makes it (its examination is analysis::ProbeFile): a file whose sizes claim more
// than it holds, or were never written, plays to its end at the length of the sound it holds;
// a broken one is refused before the backend sees it, for the reason the structure check gives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "analysis/overstated_files.h"
#include "analysis/probefile.h"
#include "platform/core/errors.h"
#include "platform/qt/mediahost.h"
#include "platform/qt/mediaplayer_qt.h"
#include "support/fake_audio_sink.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = TOLVAN_AUDIO_FIXTURES;

// A fixture under tests/fixtures/audio and what the player makes of it.
struct Fixture {
  const char* file;
  const char* reason;   // the structure check's; empty: it plays
  double seconds = 0;   // the length of what plays
};

// What the backend did with each refused file when it was given it is in broken/README.md.
const Fixture kFixtureTable[] = {
    // Sizes that claim more than the file holds: played as far as the file goes.
    {"overstated/wav-data-past-end.wav", "", 4 / 8000.0},
    {"overstated/wav-riff-size-past-end.wav", "", 4 / 8000.0},
    {"overstated/aiff-ssnd-past-end.aiff", "", 4 / 44100.0},
    {"overstated/au-data-size-past-end.au", "", 4 / 8000.0},
    {"overstated/midi-65535-tracks-26-bytes.mid", "", 0},  // its one track holds only its end
    {"overstated/mp3-xing-frames-ffffffff.mp3", "", 28 * 1152 / 44100.0},  // the frames that are there
    // Chunks the walk takes as they stand: bodies holding identifiers, a LIST whose padding
    // bytes a tagger left out, before the sound and after it.
    {"chunks/comment-holding-fmt.wav", "", 441 / 22050.0},
    {"chunks/id3-after-sound.aiff", "", 441 / 22050.0},
    {"chunks/list-unpadded-before-sound.wav", "", 441 / 22050.0},
    {"chunks/list-unpadded-after-sound.wav", "", 441 / 22050.0},
    // The backend hangs or crashes on it.
    {"broken/midi-track-length-ffffffff.mid", "MTrk chunk 1 runs past the end of the file"},
    // The backend plays nothing of it, or what is not the file's sound.
    {"broken/midi-65535-tracks-14-bytes.mid", "MTrk chunk 1 of the 65535 declared is missing"},
    {"broken/midi-no-status.mid", "MTrk chunk 1: a data byte stands where a status byte is needed"},
    {"broken/midi-running-status-after-meta.mid", "MTrk chunk 1: a data byte stands where a status byte is needed"},
    {"broken/midi-quantity-of-5-bytes.mid", "MTrk chunk 1: a variable-length quantity is longer than 4 bytes"},
    {"broken/wav-fmt-behind-data.wav", "fmt chunk stands behind the data chunk"},
    {"broken/aiff-rate-infinite.aiff", "sample rate is no positive finite number"},
    {"broken/aiff-ssnd-offset-past-chunk.aiff", "SSND offset 4096 runs past its chunk"},
    {"broken/au-header-size-past-end.au", "AU header size runs past the end of the file"},
    // The backend refuses it.
    {"broken/midi-negative-division.mid", "SMPTE rate -128 does not exist"},
    {"broken/midi-header-length-ffffffff.mid", "MThd chunk runs past the end of the file"},
    {"broken/midi-header-cut-short.mid", "MThd header cut short"},
    {"broken/midi-second-track-past-end.mid", "MTrk chunk 2 runs past the end of the file"},
    {"broken/midi-format-0-two-tracks.mid", "format 0 declares 2 tracks"},
    {"broken/midi-meta-past-track.mid", "MTrk chunk 1: an event runs past the end of the track"},
    {"broken/wav-no-fmt.wav", "no fmt chunk"},
    {"broken/wav-zero-channels.wav", "fmt chunk gives 0 channels"},
    {"broken/wav-block-align-0.wav", "fmt chunk gives a block align of 0"},
    {"broken/wav-list-unpadded-before-fmt.wav", "the chunk before fmt lacks its padding byte"},
    {"broken/rmid-track-past-data-chunk.rmi", "MTrk chunk 1 runs past the end of the RMID data chunk"},
    {"broken/aiff-zero-channels.aiff", "COMM chunk gives 0 channels"},
    {"broken/aifc-comm-cut-short.aifc", "COMM chunk of 18 bytes is cut short"},
    {"broken/aiff-name-unpadded-before-ssnd.aiff", "the chunk before SSND lacks its padding byte"},
    {"broken/aiff-name-unpadded-before-comm.aiff", "the chunk before COMM lacks its padding byte"},
    {"broken/au-zero-channels.au", "0 channels cannot be"},
    {"broken/au-encoding-0.au", "AU encoding 0 does not exist"},
    {"broken/mp3-id3v2-size-past-end.mp3", "ID3v2 tag runs past the end of the file"},
    {"broken/mp3-id3v2-size-not-synchsafe.mp3", "ID3v2 tag size is not synchsafe"},
    {"broken/mp3-id3v2-version-9.mp3", "ID3v2 version 2.9.0 does not exist"},
    {"broken/mp3-no-frame.mp3", "no MPEG audio frame"},
    {"broken/mp3-frame-past-end.mp3", "the first MPEG audio frame runs past the end of the file"},
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A test's name from a description: its letters and digits.
std::string NameOf(std::string_view text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class PlayerFixture {
 protected:
  // Plays the file to its end, as a player area does: its length is `seconds`, the position
  // moves on (for a file long enough to see it) and reaches that length while it plays.
  void PlaysToItsEnd(const std::string& name, double seconds) {
    player.SetFileName(name);
    EXPECT_NEAR(player.Duration(), seconds, 1e-6) << "the length of what plays";
    try {
      player.Play();
      QElapsedTimer clock;
      clock.start();
      bool moved = false;
      double position = 0;
      // A host that starts slowly on a busy machine is given the time the player gives it.
      const double deadlineMs = seconds * 1000 + platform::MediaHost::kStartMs;
      while ((position = player.CurrentPosition()) < player.Duration() && clock.elapsed() < deadlineMs) {
        moved = moved || position > 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      }
      EXPECT_EQ(position, player.Duration()) << "it plays to its end";
      EXPECT_EQ(player.PlayState(), platform::MediaPlayer::Playing);
      if (seconds >= 0.2) {
        EXPECT_TRUE(moved) << "the position moves while it plays";
      }
    } catch (const platform::VbError& e) {
      ADD_FAILURE() << "refused (" << e.number() << ")";
    }
    player.Stop();
  }

  // The file is refused when played, for `reason`, and never handed to the backend.
  void Refused(const std::string& name, const std::string& reason) {
    EXPECT_EQ(analysis::ProbeFile(drives.Host(name)).fault, reason);
    const int loads = player.BackendLoads();
    player.SetFileName(name);
    EXPECT_EQ(player.Duration(), 0.0);
    try {
      player.Play();
      ADD_FAILURE() << "it was played";
    } catch (const platform::VbError& e) {
      EXPECT_EQ(e.number(), platform::errUnspecified);
    }
    EXPECT_EQ(player.BackendLoads(), loads) << "the backend never had it";
  }

  testing_support::TempDrives drives{"C"};
  platform::QtMediaPlayer player{analysis::ProbeFile};
};

// ---- Files whose sizes claim more than they hold, built as copies, streams and recorders leave them.
class OverstatedFile : public PlayerFixture, public ::testing::TestWithParam<overstated_files::File> {
 protected:
  static void SetUpTestSuite() { testing_support::UseFakeAudioSink(); }
};

TEST_P(OverstatedFile, PlaysTheSoundItHolds) {
  const overstated_files::File& f = GetParam();
  const std::string name = "C:\\" + f.name;
  drives.Write(name, f.bytes);
  PlaysToItsEnd(name, f.seconds);
}

INSTANTIATE_TEST_SUITE_P(Built, OverstatedFile, ::testing::ValuesIn(overstated_files::Files()),
                         [](const auto& info) { return NameOf(info.param.what); });

// ---- The committed crafted files, and the real ones whose chunks the walk takes as they stand.
class CraftedFixture : public PlayerFixture, public ::testing::TestWithParam<Fixture> {
 protected:
  static void SetUpTestSuite() { testing_support::UseFakeAudioSink(); }
};

TEST_P(CraftedFixture, IsPlayedOrRefusedForItsReason) {
  const Fixture& f = GetParam();
  const fs::path file = kFixtures / f.file;
  ASSERT_TRUE(fs::is_regular_file(file));
  const std::string name = "C:\\f" + file.extension().string();
  drives.Write(name, ReadFile(file));
  if (std::string(f.reason).empty()) {
    PlaysToItsEnd(name, f.seconds);
  } else {
    Refused(name, f.reason);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CraftedFixture, ::testing::ValuesIn(kFixtureTable),
                         [](const auto& info) { return NameOf(fs::path(info.param.file).stem().string()); });

TEST(CraftedFixtures, EveryOneIsInTheTable) {
  std::set<std::string> listed, committed;
  for (const Fixture& f : kFixtureTable) listed.insert(f.file);
  for (const char* folder : {"broken", "overstated", "chunks"}) {
    for (const auto& entry : fs::directory_iterator(kFixtures / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".md" && ext != ".sh") committed.insert(std::string(folder) + "/" + entry.path().filename().string());
    }
  }
  EXPECT_EQ(listed, committed);
}

}  // namespace
