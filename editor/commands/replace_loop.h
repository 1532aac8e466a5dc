#pragma once
// The loop of the search-and-replace command, apart from the editor: search, stop when only
// searching, ask before a replacement when asked to, replace one hit or hit after hit. The target
// does the searching, replacing and asking; LinesReplaceTarget does them on byte lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/editctl/search_matcher.h"

namespace sorvane::editor {

// The answers to the question before a replacement.
enum class ReplaceAnswer { Yes, No, Cancel, All };

class ReplaceTarget {
public:
    virtual ~ReplaceTarget() = default;
    // One search from the caret with the text and option word; the hit becomes current.
    virtual bool findNext(std::string_view text, unsigned options) = 0;
    // Replaces the current hit; after a backward search the caret goes to the start of the
    // replacement, so the next backward search does not find it.
    virtual void replaceOne(std::string_view replacement, unsigned options) = 0;
    // The question before replacing the current hit (All offered when `offerAll`).
    virtual ReplaceAnswer ask(std::string_view text, std::string_view replacement, bool offerAll) = 0;
    // Replaces hit after hit until the search fails. A target may do this in one go.
    virtual void replaceRemaining(std::string_view text, std::string_view replacement, unsigned options);
    // Shown when a search finds nothing.
    virtual void notFound(std::string_view text) = 0;
};

// What the replace dialog returned and the window keeps.
struct ReplaceRequest {
    std::string searchText;
    std::string replaceText;
    unsigned options = 0;      // the option word (bits 16, 32, 64 included)
    bool replaceMode = false;  // false: search only
    bool replaceAllMode = false;
};

// How the loop ended.
enum class ReplaceEnd {
    Shown,      // a hit is shown (search only, or after one replacement)
    NotFound,   // the search failed (every replace-all that is not cancelled ends so)
    Cancelled,  // the question was answered Cancel
};

// The loop of the search-and-replace command. `request.options` is updated as the loop changes it
// (an All answer sets bit 32 or 16 and clears 64).
ReplaceEnd runReplaceLoop(ReplaceTarget& target, ReplaceRequest& request);

// The platform matcher run line by line: the same hits as findText, found in time proportional to
// the distance from `from` (findText prepares every line of the text on each call). With bit 128 a
// hit may span lines, and the whole text is searched at once.
std::optional<platform::SearchHit> findHit(const std::vector<std::string>& lines, std::string_view text,
                                           unsigned options, platform::TextPos from);

// Replaces `hit` in `lines` with `replacement` (CR LF, LF and CR in it break the line). Returns the
// position just after the replacement.
platform::TextPos spliceLines(std::vector<std::string>& lines, const platform::SearchHit& hit,
                              std::string_view replacement);

// A target on byte lines with a caret; asks nobody (answers come from `answers`, then Yes).
class LinesReplaceTarget final : public ReplaceTarget {
public:
    LinesReplaceTarget(std::vector<std::string>& lines, platform::TextPos caret)
        : lines_(lines), caret_(caret) {}

    bool findNext(std::string_view text, unsigned options) override;
    void replaceOne(std::string_view replacement, unsigned options) override;
    ReplaceAnswer ask(std::string_view text, std::string_view replacement, bool offerAll) override;
    void notFound(std::string_view text) override;

    platform::TextPos caret() const noexcept { return caret_; }
    const std::optional<platform::SearchHit>& hit() const noexcept { return hit_; }
    // What the loop asked of the target.
    struct Stats {
        int replacements = 0;
        int questions = 0;
        int notFound = 0;
    };
    const Stats& stats() const noexcept { return stats_; }
    std::vector<ReplaceAnswer> answers;  // used in order

private:
    std::vector<std::string>& lines_;
    platform::TextPos caret_;
    std::optional<platform::SearchHit> hit_;
    Stats stats_;
};

}  // namespace sorvane::editor
