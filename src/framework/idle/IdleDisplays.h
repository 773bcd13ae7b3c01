// The small world-space displays of the idle toolkit: a pop-up alert, a construction display
// (remaining price and the cost currency's icon) and a building's progress display (a filling
// bar, the product's icon, and an alert while the building is full).
#pragma once

#include <string>

#include "framework/idle/IdleItem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {
class MeshRenderer;
class TextMesh3D;
}  // namespace platform

namespace VorletGame::IdleSystem {

class AlertUI : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> content;
    platform::Ref<platform::TextMesh3D> alertText;
    platform::Vector3 offset{0, 0.4f, 0};
    float showDuration = 0.75f;
    float hideDuration = 0.75f;
    // What the alert says when shown without a text of its own (template data).
    std::string message;

    void SetText(const std::string& text);
    void Show();
    void Show(const std::string& text);
    void Hide();
    bool shown() const;
    int showCount() const { return shows_; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    platform::Vector3 _orjPosition, _orjScale{1, 1, 1}, _localStart;
    int shows_ = 0;
};

class ConstructionUI : public platform::Behaviour {
public:
    platform::Ref<platform::MeshRenderer> spriteRenderer;
    platform::Ref<platform::TextMesh3D> infoText;

    void SetSprite(const IdleItem* icon);
    void SetText(const std::string& text);  // letter by letter over 0.15 s
    const std::string& targetText() const { return target_; }

private:
    std::string target_;
};

class ProcessUI : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> content;
    // A bar scaled along x from its left end: the fill amount.
    platform::Ref<platform::SceneObject> progressImage;
    float progressWidth = 1;
    platform::Color progressColor{0.3f, 0.85f, 0.4f, 1};
    platform::Ref<platform::MeshRenderer> centerImage;
    platform::Ref<AlertUI> alertUI;

    void Init(const IdleItem* icon);
    void OnBuildingProgressStarted(const platform::Template* item);
    void OnBuildingProgressFinished(int itemCount, bool isFull);
    void OnBuildingProgressChanged(float progress);
    float fillAmount() const { return fill_; }

protected:
    void OnCreate() override;

private:
    void SetFill(float fill);
    platform::Vector3 _orjScale{1, 1, 1};
    float fill_ = 0;
};

}  // namespace VorletGame::IdleSystem
