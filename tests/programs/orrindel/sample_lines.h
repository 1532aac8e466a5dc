#pragma once
// The sample lines of a shipped document: lines a user is meant to run with "実行" (a "[CMD] " line,
// a URL, a file, folder or program line). A line counts when the link classifier finds something
// to start in it and it begins with what is started; prose that merely mentions a file name
// (a Japanese sentence about ".html" pages) is no sample.

#include <string>
#include <string_view>

#include "lib/link/ap00_link.h"

namespace sorvane::editor::testing {

inline bool beginsLikeASample(std::string_view line) {
    for (std::string_view start : {"[CMD] ", "|[CMD]", "[cmd] ", "http://", "https://", "[$", "\"", "/"})
        if (line.starts_with(start)) return true;
    const char c = line.empty() ? '\0' : line.front();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

inline bool isSampleLine(std::string_view line, const lib::ProgramTable& table,
                         const lib::AppGlobals& globals) {
    if (!beginsLikeASample(line)) return false;
    const int linkClass = lib::ClassifyLink(line, table, globals, lib::AliasEnvironment::Leave);
    return linkClass != lib::kLinkNone && linkClass != lib::kLinkOther;
}

}  // namespace sorvane::editor::testing
