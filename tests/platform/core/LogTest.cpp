// Log listeners: every listener gets every line, also a line a listener writes while handling
// one, and a listener may remove itself while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

using namespace platform;

namespace {

TEST(Log, ALineWrittenByAListenerReachesEveryListenerAndTheOuterLineStaysWhole) {
    LogCapture capture;
    std::vector<std::string> seen;
    int self = 0;
    self = Log::AddListener([&](const LogLine& l) {
        seen.push_back(l.text);
        if (l.text == "outer line, long enough to live on the heap") {
            Log::Warning("inner");
            seen.push_back("after inner: " + l.text);
        }
        if (l.text == "last") Log::RemoveListener(self);
    });
    Log::Info("outer line, long enough to live on the heap");
    Log::Info("last");
    Log::Info("not seen by the removed listener");
    EXPECT_EQ(seen,
              (std::vector<std::string>{"outer line, long enough to live on the heap", "inner",
                                        "after inner: outer line, long enough to live on the heap", "last"}));
    // The capture was added first: it got the outer line before the inner one.
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[0].text, "outer line, long enough to live on the heap");
    EXPECT_EQ(capture.Lines()[1].text, "inner");
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[3].text, "not seen by the removed listener");
}

}  // namespace
