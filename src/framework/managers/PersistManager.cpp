/*
 * Reads both switches on the first frame, where an unset key counts as on. Getters then answer
 * from memory, and each setter updates that copy before storing 1 or 0 and saving.
 */
#include "framework/managers/PersistManager.h"

#include "platform/storage/StorageSystem.h"

namespace VorletGame::Managers {

using platform::PlayerPrefs;

void PersistManager::OnFirstFrame() {
    _soundsEnabled = PlayerPrefs::GetInt(SoundsEnabledKey, 1) != 0;
    _hapticsEnabled = PlayerPrefs::GetInt(HapticsEnabledKey, 1) != 0;
}

void PersistManager::SetSoundsEnabled(bool value) {
    _soundsEnabled = value;
    PlayerPrefs::SetInt(SoundsEnabledKey, value ? 1 : 0);
    PlayerPrefs::Save();
}

void PersistManager::SetHapticsEnabled(bool value) {
    _hapticsEnabled = value;
    PlayerPrefs::SetInt(HapticsEnabledKey, value ? 1 : 0);
    PlayerPrefs::Save();
}

}  // namespace VorletGame::Managers
