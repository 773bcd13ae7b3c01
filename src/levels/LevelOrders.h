// A level order by template names: the fixed order and the random pool, as a remote source would
// supply it.
#pragma once

#include <string>
#include <vector>

namespace Game::Scripts::Levels {

struct LevelOrders {
    std::vector<std::string> defaults;
    std::vector<std::string> randoms;

    // "defaults: [", the names one per line with commas between, "]", "---------", "randoms: [",
    // the names, "]".
    std::string ToString() const;

    template <class V>
    void Fields(V& v) {
        v("defaults", defaults);
        v("randoms", randoms);
    }
};

}  // namespace Game::Scripts::Levels
