#pragma once

#include <optional>
#include <string>
#include <string_view>

// File URLs of host paths. A host path is any bytes but NUL; a file URL carries each of them
// whole, percent-encoded, where a text of the path would have to be UTF-8.
namespace platform {

// "file:///..." for an absolute host path.
std::string FileUrlOfHostPath(std::string_view hostPath);

// The host path a local file URL names ("file:/p", "file:///p" or "file://localhost/p"),
// byte for byte but for its "." and ".." segments, which are resolved as a URL's are
// (ResolveHostPath); none for any other URL, or one whose escapes are broken or name a NUL.
std::optional<std::string> HostPathOfFileUrl(std::string_view url);

// Whether `text` is well-formed UTF-8 (what a text of this platform must be to be shown or
// handed on as text).
bool IsUtf8(std::string_view text);

}  // namespace platform
