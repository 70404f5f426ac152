// The preset bank on its own, in a bare window, asking a recording host what it asks of the
// main window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "mainwindow/presetbank.h"
#include "support/preset_access.h"
#include "windows/shareddata.h"

namespace {

class RecordingBankHost : public PresetBankHost {
 public:
  std::vector<std::string> asked;
  void PlayPreset(int Index) override { asked.push_back("play " + std::to_string(Index)); }
  void EditOnePreset() override { asked.push_back("edit"); }
};

class PresetBankTest : public ::testing::Test {
 protected:
  PresetBankTest() {
    frame.resize(1000, 620);
    bank = new PresetBank(&frame, state, host);
    bank->RefreshPresetButtons();
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }

  ProgramState state;
  RecordingBankHost host;
  QWidget frame;
  PresetBank* bank = nullptr;
};

// --- the buttons --------------------------------------------------------------------------

struct RefreshCase {
  const char* caption;
  const char* path;
  const char* shown;  // the button's caption afterwards, and the stored one
  bool bold;
};

void PrintTo(const RefreshCase& c, std::ostream* os) { *os << "\"" << c.caption << "\" on \"" << c.path << "\""; }

class Refresh : public PresetBankTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(Refresh, ShowsTheCaptionBoldWithAFileAndTheNumberWithout) {
  auto& p = state.io.presets;
  p.gPresetCaptions[6] = GetParam().caption;
  p.gPresetPaths[6] = GetParam().path;
  bank->RefreshPresetButtons();
  EXPECT_EQ(bank->PresetButtonCaption(7), GetParam().shown);
  EXPECT_EQ(p.gPresetCaptions[6], GetParam().shown);
  EXPECT_EQ(BankUi(*bank).btnPreset[7]->font().bold(), GetParam().bold);
  EXPECT_EQ(bank->PresetButtonCaption(8), "8");
  EXPECT_FALSE(BankUi(*bank).btnPreset[8]->font().bold());
}

INSTANTIATE_TEST_SUITE_P(Table, Refresh,
                         ::testing::Values(RefreshCase{"Intro", "", "7", false},
                                           RefreshCase{"", "", "7", false},
                                           RefreshCase{"Intro", "C:\\Sounds\\intro.wav", "Intro", true},
                                           RefreshCase{"", "C:\\Sounds\\intro.wav", "", true},
                                           RefreshCase{"Rock & Roll", "C:\\r.wav", "Rock & Roll", true}));

TEST_F(PresetBankTest, AButtonShowsAnAmpersandAsItIs) {
  auto& p = state.io.presets;
  p.gPresetCaptions[0] = "Rock & Roll";
  p.gPresetPaths[0] = "C:\\r.wav";
  bank->RefreshPresetButtons();
  EXPECT_EQ(BankUi(*bank).btnPreset[1]->text(), "Rock && Roll") << "no mnemonic";
}

// What a button shows is the bank's to say: PresetButtonCaption answers with the bytes the last
// refresh wrote (before any, the buttons' numbers), whatever a button's text reads.
TEST_F(PresetBankTest, TheCaptionIsWhatTheBankWroteByteForByte) {
  QWidget other;
  PresetBank fresh(&other, state, host);
  EXPECT_EQ(fresh.PresetButtonCaption(3), "3");

  auto& p = state.io.presets;
  p.gPresetCaptions[1] = "Caf\xE9";
  p.gPresetPaths[1] = "C:\\Sounds\\caf\xE9.wav";
  bank->RefreshPresetButtons();
  BankUi(*bank).btnPreset[2]->setText("Other");
  EXPECT_EQ(bank->PresetButtonCaption(2), "Caf\xE9");
  EXPECT_EQ(bank->PresetButtonCaption(0), "");
  EXPECT_EQ(bank->PresetButtonCaption(21), "");
}

// --- what the bank asks of its host ------------------------------------------------------

// A left click plays its preset; a right press opens the one-preset editor on it; the middle
// button does nothing.
TEST_F(PresetBankTest, APressAsksTheHostByItsButton) {
  QTest::mouseClick(BankUi(*bank).btnPreset[5], Qt::LeftButton);
  EXPECT_EQ(host.asked, (std::vector<std::string>{"play 5"}));

  host.asked.clear();
  QTest::mousePress(BankUi(*bank).btnPreset[6], Qt::RightButton);
  QTest::mouseRelease(BankUi(*bank).btnPreset[6], Qt::RightButton);
  EXPECT_EQ(host.asked, (std::vector<std::string>{"edit"}));
  EXPECT_EQ(state.launcher.gPresetIndex, 6);

  host.asked.clear();
  QTest::mousePress(BankUi(*bank).btnPreset[7], Qt::MiddleButton);
  QTest::mouseRelease(BankUi(*bank).btnPreset[7], Qt::MiddleButton);
  EXPECT_TRUE(host.asked.empty());
  EXPECT_EQ(state.launcher.gPresetIndex, 6);
}

}  // namespace
