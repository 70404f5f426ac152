#pragma once

// The database pane's views on a machine of two drives, worked as the user works them: what the
// view tests share, whether the pane lies alone in a bare window (pane_tests) or in the main
// window (pane_view_tests). `Base` gives the program's state and services, and MainPane(): the
// pane on show once the test has opened it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/inventoryline.h"
#include "datafiles/userdb.h"
#include "inventory/inventory_test_support.h"
#include "pane/databasepane.h"
#include "platform/core/textrecords.h"
#include "platform/qt/grid.h"
#include "support/pane_access.h"

namespace pane_views {

using Lines = std::vector<std::string>;

inline constexpr std::uint32_t kSkinBack = 0x473D01, kSkinText = 0xDCC281, kBusy = 0xDC, kRed = 255;
inline const std::string k187 = "\xC2\xBB";
inline const std::string kHeader = "Last Updated:  3/9/2024  2:05:07 PM";
inline const std::string kNoMatch = std::string(42, ' ') + ">> NO MATCHES FOUND <<";
inline const std::string kCrLf = "\r\n";
// A file whose name is not UTF-8: the host allows it, and the program keeps its bytes.
inline const std::string kLatin1Path = "C:\\Music\\caf\xE9.wav";

template <class Base>
class PaneViewFixture : public Base {
 protected:
  void SetUp() override { this->WriteDefaultSettings(); }
  void TearDown() override { SetDragStarter({}); }

  const datafiles::DataFileNames& Files() const { return this->state.decl.files; }

  // The drives C: and D: as the summary has them, and these files listed (each made with
  // `bytes` bytes unless it is to be missing).
  void Machine(const Lines& paths, std::size_t bytes = 20) {
    platform::ListWriter w;
    w.Text(kHeader).EndLine();
    for (int c = 0; c < 8; ++c) w.Number(0);
    w.EndLine();
    for (const char* d : {"C:", "D:"}) {
      w.Text(d).Number(104);
      for (int c = 0; c < 8; ++c) w.Number(0);
      w.EndLine();
    }
    this->drives.Write(Files().gInvSumFile, w.str());
    std::string inventory;
    for (const auto& p : paths) {
      datafiles::AppendStoredInventoryLine(p, nullptr, inventory);
      this->drives.Write(p, std::string(bytes, 'x'));
    }
    this->drives.Write(Files().gInventoryFile, inventory);
  }
  static datafiles::UserDBRecord Note(const std::string& path, const std::string& caption,
                                      const std::string& keywords = "") {
    datafiles::UserDBRecord r;
    r.Path = path;
    r.Size = " 20";
    r.Caption = caption;
    r.Keywords = keywords;
    return datafiles::UserDBRecord::FromBytes(r.Bytes());
  }
  void Notes(const std::vector<datafiles::UserDBRecord>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r.Bytes();
    this->drives.Write(Files().gUserDBFile, bytes);
  }

  platform::FlexGrid& Grid() { return *PaneUi(this->MainPane()).grdTotals; }
  QTableView* View() { return PaneUi(this->MainPane()).grdTotals->template findChild<QTableView*>(); }
  DBViewerState& Db() { return PaneDb(this->MainPane()); }

  // The row of the list whose file is `full`; -1 when none.
  int RowOf(const std::string& full) {
    for (int r = 1; r < Grid().Rows(); ++r) {
      if (Grid().TextMatrix(r, 1) + Grid().TextMatrix(r, 3) == full) return r;
    }
    return -1;
  }
  // The list of every file, then `full` opened from it as a click does.
  void OpenFromList(const std::string& full) {
    Db().gTypeFilter = datafiles::kTotal;
    Db().gSelectedDrive = "";
    this->MainPane().ShowInventoryDetail();
    const int row = RowOf(full);
    ASSERT_GT(row, 0) << full;
    Grid().SetRow(row);
    ASSERT_TRUE(this->MainPane().OpenListedFile());
  }
  // A real release of `button` over a row of the grid, as the user makes it.
  void Release(int row, Qt::MouseButton button) {
    QApplication::processEvents();
    QTableView* v = View();
    const int x = v->columnViewportPosition(2) + 3;
    if (row == 0) {
      QTest::mouseClick(v->horizontalHeader()->viewport(), button, Qt::NoModifier, QPoint(x, 5));
    } else {
      const int y = v->rowViewportPosition(row - 1) + 3;
      QTest::mouseClick(v->viewport(), button, Qt::NoModifier, QPoint(x, y));
    }
    QApplication::processEvents();
  }
  void Search(const std::string& text, std::array<int, 3> options = {1, 1, 0}) {
    this->state.io.prefs.gSearchAttributes = options[0];
    this->state.io.prefs.gSearchUserDB = options[1];
    this->state.io.prefs.gSearchChunks = options[2];
    this->MainPane().btnSelSearch_Click();
    PaneUi(this->MainPane()).txtDBSearchText->setText(QString::fromStdString(text));
    this->MainPane().btnSelSearch_Click();
  }
  // Each result row as "mark|drive|shown|path|hits".
  Lines Rows() {
    Lines out;
    for (int r = 1; r < Grid().Rows(); ++r) {
      std::string row;
      for (int c = 0; c < Grid().Cols(); ++c) row += (c ? "|" : "") + Grid().TextMatrix(r, c);
      out.push_back(row);
    }
    return out;
  }
  static void ExpectLook(const platform::Label* b, std::uint32_t back, std::uint32_t fore, const char* what) {
    EXPECT_EQ(b->BackColor(), back) << what;
    EXPECT_EQ(b->ForeColor(), fore) << what;
  }
  std::string Status1() { return PaneUi(this->MainPane()).lblDBStatus1->Caption().toStdString(); }
  std::string Status2() { return PaneUi(this->MainPane()).lblDBStatus2->Caption().toStdString(); }

  inventory_testing::FakeDriveFacts facts;
};

}  // namespace pane_views
