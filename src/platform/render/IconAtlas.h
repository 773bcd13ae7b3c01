// The UI's procedural icons ("coin", "hand", "lock", ...), made of distance-field shapes and
// drawn once each, on first use, into a two-channel atlas: the shape, and its darker details.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"

namespace platform {

class IconAtlas {
public:
    static constexpr int kCell = 80;     // atlas pixels per icon, padding included
    static constexpr int kInner = 60;    // the icon's square inside its cell
    static constexpr float kRange = 10;  // distances kept, atlas pixels either side of an edge
    static constexpr int kColumns = 8, kRows = 4;
    static constexpr int kWidth = kCell * kColumns, kHeight = kCell * kRows;

    static IconAtlas& Get();
    // The icon's number, -1 when there is none by that name.
    static int Find(std::string_view name);
    static std::vector<std::string_view> Names();
    // Signed distance (negative inside) at q in the icon's -1..1 square (y up); details too.
    static float Distance(int id, Vector2 q, float* detail = nullptr);

    struct Cell {
        float u0, v0, u1, v1;
    };
    // Bakes the icon now if needed.
    Cell CellOf(int id);
    const uint8_t* pixels() const { return pixels_.data(); }  // RG, rows top to bottom
    uint32_t version() const { return version_; }

private:
    IconAtlas();
    std::vector<uint8_t> pixels_;
    std::vector<bool> baked_;
    uint32_t version_ = 1;
};

}  // namespace platform
