#pragma once

#include <memory>
#include <string>

#include <QMimeData>

class QDropEvent;

namespace platform {

// A drag over a drop target: its proposed action is taken when the target wants what it
// carries, and it is refused otherwise.
void AnswerDrag(QDropEvent& drag, bool wanted);

// What a drop carries (every format, nothing when it carries no data), kept for work done once
// the drop is over, so that the other program is not kept waiting on it.
std::shared_ptr<QMimeData> KeptDropData(const QMimeData* data);

// Whether a drop from another program offers a path: text proper, or a file list.
bool OffersDroppedPath(const QMimeData* data);

// The path a drop from another program offers: its text first (up to the first line break when
// `firstLineOnly`), else the first file of its file list. A host path or a file URL comes back
// in drive-letter form, or as OffDrive in the host's own form when it lies on no drive; other
// text comes back as it stands. Either form has its "." and ".." resolved (ResolveDosPath,
// ResolveHostPath), so that no path climbs out of its drive.
struct DroppedPath {
  enum Kind { Nothing, Path, OffDrive } kind = Nothing;
  std::string path;
};
DroppedPath PathFromDrop(const QMimeData& data, bool firstLineOnly = false);

}  // namespace platform
