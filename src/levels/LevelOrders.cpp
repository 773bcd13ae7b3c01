/*
 * Renders a level order as readable text, the fixed names before the random ones.
 */
#include "levels/LevelOrders.h"

namespace Game::Scripts::Levels {
namespace {

// The separator precedes each name but the first, so an empty list gives an empty string.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ",\n";
        out += names[i];
    }
    return out;
}

}  // namespace

std::string LevelOrders::ToString() const {
    return "defaults: [\n" + Join(defaults) + "\n]\n---------\nrandoms: [\n" + Join(randoms) + "\n]";
}

}  // namespace Game::Scripts::Levels
