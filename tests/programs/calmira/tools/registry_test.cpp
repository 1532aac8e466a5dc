/*
 * Checks that registration makes each of the five tool commands findable with a create function
 * and offered as available, and that the start-menu export command is registered with a run
 * function.
 */
#include <gtest/gtest.h>

#include "programs/calmira/ap_commands.h"
#include "programs/calmira/ap_tools.h"

namespace sorvane::calmira {
namespace {

TEST(ToolRegistry, EveryToolWindowIsBuiltAndOffered) {
    RegisterCalmiraTools();
    for (const std::int32_t id : {kCmdStart, kCmdTimer, kCmdStopWatch, kCmdReName, kCmdCapture}) {
        const ToolWindowInfo* info = FindToolWindow(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_TRUE(static_cast<bool>(info->create)) << id;
        EXPECT_TRUE(CommandAvailable(id)) << id;
    }
    const ToolWindowInfo* exportInfo = FindToolWindow(kCmdStartAdd);
    ASSERT_NE(exportInfo, nullptr);
    EXPECT_TRUE(static_cast<bool>(exportInfo->run));
}

}  // namespace
}  // namespace sorvane::calmira
