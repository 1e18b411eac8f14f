#include <gtest/gtest.h>

#include <Qt>

#include "shell/keys.h"

namespace gobix::testing {
namespace {

TEST(VirtualKeys, MapTheKeysTheGameKnowsAndTheUsualOthers) {
    const std::pair<int, int> cases[] = {
        {Qt::Key_Left, 37},  {Qt::Key_Up, 38},     {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
        {Qt::Key_Space, 32}, {Qt::Key_Escape, 27}, {Qt::Key_A, 65},     {Qt::Key_Z, 90},
        {Qt::Key_5, 53},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_F1, 112},
        {Qt::Key_F12, 123},  {Qt::Key_Shift, 16},  {Qt::Key_Tab, 9},    {Qt::Key_Eacute, 0},
    };
    for (const auto& [qt, vk] : cases) {
        EXPECT_EQ(virtual_key_code(qt), vk) << std::hex << qt;
    }
}

}  // namespace
}  // namespace gobix::testing
