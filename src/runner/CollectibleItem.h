// What a kind of collectible is: its type (the only field code reads), whether it counts for or
// against the player, and its object template. A shared data asset.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Template.h"

namespace Game::Scripts::Play {

class CollectibleItem {
public:
    enum class Type : int32_t { None = 0, CollectibleType1 = 1 };
    enum class FactorType : int32_t { None = 0, Positive = 1, Negative = 2 };
    static constexpr Type kTypes[] = {Type::None, Type::CollectibleType1};

    Type type = Type::CollectibleType1;
    FactorType factorType = FactorType::Positive;
    platform::Template collectibleTemplate;

    // The type's own name: the preference-store key of its amount ("None", "CollectibleType1").
    static std::string TypeName(Type t) { return t == Type::None ? "None" : "CollectibleType1"; }
};

// One counter: a type and how many of it were collected.
struct CurrencyItem {
    CollectibleItem::Type type = CollectibleItem::Type::None;
    int32_t amount = 0;
    explicit CurrencyItem(CollectibleItem::Type t) : type(t) {}
};

// What redraws the count of the first collectible type (the in-game panel's collectible bar).
class ICollectibleBar {
public:
    virtual ~ICollectibleBar() = default;
    virtual void UpdateCollectibleBar() = 0;
};

}  // namespace Game::Scripts::Play
