// The player's sound and haptics switches, kept in the preference store and flushed at once on
// every change so that they survive an abrupt end.
#pragma once

#include <string>

#include "framework/managers/Singleton.h"

namespace VorletGame::Managers {

class PersistManager : public Utilities::Singleton<PersistManager> {
public:
    static inline const std::string SoundsEnabledKey = "SoundsEnabled";
    static inline const std::string HapticsEnabledKey = "HapticsEnabled";

    bool SoundsEnabled() const { return _soundsEnabled; }
    void SetSoundsEnabled(bool value);
    bool HapticsEnabled() const { return _hapticsEnabled; }
    void SetHapticsEnabled(bool value);

protected:
    void OnFirstFrame() override;

private:
    bool _soundsEnabled = true;
    bool _hapticsEnabled = true;
};

}  // namespace VorletGame::Managers
