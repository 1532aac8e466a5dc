#pragma once
// A trace object for tests that keeps the detail lines it is told (Track) and nothing else.

#include <string>
#include <string_view>
#include <vector>

#include "lib/cmn/zu_parts.h"

namespace sorvane::testing {

class TrackLines final : public lib::TZuParts {
public:
    bool Init(std::string_view, std::string_view) override { return true; }
    void Start(std::string_view) override {}
    void Enter(std::string_view, std::string_view) override {}
    void Exit() override {}
    void Message(std::string_view, std::string_view, std::string_view) override {}
    void Track(std::string_view text) override { lines.emplace_back(text); }
    void End() override {}

    std::vector<std::string> lines;
};

}  // namespace sorvane::testing
