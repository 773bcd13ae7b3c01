// The window's icon: the shipped picture is taken as it stands; one that cannot be read costs a
// warning, never the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

TEST(WindowIcon, ShippedIconIsReadAndAMissingOneOnlyWarns) {
    render_test::UseOffscreenVideo();
    struct Case {
        std::filesystem::path icon;
        bool warns;
    } cases[] = {
        {std::filesystem::path(BD_SOURCE_DIR) / "assets" / "balloon-door.png", false},
        {std::filesystem::temp_directory_path() / "bd-no-such-icon.png", true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        WindowOptions o;
        o.hidden = true;
        o.icon = c.icon;
        std::string error;
        auto w = Window::Open(o, &error);
        ASSERT_TRUE(w) << error;
        EXPECT_EQ(log.Contains(LogLevel::Warning, "no icon at " + c.icon.string()), c.warns) << c.icon;
    }
}

}  // namespace
