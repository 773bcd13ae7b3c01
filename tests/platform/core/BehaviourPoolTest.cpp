// Pooled behaviour memory: blocks of every size class stay distinct while live and are reused
// after destruction, with each behaviour's fields intact.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "platform/core/World.h"

using namespace platform;

namespace {

template <size_t N>
struct Payload : Behaviour {
    std::array<uint8_t, N> bytes{};
    void Fill(uint8_t v) { bytes.fill(v); }
    bool Holds(uint8_t v) const {
        for (uint8_t b : bytes)
            if (b != v) return false;
        return true;
    }
};

TEST(BehaviourPool, MixedSizesNeverOverlapAndFreedBlocksComeBack) {
    World w;
    std::vector<std::pair<Behaviour*, uint8_t>> filled;
    auto make = [&]<size_t N>(SceneObject* o, uint8_t v) {
        auto* b = o->AddComponent<Payload<N>>();
        b->Fill(v);
        filled.push_back({b, v});
    };
    auto add = [&](int i) {
        SceneObject* o = w.CreateObject("o");
        const auto v = static_cast<uint8_t>(i);
        switch (i % 4) {
            case 0:
                make.template operator()<1>(o, v);
                break;
            case 1:
                make.template operator()<40>(o, v);
                break;
            case 2:
                make.template operator()<900>(o, v);
                break;
            default:
                make.template operator()<5000>(o, v);
                break;  // past the pooled sizes
        }
    };
    for (int i = 0; i < 400; ++i) add(i);
    // Destroy every other object, then make as many again: they reuse the freed blocks.
    std::vector<std::pair<Behaviour*, uint8_t>> kept;
    std::set<Behaviour*> freed;
    for (size_t i = 0; i < filled.size(); ++i) {
        if (i % 2) {
            freed.insert(filled[i].first);
            w.DestroyNow(&filled[i].first->sceneObject());
        } else {
            kept.push_back(filled[i]);
        }
    }
    filled = kept;
    const size_t before = filled.size();
    for (int i = 400; i < 600; ++i) add(i);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer build keeps the global heap
    int reused = 0;
    for (size_t i = before; i < filled.size(); ++i) reused += freed.count(filled[i].first) ? 1 : 0;
    EXPECT_GE(reused, 50);  // the 40-byte class hands its freed blocks back
#else
    (void)before;
#endif
    std::set<Behaviour*> distinct;
    for (auto& [b, v] : filled) distinct.insert(b);
    EXPECT_EQ(distinct.size(), filled.size());
    auto holds = [](Behaviour* b, uint8_t v) {
        if (auto* p = dynamic_cast<Payload<1>*>(b)) return p->Holds(v);
        if (auto* p = dynamic_cast<Payload<40>*>(b)) return p->Holds(v);
        if (auto* p = dynamic_cast<Payload<900>*>(b)) return p->Holds(v);
        return dynamic_cast<Payload<5000>*>(b)->Holds(v);
    };
    for (auto& [b, v] : filled) EXPECT_TRUE(holds(b, v));
    w.Step(2);
}

}  // namespace
