// The list of known playlists, and the inventory kept in step with Save and Delete.
#include <string>
#include <vector>

#include "datafiles/inventoryfiles.h"
#include "datafiles/inventoryline.h"
#include "datafiles/prefs.h"
#include "inventory/abbreviatepath.h"
#include "pane/dbviewer.h"
#include "pane/databasepane.h"
#include "windows/shareddata.h"
#include "windows/datafilesteps.h"
#include "windows/messages.h"
#include "windows/skin.h"
#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/qt/grid.h"
#include "playlist/window/frmPlaylist.h"
#include "playlist/window/playlist.h"

using namespace playlist_detail;
using platform::Q;

namespace {

// A change the inventory files could not take is told once, as other data files' are; the
// pane and the list go on showing what is stored.
void Report(const datafiles::InventoryChange& change) {
  // errNone means the inventory files took the change; any other code is turned into text by
  // DescribeError and shown with the file the change was written to.
  if (change.error != platform::errNone) {
    messages::ReportSaveFailure(change.file, platform::VbError::DescribeError(change.error));
  }
}

}  // namespace

void PlaylistEditor::FillPlaylistInventory() {
  frmPlaylist& w = Window();
  const datafiles::DataFileNames& files = app.decl.files;
  platform::FlexGrid& g = *w.grdPlaylistInventory;
  // A missing inventory file is reported unless gRebuildInventory is already set, and the pane's
  // UpdateInventory runs before the read below, which then goes ahead either way.
  if (platform::FileLen(files.gInventoryFile).error == platform::errFileNotFound) {
    if (!app.decl.gRebuildInventory) messages::ShowDataFileMissing(messages::kInventoryDataWhat, files.gInventoryFile);
    pane.UpdateInventory();
  }
  // The paths are gathered before the grid is touched, so a read that throws part-way returns with
  // the grid still showing its old rows.
  std::vector<std::string> paths;
  try {
    datafiles::InventoryReader reader(files.gInventoryFile);
    datafiles::InventoryLine line;
    while (reader.Next(line, 4)) {
      // The extension is compared in lower case, so "M3U" and "m3u" lines are both listed; the
      // full path is kept.
      if (platform::LowerCase(line.gInvExtension) == "m3u") paths.push_back(line.FullPath());
    }
  } catch (const platform::VbError&) {
    return;  // an inventory that cannot be read leaves the list as it was
  }
  g.Clear();
  // The grid stays hidden from the clear until the sort has finished.
  g.SetVisible(false);
  // With no m3u lines, the row count is left as Clear leaves it, and the height below is worked
  // out from that count.
  if (!paths.empty()) g.SetRows(static_cast<int>(paths.size()));
  const int rows = g.Rows();
  // Fewer than 5 rows get exactly their height plus 10: 3 rows of 240 twips give 730. Five or more
  // get the fixed maximum.
  g.SetHeight(rows < 5 ? g.RowHeight(0) * rows + 10 : kInventoryGridMaxTwips);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Column 0 shows the path cut to 45 characters; column 1 keeps the full path, which the other
    // methods match against CurrentPlaylistPath and gSavePlaylistPath.
    g.SetTextMatrix(static_cast<int>(i), 0, AbbreviatePath(paths[i], 45));
    g.SetTextMatrix(static_cast<int>(i), 1, paths[i]);
  }
  g.SetRow(0);
  g.SetCol(0);
  g.SetColSel(0);
  g.Sort(5);
  g.SetVisible(true);
  // Only when no playlist is current does the full path of the grid's current row become current.
  if (pane.CurrentPlaylistPath().empty()) pane.SetCurrentPlaylistPath(g.TextMatrix(g.Row(), 1));
}

void PlaylistEditor::RelistAtCurrentPlaylist() {
  platform::FlexGrid& g = *Window().grdPlaylistInventory;
  FillPlaylistInventory();
  // Read after the fill, which makes the first listed playlist current when none was.
  const std::string& current = pane.CurrentPlaylistPath();
  if (!current.empty()) {
    // The loop does not stop at a match, so if the same path were listed twice the last of those
    // rows would be selected.
    for (int r = 0; r < g.Rows(); ++r) {
      if (g.TextMatrix(r, 1) == current) {
        g.SetRow(r);
        g.SetTopRow(r);
      }
    }
  } else {
    // Reached only when the fill left no current path, for example when column 1 of the grid's row
    // was empty.
    g.SetRow(0);
  }
}

// LoadPlaylist runs last, after the selection has been moved and highlighted, so it works on the
// playlist that the relist made current.
void PlaylistEditor::RefreshPlaylistInventory() {
  RelistAtCurrentPlaylist();
  HighlightPlaylistRow(*Window().grdPlaylistInventory);
  LoadPlaylist();
}

void PlaylistEditor::RedrawDatabasePane() {
  pane.RedrawAfterPlaylistChange();
}

// Unlike UpdatePlaylistInventory, this neither refills the grid nor resets gInventoryOp. It always
// redraws the pane, even when there was nothing to add or remove.
void PlaylistEditor::ApplyPlaylistInventoryChange() {
  frmPlaylist& w = Window();
  PlaylistState& s = state;
  if (s.gInventoryOp == InventoryOp::Save) {
    if (!s.gSavePlaylistPath.empty()) Report(pane.AddToInventory(s.gSavePlaylistPath));
  } else if (s.gInventoryOp == InventoryOp::Delete) {
    if (!pane.CurrentPlaylistPath().empty()) {
      Report(pane.RemoveFromInventory(pane.CurrentPlaylistPath(), w.grdPlaylistInventory->Text()));
    }
  }
  RedrawDatabasePane();
}

void PlaylistEditor::UpdatePlaylistInventory() {
  frmPlaylist& w = Window();
  PlaylistState& s = state;
  platform::FlexGrid& g = *w.grdPlaylistInventory;
  if (s.gInventoryOp == InventoryOp::Save) {
    // If the saved path is already listed in column 1, only the operation is reset: there is no
    // inventory write, no refill and no redraw.
    for (int r = 0; r < g.Rows(); ++r) {
      if (g.TextMatrix(r, 1) == s.gSavePlaylistPath) {
        s.gInventoryOp = InventoryOp::None;
        return;
      }
    }
    w.lblPlaylistName->SetForeColor(skin::kHighlight);
    w.ShowPlaylistName("UPDATING INVENTORY...");
    Report(pane.AddToInventory(s.gSavePlaylistPath));
    FillPlaylistInventory();
    RedrawDatabasePane();
    s.gInventoryOp = InventoryOp::None;
    return;
  }
  if (s.gInventoryOp == InventoryOp::Delete) {
    // The playlist the question names: the selected row's. No playlist selected, nothing to do.
    const int row = g.Row();
    // A row outside the grid gives an empty path, which ends the delete here.
    const std::string path = row >= 0 && row < g.Rows() ? g.TextMatrix(row, 1) : std::string();
    if (path.empty()) {
      s.gInventoryOp = InventoryOp::None;
      return;
    }
    const std::string br = platform::LfCr();
    // Column 0 is selected so that Text() gives the shortened path. That text is shown in the
    // question and passed to RemoveFromInventory.
    g.SetCol(0);
    const std::string shown = g.Text();
    // vbDefaultButton2 makes Cancel the default, so pressing Enter does not delete the file.
    const int answer = platform::MsgBox("You are about to delete the following playlist file: " + br + br +
                                            shown + br + br + "Click 'OK' to delete the file." + br +
                                            "Click 'Cancel' to cancel delete request.",
                                        platform::vbOKCancel | platform::vbExclamation | platform::vbDefaultButton2,
                                        "Delete Playlist");
    if (answer == platform::vbCancel) {
      s.gInventoryOp = InventoryOp::None;
      return;
    }
    const std::int32_t error = platform::DeleteFile(path);
    // A file or path that is already gone still counts as deleted, so its inventory entry is
    // removed. Any other error leaves both the inventory and the list as they were.
    if (error != 0 && error != platform::errFileNotFound && error != platform::errPathNotFound) return;
    w.lblPlaylistName->SetForeColor(skin::kHighlight);
    w.ShowPlaylistName("UPDATING INVENTORY...");
    Report(pane.RemoveFromInventory(path, shown));
    // The grid still holds the old rows here. Deleting row 2 makes row 1's path current; deleting
    // row 0 clears the current path, and the refill then makes the first listed playlist current.
    pane.SetCurrentPlaylistPath(row > 0 ? g.TextMatrix(row - 1, 1) : std::string());
    RefreshPlaylistInventory();
    w.MarkUnsaved(false);
    w.lblPlaylistName->SetForeColor(skin::kText);
    RedrawDatabasePane();
    s.gInventoryOp = InventoryOp::None;
    return;
  }
  // Reached only when the operation is neither Save nor Delete; gInventoryOp is left as it is.
  RedrawDatabasePane();
}
