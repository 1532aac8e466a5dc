/*
 * Bellmoor's rules as window-free functions. The form calls startAddress once at start-up. For a
 * link it calls interceptsArchive, then archivePlace. After a fetch it calls saveAndUnpack, or
 * unpackArchive for a local file. Both end in unpackArchive, which unzips with the fixed include
 * and exclude lists and then looks for the first text with firstFileWithExtension. Failures come
 * back as one message in ArchiveOutcome rather than as exceptions.
 */
#include "programs/bellmoor/moor_core.h"

#include <cstring>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/layout.h"
#include "lib/cmn/switches.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/rename.h"
#include "platform/net/download.h"
#include "platform/net/http_client.h"
#include "programs/bellmoor/moor_messages.h"

namespace sorvane::bellmoor {

namespace {

bool upperContains(std::string_view text, std::string_view part) {
    // Only `text` is upper-cased, so `part` must already be upper case, as ".ZIP".
    return platform::UpperCase(text).find(part) != std::string::npos;
}

// The address after "http://" or "https://" (any case); other text as it stands.
std::string_view withoutScheme(std::string_view url) {
    if (!platform::isHttpUrl(url)) return url;
    return url.substr(url.find("//") + 2);
}

}  // namespace

StartAddress startAddress(const std::vector<std::string>& args, std::string_view iniUrl,
                          std::string_view defaultIni) {
    const std::string url = lib::SwitchValueExcept("-Url", "-UrlZip", args);
    // A non-empty -Url value wins over every other source and always opens as an ordinary page.
    if (!url.empty()) return {url, StartMode::Ordinary};
    // Only argument 1 is looked at; argument 0 is the program.
    if (args.size() > 1 && !args[1].empty() && args[1][0] != '-') {
        const std::string& first = args[1];
        const bool zip = platform::UpperCase(platform::ExtractFileExt(first)) == ".ZIP";
        if (platform::isHttpUrl(first)) {
            // A web address that names no ".ZIP" falls through to the ini key; it is never looked
            // up as a file.
            if (zip) return {first, StartMode::ArchiveUrl};
        } else if (const std::string path = platform::resolveDataPath(first); platform::fileExists(path)) {
            // An existing local file that is not a ".ZIP" opens as an ordinary page.
            return {platform::ExpandFileName(path), zip ? StartMode::LocalArchive : StartMode::Ordinary};
        }
    }
    if (!iniUrl.empty()) return {std::string(iniUrl), StartMode::Ordinary};
    if (platform::fileExists(defaultIni)) return {std::string(defaultIni), StartMode::Ordinary};
    // Nothing found: an empty address in Ordinary mode.
    return {};
}

bool interceptsArchive(std::string_view url, std::string_view urlZip) {
    if (!platform::isHttpUrl(url)) return false;
    const std::string_view address = withoutScheme(url);
    const std::string_view prefix = withoutScheme(urlZip);
    if (!platform::SameText(address.substr(0, std::min(address.size(), prefix.size())), prefix)) return false;
    // ".ZIP" is searched in the whole URL, not only in its path or name.
    return upperContains(url, ".ZIP");
}

std::optional<ArchivePlace> archivePlace(std::string_view url, std::string_view dirZip) {
    const std::optional<std::string> name = platform::downloadNameFromUrl(url);
    // The last four characters are dropped without checking that they are ".zip". A name of five
    // characters, "x.zip", gives the folder "x"; a name of four or fewer gives none.
    if (!name || name->size() <= 4) return std::nullopt;
    const std::string folderName = name->substr(0, name->size() - 4);
    if (!platform::validNewName(folderName)) return std::nullopt;
    const std::string dir = platform::IncludeTrailingPathDelimiter(dirZip);
    // With name "abc.zip" and dirZip "/d": archivePath "/d/abc.zip", extractDir "/d/abc".
    return ArchivePlace{*name, dir + *name, dir + folderName};
}

std::optional<ArchivePlace> localArchivePlace(std::string_view archivePath, std::string_view dirZip) {
    const std::string name = platform::ExtractFileName(archivePath);
    if (name.size() <= 4) return std::nullopt;
    const std::string folderName = name.substr(0, name.size() - 4);
    if (!platform::validNewName(folderName)) return std::nullopt;
    // The archive stays where it is; only the folder it unpacks into lies in dirZip.
    return ArchivePlace{name, std::string(archivePath),
                        platform::IncludeTrailingPathDelimiter(dirZip) + folderName};
}

ArchiveOutcome saveAndUnpack(const std::string& url, const std::string& body, const ArchivePlace& place) {
    ArchiveOutcome outcome;
    // An empty body is refused before anything is written.
    if (body.empty()) {
        outcome.failure = emptyArchiveMessage(url);
        return outcome;
    }
    try {
        platform::saveDownload(platform::ExtractFilePath(place.archivePath), place.name, body,
                               platform::ExistingDownload::Replace);
    } catch (const platform::IoError& e) {
        // The message names the path and the errno's reason, not the exception's own text.
        outcome.failure = saveFailedMessage(place.archivePath, platform::errorReason(e.errnoValue()));
        return outcome;
    }
    // If unpacking fails, the saved archive stays on the disk.
    return unpackArchive(place);
}

ArchiveOutcome unpackArchive(const ArchivePlace& place) {
    ArchiveOutcome outcome;
    platform::UnzipOptions options;
    options.include = archiveIncludes();
    options.exclude = archiveExcludes();
    outcome.unzip = platform::unzipFile(place.archivePath, place.extractDir, options);
    // Any status other than Done is a failure; `unzip` is kept in the outcome for the trace and
    // for the message.
    if (outcome.unzip.status != platform::UnzipStatus::Done) {
        outcome.failure = unpackFailedMessage(place.archivePath, outcome.unzip);
        return outcome;
    }
    outcome.text = firstFileWithExtension(place.extractDir, ".TXT");
    // Even an unpacking that is Done fails when no ".TXT" lies directly in the folder.
    if (outcome.text.empty()) outcome.failure = noTextMessage(place.archivePath, outcome.unzip, options);
    return outcome;
}

std::vector<std::string> archiveIncludes() {
    return {"*.txt", "*.jpg"};
}

std::vector<std::string> archiveExcludes() {
    return {"*.url", "*.exe"};
}

std::string firstFileWithExtension(std::string_view folder, std::string_view extension) {
    // A missing folder gives an empty result, as no match does.
    if (!platform::directoryExists(folder)) return {};
    const std::string dir = platform::IncludeTrailingPathDelimiter(folder);
    for (const platform::DirEntry& entry : platform::listFolderSorted(folder)) {
        // Only entries listed as regular files count; the order is that of listFolderSorted.
        if (entry.type != platform::EntryType::File) continue;
        // The entry's extension is upper-cased; `extension` is compared as given, so it must be
        // upper case.
        if (platform::UpperCase(platform::ExtractFileExt(entry.name)) == extension) return dir + entry.name;
    }
    return {};
}

bool isTreeTextLocation(std::string_view location) {
    return platform::isHttpUrl(location) &&
           (upperContains(location, ".ZUST") || upperContains(location, ".ZURM"));
}

ToolSizes toolSizes(int scType) {
    ToolSizes sizes;
    sizes.charHeight = lib::CharHeightOf(scType);
    const int h = sizes.charHeight;
    // Screen class 699 gets a fixed 70 by 22 button; every other class derives the button size
    // from the character height.
    if (scType == 699) {
        sizes.buttonWidth = 70;
        sizes.buttonHeight = 22;
    } else {
        sizes.buttonWidth = lib::ButtonWidthOf(h, 60);
        sizes.buttonHeight = lib::ButtonHeightOf(h);
    }
    return sizes;
}

}  // namespace sorvane::bellmoor
