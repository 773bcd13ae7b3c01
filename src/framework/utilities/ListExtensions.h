// List picks and folds: allowed elements, max/min by key, random elements and in-place shuffles. All
// randomness comes from platform::Random, so a seed replays the picks.
#pragma once

#include <algorithm>
#include <concepts>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace VorletGame::Utilities::Extensions {

class ListExtensions {
public:
    // A new list of the elements not in excludedElements, in order. Throws std::out_of_range for an
    // empty list.
    template <class List, class Excluded>
    static auto CollectAllowedElements(const List& list, const Excluded& excludedElements) {
        using T = std::ranges::range_value_t<List>;
        if (std::ranges::empty(list)) throw std::out_of_range("Cannot collect from an empty list");
        std::vector<T> allowed;
        for (const auto& e : list)
            if (std::ranges::find(excludedElements, e) == std::ranges::end(excludedElements))
                allowed.push_back(e);
        return allowed;
    }

    // The element with the greatest key; the earliest of equal keys. Throws std::out_of_range when the
    // sequence is empty.
    template <std::ranges::forward_range R, class F>
    static decltype(auto) MaxElement(R&& sequence, F evaluate) {
        return Best(sequence, evaluate, [](const auto& next, const auto& best) { return next > best; });
    }
    // The element with the smallest key; the earliest of equal keys.
    template <std::ranges::forward_range R, class F>
    static decltype(auto) MinElement(R&& sequence, F evaluate) {
        return Best(sequence, evaluate, [](const auto& next, const auto& best) { return next < best; });
    }

    // A uniformly chosen element. Throws std::out_of_range for an empty list.
    template <class List>
    static decltype(auto) RandomElement(List& list) {
        if (std::ranges::empty(list)) throw std::out_of_range(kEmptyRandom);
        return *(std::ranges::begin(list) + RandomIndex(list));
    }
    // A uniformly chosen element that is not excluded; throws for an empty list or when all are excluded.
    template <class List, class Excluded>
    requires std::ranges::range<Excluded> &&
        (!std::convertible_to<const Excluded&, std::ranges::range_value_t<List>>)static auto RandomElement(
            const List& list, const Excluded& excludedElements) {
        if (std::ranges::empty(list)) throw std::out_of_range(kEmptyRandom);
        auto allowed = CollectAllowedElements(list, excludedElements);
        return std::ranges::range_value_t<List>(RandomElement(allowed));
    }
    template <class List, class... E>
    requires(sizeof...(E) > 0 && (std::convertible_to<const E&, std::ranges::range_value_t<List>> &&
                                  ...)) static auto RandomElement(const List& list,
                                                                  const E&... excludedElements) {
        using T = std::ranges::range_value_t<List>;
        return RandomElement(list, std::vector<T>{T(excludedElements)...});
    }

    // Removes a uniformly chosen element and returns it. Throws std::out_of_range for an empty list.
    template <class List>
    static auto RemoveRandomElement(List& list) {
        if (std::ranges::empty(list))
            throw std::out_of_range("Cannot remove a random element from an empty list");
        auto at = list.begin() + RandomIndex(list);
        auto element = std::move(*at);
        list.erase(at);
        return element;
    }

    // In place: each position from the first to the one before last swaps with a uniformly chosen
    // position at or after it. A list of fewer than two elements draws nothing.
    template <class List>
    static void Shuffle(List& list) {
        const int count = static_cast<int>(std::ranges::size(list));
        auto first = std::ranges::begin(list);
        for (int i = 0; i < count - 1; ++i) {
            int j = platform::Random::Range(i, count);
            using std::swap;
            swap(*(first + i), *(first + j));
        }
    }

private:
    static constexpr const char* kEmptyRandom = "Cannot get a random element from an empty list";

    template <class List>
    static int RandomIndex(const List& list) {
        return platform::Random::Range(0, static_cast<int>(std::ranges::size(list)));
    }

    // A pairwise fold that keeps the current best unless the next key wins strictly; each key is
    // evaluated once.
    template <class R, class F, class Wins>
    static decltype(auto) Best(R& sequence, F& evaluate, Wins wins) {
        auto it = std::ranges::begin(sequence);
        const auto end = std::ranges::end(sequence);
        if (it == end) throw std::out_of_range("Sequence contains no elements");
        auto best = it;
        auto bestKey = evaluate(*it);
        for (++it; it != end; ++it) {
            auto key = evaluate(*it);
            if (wins(key, bestKey)) {
                best = it;
                bestKey = std::move(key);
            }
        }
        return *best;
    }
};

}  // namespace VorletGame::Utilities::Extensions
