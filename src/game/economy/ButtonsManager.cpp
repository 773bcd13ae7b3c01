// The add-worker offer: seeded price, money or advertisement form, cap, purchase and repricing.
#include "game/economy/ButtonsManager.h"

#include <cmath>
#include <locale>

#include "framework/managers/FeedbackManager.h"
#include "framework/utilities/TextConversion.h"
#include "game/balloons/PlatformManager.h"
#include "game/balloons/WorkerManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/RewardedAd.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"

namespace Game::Scripts {

using platform::PlayerPrefs;
using VorletGame::Utilities::Extensions::TextConversion;

namespace {

UI::GamePanel* Panel() {
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    return menu ? menu->GamePanel() : nullptr;
}

std::string PriceText(float price) {
    return "$" + TextConversion::Format(price, "F0", std::locale::classic());
}

void SetShown(const platform::Ref<platform::UiText>& text, bool shown) {
    if (platform::UiText* t = text.Get()) t->sceneObject().SetActive(shown);
}

}  // namespace

std::vector<PlatformPositioner>* ButtonsManager::platformPositioners() const {
    PlatformManager* grid = PlatformManager::Existing();
    return grid ? &grid->gridTransforms : nullptr;
}

int ButtonsManager::Balance() const {
    UI::GamePanel* panel = Panel();
    return panel ? panel->moneyIndex : 0;
}

void ButtonsManager::OnFirstFrame() {
    if (PlayerPrefs::GetFloat(kAddWorkerPriceKey, 0.f) == 0.f)
        PlayerPrefs::SetFloat(kAddWorkerPriceKey, static_cast<float>(addWorkerUpgradeStartCount));
    OnControl(static_cast<float>(Balance()));
    workerTriggerCount = PlayerPrefs::GetInt(kWorkerCountKey, 0);
}

void ButtonsManager::OnControl(float) {
    GroundCheck();
    if (platform::UiText* t = addWorkerText.Get())
        t->text = GroundIsAvailable() ? PriceText(PlayerPrefs::GetFloat(kAddWorkerPriceKey, 0.f)) : "MAX";
}

void ButtonsManager::GroundCheck() {
    platform::Button* button = addWorkerButton.Get();
    auto look = [&](platform::Color c) {
        if (platform::Graphic* g = button ? button->graphic() : nullptr) g->color = c;
    };
    if (PlayerPrefs::GetFloat(kAddWorkerPriceKey, 0.f) <= static_cast<float>(Balance())) {
        SetShown(addWorkerFreeText, false);
        SetShown(addWorkerText, true);
        if (button) button->SetInteractable(true);
        look(addWorkerDefaultSprite);
        addButtonIsAdd = false;
    } else {
        SetShown(addWorkerFreeText, true);
        SetShown(addWorkerText, false);
        addButtonIsAdd = true;
        look(addWorkerADDsprite);
    }
    const bool available = GroundIsAvailable();
    if (button) button->SetInteractable(available);
    if (!available) {
        SetShown(addWorkerFreeText, false);
        SetShown(addWorkerText, true);
        if (platform::UiText* t = addWorkerText.Get()) t->text = "MAX";
    }
}

bool ButtonsManager::GroundIsAvailable() const {
    int occupied = 0;
    if (auto* grid = platformPositioners())
        for (const PlatformPositioner& p : *grid)
            if (p.isMergePlatform && p.isFull) ++occupied;
    return occupied < 3;
}

void ButtonsManager::PlaceWorker() {
    auto* grid = platformPositioners();
    if (!grid) return;
    for (PlatformPositioner& p : *grid) {
        if (!p.isMergePlatform || p.isFull) continue;
        if (platform::SceneObject* tr = p.platformTr.Get())
            if (WorkerManager* workers = WorkerManager::Existing()) workers->CreateWorker(*tr, 0);
        return;
    }
}

float ButtonsManager::CalculatePrice(int baseValue, int index, int increment, float expoRatio) {
    const int triangle = index * (index + 1) / 2;  // exact: index * (index + 1) is even
    return std::floor(expoRatio * static_cast<float>(triangle) +
                      static_cast<float>(baseValue + index * increment));
}

void ButtonsManager::DoFixer(platform::Transform& tr) { tr.SetRotation(platform::Quaternion::Identity()); }

void ButtonsManager::AddWorker() {
    if (TutorialManager* tutorial = TutorialManager::Running()) {
        if (!tutorial->isAddWork) return;
        tutorial->AddWorkerHandClose();
        tutorial->isAddWork = false;
    }
    if (platform::Button* button = addWorkerButton.Get()) {
        platform::Transform* tr = &button->transform();
        platform::Tweens::ShakeRotation(*tr, 0.2f, 15.f, 10, 90.f, true).OnComplete([tr] { DoFixer(*tr); });
    }
    if (auto* feedback = VorletGame::Managers::FeedbackManager::Existing())
        feedback->GenerateHaptic(VorletGame::Managers::HapticType::LightImpact);
    if (addButtonIsAdd) {
        platform::Ref<ButtonsManager> self(this);
        RewardedAd::Show([self] {
            if (ButtonsManager* shop = self.Get()) {
                shop->PlaceWorker();
                shop->GroundCheck();
            }
        });
    } else {
        ++workerTriggerCount;
        PlayerPrefs::SetInt(kWorkerCountKey, workerTriggerCount);
        const float price = PlayerPrefs::GetFloat(kAddWorkerPriceKey, 0.f);
        if (UI::GamePanel* panel = Panel()) panel->OnMoneyChanged(-static_cast<int>(price), false, false);
        const float next = CalculatePrice(addWorkerUpgradeStartCount, workerTriggerCount, addWorkerIndexCount,
                                          addWorkerCrossCount);
        platform::Log::Info("price" + TextConversion::Of(next));
        PlayerPrefs::SetFloat(kAddWorkerPriceKey, next);
        if (platform::UiText* t = addWorkerText.Get()) t->text = PriceText(next);
        PlaceWorker();
    }
    GroundCheck();
}

}  // namespace Game::Scripts
