// The empty payload of channels that carry nothing, so that payload-free channels share the generic code.
#pragma once

namespace VorletGame::Events {

struct Void {
    bool operator==(const Void&) const = default;
};

}  // namespace VorletGame::Events
