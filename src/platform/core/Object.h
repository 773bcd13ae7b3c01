// Base of every engine object that others may hold a Ref to (scene objects and behaviours).
// Each one owns a slot in a generation-checked table, so a stale handle reads as none.
#pragma once

#include <cstdint>

namespace platform {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t RefIndex() const { return index_; }
    uint32_t RefGeneration() const { return generation_; }

    // The live object in a slot, or nullptr when the generation no longer matches.
    static Object* Lookup(uint32_t index, uint32_t generation);
    static uint32_t LiveCount();

private:
    uint32_t index_;
    uint32_t generation_;
};

}  // namespace platform
