/*
 * Carries out the reconcile steps for notes whose files are gone (orphans). It finds inventory
 * files that may be an orphan's moved file and tells how a chosen target differs from the orphan.
 * It plans which note records to rewrite and refuses any plan that would break the notes' keys. It
 * also deletes a note and builds the dialog texts. PrepareLink reads the notes and calls PlanLink,
 * and CarryOutLink then writes that plan. Paths have the form "X:\folder\name", and the helpers
 * below cut them at their last "\".
 */
#include "inventory/reconcilelogic.h"

#include <unordered_set>

#include "datafiles/inventoryline.h"
#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/core/textrecords.h"

namespace inventory {
namespace {

using datafiles::UserDBRecord;
using platform::LfCr;

// The text after the last "\", or the whole path without one: "C:\Music\a.wav" gives "a.wav".
std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path through its last "\" (empty without one).
std::string_view FolderWithSlash(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The folder between the drive's "X:\" and the last "\": empty for a root folder.
std::string_view FolderPart(std::string_view path) {
  // Index 3 lies just past "X:\": "C:\Music\Pop\a.wav" gives "Music\Pop", and "C:\a.wav" (slash at
  // 2) gives empty.
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos || slash <= 3) return {};
  return path.substr(3, slash - 3);
}

}  // namespace

// Splits the file name at its last point: "song.mp3" gives "song" and "mp3", "readme" gives
// "readme" and an empty extension.
OrphanNameParts SplitOrphanName(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string(name), {}};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

// Blank or unparsable text gives no size, which turns off matching by size in
// FindCandidateMatches.
std::optional<std::int64_t> StoredSize(std::string_view sizeField) {
  const std::string_view text = platform::Trim(sizeField);
  std::int64_t value = 0;
  if (text.empty() || !platform::ParseListNumber(text, value)) return std::nullopt;
  return value;
}

CandidateSearch FindCandidateMatches(const datafiles::DataFileNames& files, std::string_view orphanPath,
                                     const UserDBRecord* orphanNote) {
  CandidateSearch result;
  const OrphanNameParts orphan = SplitOrphanName(orphanPath);
  // Without a note or a readable size, sameExtension stays false, so only lines of the same name
  // can match.
  const std::optional<std::int64_t> size = orphanNote ? StoredSize(orphanNote->Size) : std::nullopt;

  const datafiles::UserDBContents notes = datafiles::ReadUserDB(files);
  const datafiles::UserDBIndex noted(notes.records);
  try {
    datafiles::InventoryReader reader(files.gInventoryFile);
    datafiles::InventoryLine line;
    std::string path;
    while (reader.Next(line, 4)) {
      const bool sameName = line.gInvFileName == orphan.baseName;
      const bool sameExtension = size && line.gInvExtension == orphan.extension;
      // Only a line that can match costs a look at the disk.
      if (!sameName && !sameExtension) continue;
      line.FullPathInto(path);
      const platform::FileProbe probe = platform::FileLen(path);
      if (!probe.ok()) continue;
      // A line with the same extension but another name counts only when its file's length on disk
      // equals the stored size; a line with the same name only needs to exist.
      if (!sameName && probe.length != *size) continue;
      // Paths that already have a note are left out, as PlanLink would refuse them with
      // PathHasNote.
      if (noted.Contains(path)) continue;
      result.paths.push_back(path);
    }
  } catch (const platform::VbError& e) {
    // Any read failure gives the error number and no candidates, never a partial list.
    result.error = e.number();
    result.paths.clear();
  }
  return result;
}

LinkKind LinkKindOf(std::string_view orphan, std::string_view target) {
  if (FileNameOf(orphan) != FileNameOf(target)) return LinkKind::Name;
  LinkKind kind = LinkKind::Same;
  // Drive is set before the folder test so that a folder change overrides it: "C:\A\x.wav" to
  // "D:\A\x.wav" is Drive, to "D:\B\x.wav" is Path. Drives compare by their first byte, letter
  // case counting.
  if (orphan.substr(0, 1) != target.substr(0, 1)) kind = LinkKind::Drive;
  if (FolderPart(orphan) != FolderPart(target)) kind = LinkKind::Path;
  return kind;
}

LinkQuestion AllOrphansQuestion(LinkKind kind) {
  const std::string br = LfCr();
  if (kind == LinkKind::Drive) {
    return {"Drive letter change",
            "The file appears to have changed location by drive letter only." + br +
                "This may indicate a change in system configuration that may have" + br +
                "caused other orphans in an identical way." + br + br +
                "Would you like to change the drive letter of all orphans " + br +
                "referencing the same original drive?"};
  }
  // Every kind other than Drive gets the path question.
  return {"File path has changed",
          "The path to this file has changed." + br + "This may indicate a path change on your system" + br +
              "that may have orphaned other files from the same original location." + br + br +
              "Would you like to similarly change the path of any orphans " + br + "from the same location?"};
}

bool MovesWithLink(LinkKind kind, std::string_view selectedOrphan, std::string_view orphan) {
  // DriveAll compares first bytes and PathAll whole folders through the last "\"; any other kind
  // moves only the selected orphan itself.
  if (kind == LinkKind::DriveAll) return !orphan.empty() && orphan.substr(0, 1) == selectedOrphan.substr(0, 1);
  if (kind == LinkKind::PathAll) return FolderWithSlash(orphan) == FolderWithSlash(selectedOrphan);
  return orphan == selectedOrphan;
}

LinkPlan PlanLink(const std::vector<UserDBRecord>& records, const LinkRequest& request) {
  LinkPlan plan;
  const std::string_view selected = request.selectedOrphan;
  const bool all = request.kind == LinkKind::DriveAll || request.kind == LinkKind::PathAll;
  // Same needs no change, so the plan is empty and not refused.
  if (request.kind == LinkKind::Same) return plan;

  std::optional<std::int64_t> newLength;
  // A browsed target must exist; its length then becomes the stored size of each moved record.
  if (request.fromBrowse) {
    const platform::FileProbe probe = platform::FileLen(request.target);
    if (!probe.ok()) {
      plan.refusal = LinkRefusal::TargetMissing;
      plan.refusedPath = request.target;
      return plan;
    }
    newLength = probe.length;
  }

  // In a move of all, only keys in the caller's list of orphans can move.
  const std::unordered_set<std::string_view> listed(request.listedOrphans.begin(), request.listedOrphans.end());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view key = records[i].Key();
    std::string newPath;
    if (!all) {
      if (key != selected) continue;
      newPath = request.target;
    } else {
      if (key.empty() || !listed.contains(key) || !MovesWithLink(request.kind, selected, key)) continue;
      if (request.kind == LinkKind::DriveAll) {
        // Target "E:\x.wav" and key "C:\Old\y.wav" give "E:\Old\y.wav"; PathAll would give the
        // target's folder with "y.wav".
        newPath = std::string(request.target.substr(0, 1)) + std::string(key.substr(1));
      } else {
        newPath = std::string(FolderWithSlash(request.target)) + std::string(FileNameOf(key));
      }
      // Other orphans move only where their new path already holds a file; the selected one moves
      // regardless.
      if (key != selected && !platform::FileLen(newPath).ok()) continue;
    }
    // Only a repeat of the last key is skipped, so equal keys in adjacent records are listed once.
    if (plan.movedOrphans.empty() || plan.movedOrphans.back() != key) plan.movedOrphans.emplace_back(key);
    UserDBRecord moved = records[i];
    moved.Path = newPath;
    if (newLength) moved.Size = datafiles::UserDBSizeText(*newLength);
    // Record numbers count from 1, as the index in records plus one.
    plan.changes.emplace_back(static_cast<std::int64_t>(i) + 1, std::move(moved));
    // A single move takes only the first record whose key is the selected orphan.
    if (!all) break;
  }

  // A new path must be a key, and a key of no note but those that move onto it.
  std::unordered_set<std::int64_t> rewritten;
  for (const auto& [number, record] : plan.changes) rewritten.insert(number);
  std::unordered_set<std::string_view> keptKeys;
  // Keys of the records that stay, which a new path must not land on; a moving record's old key is
  // free for another to take.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!rewritten.contains(static_cast<std::int64_t>(i) + 1)) keptKeys.insert(records[i].Key());
  }
  for (const auto& [number, record] : plan.changes) {
    const std::string& path = record.Path;
    LinkRefusal refusal = LinkRefusal::None;
    if (path.size() > UserDBRecord::kPathWidth) {
      refusal = LinkRefusal::PathTooLong;
    } else if (!path.empty() && path.back() == ' ') {
      refusal = LinkRefusal::PathEndsInBlank;
    } else if (keptKeys.contains(path)) {
      refusal = LinkRefusal::PathHasNote;
    }
    // One bad path refuses the whole plan, so nothing is written in part.
    if (refusal != LinkRefusal::None) {
      plan.refusal = refusal;
      plan.refusedPath = path;
      plan.changes.clear();
      plan.movedOrphans.clear();
      return plan;
    }
  }
  return plan;
}

PreparedLink PrepareLink(const datafiles::DataFileNames& files, const LinkRequest& request) {
  PreparedLink prepared;
  prepared.file = files.gUserDBFile;
  prepared.selectedOrphan = request.selectedOrphan;
  datafiles::UserDBContents notes = datafiles::ReadUserDB(files);
  // A missing notes file counts as no notes, so planning goes on over an empty list.
  if (notes.error != platform::errNone && notes.error != platform::errFileNotFound) {
    prepared.readError = notes.error;
    prepared.refused = true;
    return prepared;
  }
  prepared.plan = PlanLink(notes.records, request);
  prepared.refused = prepared.plan.refusal != LinkRefusal::None;
  return prepared;
}

LinkWrite CarryOutLink(const datafiles::DataFileNames& files, const LinkPlan& plan) {
  LinkWrite write;
  write.file = files.gUserDBFile;
  // A plan without changes writes nothing and reports no error.
  if (!plan.changes.empty()) write.error = datafiles::RewriteUserDBRecords(files, plan.changes);
  return write;
}

datafiles::NoteDeleteOutcome DeleteOrphanNote(const datafiles::DataFileNames& files, std::string_view path) {
  const datafiles::UserDBContents notes = datafiles::ReadUserDB(files);
  datafiles::NoteDeleteOutcome outcome;
  outcome.file = files.gUserDBFile;
  // No notes file means nothing to delete and no error.
  if (notes.error == platform::errFileNotFound) return outcome;
  if (notes.error != platform::errNone) {
    outcome.error = notes.error;
    outcome.failure = platform::VbError::DescribeError(notes.error);
    return outcome;
  }
  datafiles::UserDBState scratch;
  return datafiles::DeleteUserDBRecordOfPath(scratch, files, path);
}

std::string DeleteQuestionText(std::string_view path, const std::array<std::string, 5>& selectedLabels) {
  const std::string br = LfCr();
  // The path between blank lines, then each of the five labels on its own line, then the question.
  std::string text = "You are about to permanently delete the following record:" + br + br + std::string(path) + br + br;
  for (const std::string& label : selectedLabels) text += label + br;
  text += br + "Are you sure you want to delete this information?" + br;
  return text;
}

std::string OrphansRemainText() {
  return "There are still orphaned records in your database." + LfCr() + LfCr() +
         "Are you sure you want to close the Reconcile form?";
}

std::string ReconcilingLaterText() {
  const std::string br = LfCr(), q = "\"";
  return "You may finish reconciling your database anytime later" + br + "by clicking the " + q + "Tools/Preferences" +
         q + " button" + br + "and selecting " + q + "Reconcile Database" + q + " from the tools screen.";
}

}  // namespace inventory
