// Raises of one event type nested inside each other, deeper than any raise before them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace {

struct NestedEventTag {};  // a payload type of its own, so no earlier raise has grown its buffers

TEST(Event, ANestedRaiseOfTheSameTypeKeepsTheOuterSnapshotIntact) {
    // Each handler raises the next event first, then the outer raise must still reach its second
    // subscriber: the inner raises grow the per-depth buffers while the outer one is iterating.
    constexpr int kDepth = 6;
    std::vector<platform::Event<NestedEventTag>> events(kDepth);
    std::vector<std::string> calls;
    for (int d = 0; d < kDepth; ++d) {
        events[d].Subscribe(&events[d], 0, [&, d](NestedEventTag t) {
            if (d + 1 < kDepth) events[d + 1].Raise(t);
            calls.push_back("first " + std::to_string(d));
        });
        events[d].Subscribe(&events[d], 1,
                            [&, d](NestedEventTag) { calls.push_back("second " + std::to_string(d)); });
    }
    events[0].Raise({});
    std::vector<std::string> expected;
    for (int d = kDepth - 1; d >= 0; --d) {
        expected.push_back("first " + std::to_string(d));
        expected.push_back("second " + std::to_string(d));
    }
    EXPECT_EQ(calls, expected);
}

}  // namespace
