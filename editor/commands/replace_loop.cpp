/*
 * Drives search and replace through the ReplaceTarget interface and gives that interface an
 * implementation on byte lines. runReplaceLoop re-reads the option word in `request` on each pass.
 * An unconfirmed replace-all goes to replaceRemaining. Otherwise the loop finds one hit, stops if
 * it is only searching, asks when kConfirm is set, and repeats while kReplaceAll is set.
 * LinesReplaceTarget keeps a caret and the current hit: findNext searches from the caret with
 * findHit, and replaceOne splices the hit through spliceLines. A hit must therefore be found
 * before it can be replaced.
 */
#include "editor/commands/replace_loop.h"

#include "editor/commands/search_settings.h"
#include "platform/core/stringlist.h"

namespace sorvane::editor {

using platform::SearchHit;
using platform::TextPos;
using namespace platform::search_option;
using namespace replace_option;

void ReplaceTarget::replaceRemaining(std::string_view text, std::string_view replacement, unsigned options) {
    // The loop ends only when findNext fails. It relies on findNext and replaceOne moving the
    // caret past each hit and replacement.
    while (findNext(text, options))
        replaceOne(replacement, options);
}

ReplaceEnd runReplaceLoop(ReplaceTarget& target, ReplaceRequest& request) {
    for (;;) {
        // This is checked on every pass, so an All answer (which sets kReplaceAll and clears
        // kConfirm) sends the next pass here.
        if (request.replaceMode && (request.options & kReplaceAll) != 0 &&
            (request.options & kConfirm) == 0) {
            target.replaceRemaining(request.searchText, request.replaceText, request.options);
            // A replace-all always ends with the not-found message once no hit is left.
            target.notFound(request.searchText);
            return ReplaceEnd::NotFound;
        }
        // Also reached after a No answer in replace-all mode: the search goes on from the caret,
        // which findNext already moved past the skipped hit.
        if (!target.findNext(request.searchText, request.options)) {
            target.notFound(request.searchText);
            return ReplaceEnd::NotFound;
        }
        if (!request.replaceMode) return ReplaceEnd::Shown;
        if ((request.options & kConfirm) != 0) {
            // `replaceAllMode` decides whether All is offered as an answer.
            switch (target.ask(request.searchText, request.replaceText, request.replaceAllMode)) {
                case ReplaceAnswer::Cancel:
                    return ReplaceEnd::Cancelled;
                case ReplaceAnswer::Yes:
                    target.replaceOne(request.replaceText, request.options);
                    break;
                case ReplaceAnswer::No:
                    break;
                case ReplaceAnswer::All:
                    target.replaceOne(request.replaceText, request.options);
                    // In replace-all mode this sets kReplaceAll, so the next pass replaces the
                    // rest without asking. In one-by-one mode it sets kReplaceOne, and the check
                    // below ends the loop.
                    request.options |= request.replaceAllMode ? kReplaceAll : kReplaceOne;
                    request.options &= ~kConfirm;
                    break;
            }
        } else {
            target.replaceOne(request.replaceText, request.options);
        }
        // Without kReplaceAll, one Yes, No or All ends the loop here, with the hit or the
        // replacement shown.
        if ((request.options & kReplaceAll) == 0) return ReplaceEnd::Shown;
    }
}

std::optional<SearchHit> findHit(const std::vector<std::string>& lines, std::string_view text,
                                 unsigned options, TextPos from) {
    // An empty line list or empty search text never gives a hit.
    if (lines.empty() || text.empty()) return std::nullopt;
    // With kIgnoreLineBreaks a hit may span lines, so the whole list goes to findText at once.
    if ((options & kIgnoreLineBreaks) != 0) return platform::findText(lines, text, options, from);
    const int count = static_cast<int>(lines.size());
    if (from.line < 0) from = {0, 0};
    if (from.line >= count) from = {count - 1, static_cast<int>(lines.back().size())};
    // A one-element list is reused so that findText prepares only the line being searched.
    std::vector<std::string> one(1);
    const bool forward = (options & kForward) != 0;
    for (int line = from.line; line >= 0 && line < count; line += forward ? 1 : -1) {
        const std::string& bytes = lines[static_cast<std::size_t>(line)];
        // Every line after the first is searched from its start (forward) or from its end
        // (backward). Only the starting line uses from.col.
        TextPos start{0, forward ? 0 : static_cast<int>(bytes.size())};
        if (line == from.line) start.col = from.col;
        one[0] = bytes;
        if (auto hit = platform::findText(one, text, options, start)) {
            hit->start.line = line;
            hit->end.line = line;
            return hit;
        }
    }
    return std::nullopt;
}

TextPos spliceLines(std::vector<std::string>& lines, const SearchHit& hit, std::string_view replacement) {
    const auto first = static_cast<std::size_t>(hit.start.line);
    const auto last = static_cast<std::size_t>(hit.end.line);
    // head keeps the bytes before the hit on its first line, and tail keeps the bytes after the
    // hit on its last line.
    const std::string head = lines[first].substr(0, static_cast<std::size_t>(hit.start.col));
    const std::string tail = lines[last].substr(static_cast<std::size_t>(hit.end.col));
    // The replacement's own lines; a final line break opens one more (empty) line.
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c == '\r' || c == '\n') {
            parts.push_back(std::move(current));
            current.clear();
            // CR LF counts as one break, and a lone CR or LF is a break too. For example, "a\r\nb"
            // gives {"a","b"} and "a\n" gives {"a",""}.
            if (c == '\r' && i + 1 < replacement.size() && replacement[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    parts.push_back(std::move(current));
    parts.front().insert(0, head);
    // Computed before the tail is appended, so it points just past the replacement. For example,
    // line "xxABy" with hit cols 2 to 4 and replacement "1\n2" gives {"xx1","2y"} and after =
    // {line+1, 1}.
    const TextPos after{hit.start.line + static_cast<int>(parts.size()) - 1,
                        static_cast<int>(parts.back().size())};
    parts.back() += tail;
    // A one-line hit replaced by one-line text is overwritten in place. Otherwise lines
    // first..last are removed and the parts are inserted.
    if (parts.size() == 1 && first == last) {
        lines[first] = std::move(parts.front());
    } else {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), parts.begin(), parts.end());
    }
    return after;
}

bool LinesReplaceTarget::findNext(std::string_view text, unsigned options) {
    hit_ = findHit(lines_, text, options, caret_);
    if (!hit_) return false;
    // A forward search continues from the hit's end and a backward one from its start, so the same
    // hit is not found twice.
    caret_ = (options & kForward) != 0 ? hit_->end : hit_->start;
    return true;
}

void LinesReplaceTarget::replaceOne(std::string_view replacement, unsigned options) {
    // The hit is cleared after each replacement, so a second replaceOne without a findNext does
    // nothing.
    if (!hit_) return;
    const TextPos after = spliceLines(lines_, *hit_, replacement);
    // After a backward search the caret sits at the start of the replacement, so the replacement
    // itself is not searched.
    caret_ = (options & kForward) != 0 ? after : hit_->start;
    hit_.reset();
    ++stats_.replacements;
}

ReplaceAnswer LinesReplaceTarget::ask(std::string_view, std::string_view, bool) {
    // Every question is counted, including those answered by the Yes default once `answers` runs
    // out.
    const auto index = static_cast<std::size_t>(stats_.questions++);
    return index < answers.size() ? answers[index] : ReplaceAnswer::Yes;
}

void LinesReplaceTarget::notFound(std::string_view) {
    ++stats_.notFound;
}

}  // namespace sorvane::editor
