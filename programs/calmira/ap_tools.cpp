/*
 * Keeps one registry of tool windows keyed by command id. RegisterToolWindow fills it and
 * FindToolWindow reads it. CommandAvailable consults it only for the six tool commands and passes
 * every other id.
 */
#include "programs/calmira/ap_tools.h"

#include <map>

#include "programs/calmira/ap_commands.h"

namespace sorvane::calmira {

namespace {

std::map<std::int32_t, ToolWindowInfo>& Registry() {
    // A function-local static, so the map is built on first use, even by a registration made
    // during start-up.
    static std::map<std::int32_t, ToolWindowInfo> registry;
    return registry;
}

}  // namespace

void RegisterToolWindow(std::int32_t id, ToolWindowInfo info) {
    // Registering an id a second time replaces the earlier entry.
    Registry()[id] = std::move(info);
}

const ToolWindowInfo* FindToolWindow(std::int32_t id) {
    const auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : &it->second;
}

bool CommandAvailable(std::int32_t id) {
    switch (id) {
        case kCmdStart:
        case kCmdTimer:
        case kCmdStopWatch:
        case kCmdReName:
        case kCmdCapture:
        case kCmdStartAdd:
            return FindToolWindow(id) != nullptr;
        default:
            return true;
    }
}

}  // namespace sorvane::calmira
