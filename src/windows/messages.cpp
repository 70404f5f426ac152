/*
 * Builds and shows the program's warning boxes for data-file outcomes: settings files read at
 * start, files not saved or missing, notes saved, deleted or linked, and refused drive entries.
 * Each function reads an outcome record from datafiles, inventory or platform and turns its status
 * into one message box. Most show nothing for a successful outcome, and ShowSaveOutcome,
 * ShowLinkWrite and ShowOrphanNoteDelete also return whether it succeeded, so the caller can stop.
 * Lines are joined with LfCr or with vbLf followed by vbCr, and the note messages share their
 * three titles.
 */
#include "windows/messages.h"

#include <cctype>

#include "platform/core/errors.h"
#include "platform/core/msgbox.h"

namespace messages {
namespace {

using datafiles::DataFile;
using platform::LfCr;

// Each title is shared by every message of its kind, so a note that fails for different reasons is
// always shown under the same title.
constexpr std::string_view kNoteNotSaved = "Note Not Saved";
constexpr std::string_view kNoteNotDeleted = "Note Not Deleted";
constexpr std::string_view kNotLinked = "Note Not Linked";

// A note's key holds 100 bytes of the path, which users count in characters: the message says
// how much the path takes and what a byte is.
std::string PathTooLongText(std::string_view path) {
  // path.size() counts bytes, not characters: a path of 95 characters in which three take two
  // bytes each is reported as taking 98.
  return "Its full path is too long: a note can be kept for a path of up to " +
         std::to_string(datafiles::UserDBRecord::kPathWidth) + " bytes, and this one takes " +
         std::to_string(path.size()) +
         ". Letters a to z, digits and punctuation take one byte each; letters such as \xC3\xA9 or \xC3\xBC "
         "take two, some other characters more.";
}

// What prefs.dat and preset.dat are called in their messages; empty for the others.
std::string SettingsWhat(DataFile which) {
  // Only these two files get the settings wording, and the empty result for every other DataFile
  // is what keeps ShowReadOutcome silent for them.
  switch (which) {
    case DataFile::Preferences: return "preference settings";
    case DataFile::TapdeckPresets: return "Tapdeck settings";
    default: return {};
  }
}

}  // namespace

void ShowReadOutcome(const datafiles::ReadOutcome& read) {
  const std::string what = SettingsWhat(read.which);
  if (what.empty()) return;
  const std::string& file = read.file;
  switch (read.status) {
    case datafiles::ReadStatus::Missing:
      platform::MsgBox("Cannot find " + what + " file " + file + "." + std::string(platform::vbLf) +
                           std::string(platform::vbCr) + "Switching to defaults.",
                       platform::vbExclamation, "Data File Missing");
      return;
    case datafiles::ReadStatus::Damaged: {
      // An empty copy path means keeping a copy failed, so copyFailure gives the reason; otherwise
      // the message names where the copy is.
      const std::string kept = read.copy.empty() ? "No copy of it could be kept (" + read.copyFailure + ")."
                                                 : "A copy of it was kept as " + read.copy + ".";
      platform::MsgBox("The " + what + " file " + file + " is damaged." + std::string(platform::vbLf) +
                           std::string(platform::vbCr) + kept + std::string(platform::vbLf) +
                           std::string(platform::vbCr) + "Settings it could not give are set to their defaults.",
                       platform::vbExclamation, "Data File Damaged");
      return;
    }
    case datafiles::ReadStatus::NotAFile:
      platform::MsgBox("The " + what + " file " + file + " is there but cannot be read or written as a file." +
                           LfCr() + "Switching to defaults; nothing is written in its place.",
                       platform::vbExclamation, "Data File Unusable");
      return;
    // Loaded and Unreadable both return without a message box.
    case datafiles::ReadStatus::Loaded:
    case datafiles::ReadStatus::Unreadable: return;
  }
}

// Shared by ShowSaveOutcome and by the playlist inventory's failed writes, so every unsaved data
// file is told the same way.
void ReportSaveFailure(const std::string& file, const std::string& reason) {
  platform::MsgBox("Tolvan could not save the file " + file + "." + std::string(platform::vbLf) +
                       std::string(platform::vbCr) + reason,
                   platform::vbExclamation, "Data File Not Saved");
}

// The result is save.saved itself, so a caller can go on only after a successful save.
bool ShowSaveOutcome(const datafiles::SaveOutcome& save) {
  if (!save.saved) ReportSaveFailure(save.file, save.failure);
  return save.saved;
}

// The text promises a scan but starts none; after showing it, the playlist window's caller runs
// the pane's UpdateInventory.
void ShowDataFileMissing(std::string_view what, std::string_view fullPath) {
  std::string text = "Cannot find ";
  text.append(what).append(" file ").append(fullPath).append(".");
  text.append(platform::vbLf).append(platform::vbCr);
  text.append("Tolvan will now scan your system for audio files and update the inventory records.");
  platform::MsgBox(text, platform::vbExclamation, "Data File Missing");
}

// Any DataFile other than InventoryData gets the summary wording, not only the summary file.
std::string_view InventoryWhat(DataFile which) {
  return which == DataFile::InventoryData ? kInventoryDataWhat : kInventorySummaryWhat;
}

void ShowNoteSaveOutcome(const datafiles::NoteSaveOutcome& save) {
  const std::string& shown = save.path;
  switch (save.status) {
    case datafiles::NoteSaveStatus::Saved: return;
    // A path longer than kPathWidth bytes gets the length text; any path within the width is told
    // as ending in a blank.
    case datafiles::NoteSaveStatus::PathNotKeyable:
      platform::MsgBox("Tolvan cannot keep a note for " + shown + "." + LfCr() +
                           (shown.size() > datafiles::UserDBRecord::kPathWidth ? PathTooLongText(shown)
                                                                               : "Its full path ends in a blank."),
                       platform::vbExclamation, kNoteNotSaved);
      return;
    case datafiles::NoteSaveStatus::FileMissing:
      platform::MsgBox("Cannot find the file " + shown + "." + LfCr() +
                           "It was moved or deleted after it was shown. The note was not saved; your changes are kept.",
                       platform::vbExclamation, kNoteNotSaved);
      return;
    case datafiles::NoteSaveStatus::WriteFailed:
      platform::MsgBox("Tolvan could not write the note to " + save.file + "." + LfCr() + save.failure,
                       platform::vbExclamation, kNoteNotSaved);
      return;
  }
}

void ShowNoteDeleteOutcome(const datafiles::NoteDeleteOutcome& removal) {
  // Only a failed write is told here; ShowOrphanNoteDelete handles the failed read itself.
  if (!removal.writeFailed) return;
  platform::MsgBox("Tolvan could not remove the note from " + removal.file + "." + LfCr() + removal.failure,
                   platform::vbExclamation, kNoteNotDeleted);
}

void ShowLinkRefusal(const inventory::PreparedLink& prepared) {
  if (!prepared.refused) return;
  // A read error is told first and the plan is not looked at, since no plan could be made from an
  // unread file.
  if (prepared.readError != platform::errNone) {
    platform::MsgBox("Tolvan could not read " + prepared.file + "." + LfCr() +
                         platform::VbError::DescribeError(prepared.readError) + " No note was changed.",
                     platform::vbExclamation, kNotLinked);
    return;
  }
  const inventory::LinkPlan& plan = prepared.plan;
  std::string reason;
  switch (plan.refusal) {
    case inventory::LinkRefusal::TargetMissing:
      platform::MsgBox("Cannot find the file " + plan.refusedPath + "." + LfCr() +
                           "It was moved or deleted after it was chosen. No note was changed.",
                       platform::vbExclamation, kNotLinked);
      return;
    case inventory::LinkRefusal::PathTooLong: reason = PathTooLongText(plan.refusedPath); break;
    case inventory::LinkRefusal::PathEndsInBlank: reason = "Its full path ends in a blank."; break;
    case inventory::LinkRefusal::PathHasNote: reason = "That file already has a note of its own."; break;
    // A refused link whose plan has no refusal shows nothing.
    case inventory::LinkRefusal::None: return;
  }
  platform::MsgBox("Tolvan cannot link the note of " + prepared.selectedOrphan + " to " + plan.refusedPath + "." +
                       LfCr() + reason + " No note was changed.",
                   platform::vbExclamation, kNotLinked);
}

bool ShowLinkWrite(const inventory::LinkWrite& write) {
  // errNone returns true at once; any other error shows DescribeError's text and returns false.
  if (write.error == platform::errNone) return true;
  platform::MsgBox("Tolvan could not write the notes to " + write.file + "." + LfCr() +
                       platform::VbError::DescribeError(write.error) + " No note was changed.",
                   platform::vbExclamation, kNotLinked);
  return false;
}

// An error without writeFailed is treated as a failed read and shown with removal.failure as its
// reason.
bool ShowOrphanNoteDelete(const datafiles::NoteDeleteOutcome& removal) {
  if (removal.error == platform::errNone) return true;
  if (removal.writeFailed) {
    ShowNoteDeleteOutcome(removal);
  } else {
    platform::MsgBox("Tolvan could not read " + removal.file + "." + LfCr() + removal.failure, platform::vbExclamation,
                     kNoteNotDeleted);
  }
  return false;
}

void ShowRefusedDriveEntries(const std::vector<platform::RefusedDriveEntry>& refused, const platform::DriveMap& used) {
  if (refused.empty()) return;
  const std::string q = "\"";
  std::string text = "Tolvan did not take these entries of TOLVAN_DRIVES:";
  for (const platform::RefusedDriveEntry& e : refused) {
    // One letter for these faults; shown as the program names drives.
    const std::string drive =
        e.letter.empty() ? std::string() : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(e.letter[0])))) + ":";
    text += LfCr() + q + e.entry + q + ": ";
    switch (e.fault) {
      case platform::DriveEntryFault::NoEquals:
        text += "it has no " + q + "=" + q + " between a drive letter and a folder. " + q + ";" + q +
                " separates the entries, so a folder whose name holds a " + q + ";" + q + " cannot be given.";
        break;
      case platform::DriveEntryFault::BadLetter:
        text += e.letter.empty() ? "it gives no drive letter before " + q + "=" + q + "."
                                 : q + e.letter + q + " is not a drive letter from A to Z.";
        break;
      // drive is empty when the entry gave no letter, so the message then ends in "for drive ."
      // with nothing named.
      case platform::DriveEntryFault::NoFolder: text += "it gives no folder for drive " + drive + "."; break;
      case platform::DriveEntryFault::RelativeFolder:
        text += "the folder " + q + e.folder + q + " is not a full path; a full path starts with " + q + "/" + q + ".";
        break;
      case platform::DriveEntryFault::RepeatedLetter:
        text += "drive " + drive + " is given more than once, so none of its folders is used.";
        break;
    }
  }
  text += LfCr() + LfCr();
  // The closing paragraph depends only on the drives that were taken: either none are used, or
  // each used letter is listed with its host folder.
  if (used.drives().empty()) {
    text += "No drive was given correctly: Tolvan uses no drive and scans no folder.";
  } else {
    text += "Tolvan uses only the drives given correctly, and scans no other folder:";
    for (const platform::MappedDrive& d : used.drives()) text += LfCr() + std::string(1, d.letter) + ":  " + d.hostRoot;
  }
  // All the refused entries go into this one box, not one box per entry.
  platform::MsgBox(text, platform::vbExclamation, "Drives Not Mapped");
}

}  // namespace messages
