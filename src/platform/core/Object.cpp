/*
 * Gives each Object a slot in one process-wide table and finds it again by index and generation.
 * Construction takes the most recently freed slot, or appends one when none is free; destruction
 * empties the slot and raises its generation. Nothing here locks, so calls from different threads
 * must not overlap.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <vector>

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: index 0 means none
    std::vector<uint32_t> freeList;
    uint32_t live = 0;
};

Table& T() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() {
    Table& t = T();
    if (!t.freeList.empty()) {
        index_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index_].object = this;
    generation_ = t.slots[index_].generation;
    ++t.live;
}

Object::~Object() {
    Table& t = T();
    Slot& s = t.slots[index_];
    assert(s.object == this);
    s.object = nullptr;
    // An object in slot 3 with generation 1 leaves 2 behind, so Lookup(3, 1) gives nullptr even
    // after the slot is reused.
    ++s.generation;
    t.freeList.push_back(index_);
    --t.live;
}

Object* Object::Lookup(uint32_t index, uint32_t generation) {
    Table& t = T();
    if (index == 0 || index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

uint32_t Object::LiveCount() { return T().live; }

}  // namespace platform
