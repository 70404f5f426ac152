#include "platform/qt/dropdata.h"

#include <QDropEvent>
#include <QList>
#include <QStringDecoder>
#include <QUrl>

#include <optional>
#include <string_view>

#include "platform/core/codepage.h"
#include "platform/core/drives.h"
#include "platform/core/fileurl.h"

namespace platform {
namespace {

// Text proper: Qt's text() also reads a file list as text. The first format offered, if any.
std::optional<QString> TextFormat(const QMimeData& data) {
  for (const QString& format : data.formats()) {
    if (format.startsWith("text/plain")) return format;
  }
  return std::nullopt;
}

// The text's own bytes: a path need not be UTF-8, which a QString cannot carry. A text that
// names a charset of its own is converted to this platform's.
std::string TextBytes(const QMimeData& data, const QString& format) {
  const QByteArray bytes = data.data(format);
  const qsizetype charset = format.indexOf("charset=", 0, Qt::CaseInsensitive);
  if (charset >= 0) {
    const auto encoding = QStringConverter::encodingForName(format.mid(charset + 8).trimmed().toLatin1().constData());
    if (encoding && *encoding != QStringConverter::Utf8) {
      QStringDecoder decode(*encoding);
      return QString(decode(bytes)).toStdString();
    }
  }
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Its "." and ".." resolved in either form: a path that climbs out of its drive is no longer
// on it.
DroppedPath FromHost(const std::string& path) {
  if (auto dos = DosPathOf(path)) return {DroppedPath::Path, *dos};
  return {DroppedPath::OffDrive, ResolveHostPath(path)};
}

// A URL as dropped: a local file's in drive-letter form (or as OffDrive), another as it stands.
DroppedPath FromUrl(std::string_view url) {
  if (const std::optional<std::string> host = HostPathOfFileUrl(url)) return FromHost(*host);
  return {DroppedPath::OffDrive, std::string(url)};
}

}  // namespace

void AnswerDrag(QDropEvent& drag, bool wanted) {
  if (wanted) {
    drag.acceptProposedAction();
  } else {
    drag.ignore();
  }
}

std::shared_ptr<QMimeData> KeptDropData(const QMimeData* data) {
  auto copy = std::make_shared<QMimeData>();
  if (data) {
    for (const QString& format : data->formats()) copy->setData(format, data->data(format));
  }
  return copy;
}

bool OffersDroppedPath(const QMimeData* data) { return data && (TextFormat(*data) || data->hasUrls()); }

DroppedPath PathFromDrop(const QMimeData& data, bool firstLineOnly) {
  if (const std::optional<QString> format = TextFormat(data)) {
    std::string text = TextBytes(data, *format);
    if (firstLineOnly) text = text.substr(0, text.find_first_of("\r\n"));
    const std::string_view trimmed = Trimmed(text);
    if (trimmed.size() >= 5 && LowerCase(trimmed.substr(0, 5)) == "file:") return FromUrl(trimmed);
    if (!trimmed.empty() && trimmed.front() == '/') return FromHost(std::string(trimmed));
    return {DroppedPath::Path, ResolveDosPath(text)};
  }
  if (data.hasUrls()) {
    // The list's own bytes, line by line: the first URL, whole.
    const QByteArray list = data.data("text/uri-list");
    for (const QByteArray& line : list.split('\n')) {
      const std::string_view url = Trimmed(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
      if (!url.empty() && url.front() != '#') return FromUrl(url);
    }
    const QList<QUrl> urls = data.urls();  // given as URLs, with no list of bytes
    if (!urls.isEmpty()) return FromUrl(urls.front().toEncoded().toStdString());
  }
  return {};
}

}  // namespace platform
