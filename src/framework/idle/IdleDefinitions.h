// One loaded set of idle definitions: the four files currencies.json, storages.json,
// producers.json and upgrades.json of a folder (assets/idle/ by default). Every problem is a
// line "<file>: <field>: <reason>" (an unknown reference, a duplicate id, an enumeration out of
// range, a wrong type); with any problem nothing is returned, so no scene starts on half a set.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/idle/IdleItem.h"

namespace VorletGame::IdleSystem {

class IdleDefinitions {
public:
    std::vector<std::unique_ptr<Currency>> currencies;
    std::vector<std::unique_ptr<Storage>> storages;
    std::vector<std::unique_ptr<Producer>> producers;
    std::vector<std::unique_ptr<Upgrade>> upgrades;
    // A cost growth factor, kept as data; producer costs do not grow with it.
    float producerCostIncrease = 1;

    Currency* FindCurrency(std::string_view id) const;
    Storage* FindStorage(std::string_view id) const;
    Producer* FindProducer(std::string_view id) const;
    Upgrade* FindUpgrade(std::string_view id) const;

    static constexpr const char* kFiles[] = {"currencies.json", "storages.json", "producers.json",
                                             "upgrades.json"};
    // <assets>/idle
    static std::filesystem::path DefaultFolder();
    // Null when any file is missing or wrong; then *error holds every problem, one per line.
    static std::shared_ptr<IdleDefinitions> LoadFolder(const std::filesystem::path& folder,
                                                       std::string* error);
};

}  // namespace VorletGame::IdleSystem
