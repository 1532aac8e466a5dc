#pragma once
// Saving a downloaded file into a folder: written under a temporary name beside its final one,
// flushed, then renamed into place, so the final name never shows a partial file.

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_client.h"

namespace sorvane::platform {

// The file name a URL gives: its last "/" field, as it stands (code page 932). Empty when that
// field is no usable file name: validNewName refuses it, or it holds "\" or ":" (names that
// would mean another place on the system the URL was written for).
std::optional<std::string> downloadNameFromUrl(std::string_view url);

enum class ExistingDownload {
    Refuse,  // an existing file of that name stays; IoError with EEXIST
    Replace  // the new file takes the name in one rename (the old one is never seen half-replaced)
};

// Writes `bytes` to folder + name (mode 0666 less the umask) and returns that path. The name
// must pass validNewName. Throws IoError; nothing is left behind on failure.
std::string saveDownload(std::string_view folder, std::string_view name, std::string_view bytes,
                         ExistingDownload existing = ExistingDownload::Refuse);

// GETs `url` with httpGetWithLocalLoop and saves it into `folder` under downloadNameFromUrl(url).
// Throws IoError (EINVAL) for a URL without a usable name, before anything is fetched; HttpError
// and IoError as the two steps do.
std::string downloadFile(std::string_view url, std::string_view folder, const HttpOptions& options = {},
                         ExistingDownload existing = ExistingDownload::Refuse);

}  // namespace sorvane::platform
