#pragma once
// The messages Bellmoor and Bellshift show, in Japanese (code page 932). Each failure of the
// archive road has one message that names what failed and what it was.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/unzip.h"

namespace sorvane::bellmoor {

// key + "指定の[ " + folder + " ]ディレクトリはありません" CR LF "正しいディレクトリを指定してください",
// and the system's reason on a line of its own when there is one.
std::string folderMissingMessage(std::string_view key, const std::string& folder,
                                 const std::string& reason = {});
std::string dirZipMissingMessage(const std::string& folder, const std::string& reason = {});

// An archive link clicked while another archive is still being fetched.
std::string busyMessage(const std::string& fetchingUrl);
// The GET of an archive failed (`cause` from httpErrorText).
std::string fetchFailedMessage(const std::string& url, const std::string& cause);
// The server sent nothing.
std::string emptyArchiveMessage(const std::string& url);
// The archive could not be saved in the download folder.
std::string saveFailedMessage(const std::string& path, const std::string& reason);
// The archive could not be unpacked: not a ZIP, an extraction folder that cannot be used, too
// many entries.
std::string unpackFailedMessage(const std::string& archivePath, const platform::UnzipResult& result);
// No text to hand over: the archive held no text file, or its texts were refused (each named with
// its reason, the caps of `options` among them), or they lay in sub-folders (each named where it
// was unpacked: the viewer gets a text of the extraction folder itself). At most kTextsNamed of
// each kind are named, then how many more there are.
inline constexpr std::size_t kTextsNamed = 10;
std::string noTextMessage(const std::string& archivePath, const platform::UnzipResult& result = {},
                          const platform::UnzipOptions& options = {});
// BkView names no program (started on an archive, there is nothing to hand it to).
std::string viewerMissingMessage(const std::string& bkView);
// The viewer could not be started on the text.
std::string viewerFailedMessage(const std::string& viewer, const std::string& text,
                                const std::string& reason);
// A tree-text document could not be fetched or handed to Quirel.
std::string treeTextFailedMessage(const std::string& url, const std::string& cause);

// The line shown while an archive arrives: its name and the bytes so far (of the size announced).
std::string progressText(const std::string& name, std::uint64_t received, std::uint64_t total);

}  // namespace sorvane::bellmoor
