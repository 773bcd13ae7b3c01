// Adding, replacing and removing a rigid body's freeze flags (position or rotation per axis).
#pragma once

#include <concepts>
#include <cstdint>

#include "platform/physics/Rigidbody.h"

namespace VorletGame::Utilities::Extensions {

// Edits a body's freeze flags as plain bit arithmetic. Each public method folds its flags into one
// word with Mask, merges that with the current bits or replaces them, and writes the result with a
// single SetConstraints call. The requires clauses turn away arguments of another type at compile
// time.
class RigidbodyExtensions {
public:
    template <class... C>
    requires(std::same_as<C, platform::RigidbodyConstraints>&&...) static void FreezeConstraints(
        platform::Rigidbody& rigidbody, C... rigidbodyConstraints) {
        // Flags already set survive: bits 2 held and 4 given make 6.
        rigidbody.SetConstraints(Flags(Bits(rigidbody.constraints()) | Mask(rigidbodyConstraints...)));
    }
    // Exactly the given flags; none given frees the body.
    template <class... C>
    requires(std::same_as<C, platform::RigidbodyConstraints>&&...) static void FreezeConstraintsOnly(
        platform::Rigidbody& rigidbody, C... rigidbodyConstraints) {
        rigidbody.SetConstraints(Flags(Mask(rigidbodyConstraints...)));
    }
    template <class... C>
    requires(std::same_as<C, platform::RigidbodyConstraints>&&...) static void UnfreezeConstraints(
        platform::Rigidbody& rigidbody, C... rigidbodyConstraints) {
        // Clearing a flag that is not set changes nothing, and with no flags given the inverted
        // mask keeps every bit.
        rigidbody.SetConstraints(Flags(Bits(rigidbody.constraints()) & ~Mask(rigidbodyConstraints...)));
    }

private:
    static constexpr uint32_t Bits(platform::RigidbodyConstraints c) { return static_cast<uint32_t>(c); }
    static constexpr platform::RigidbodyConstraints Flags(uint32_t bits) {
        return static_cast<platform::RigidbodyConstraints>(bits);
    }
    template <class... C>
    static constexpr uint32_t Mask(C... flags) {
        // The leading 0u gives an empty pack a value; repeated flags fold to the same bits.
        return (0u | ... | Bits(flags));
    }
};

}  // namespace VorletGame::Utilities::Extensions
