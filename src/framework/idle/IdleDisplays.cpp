/*
 * Drives the idle world's small displays with short tweens. Building events reach ProcessUI, which
 * turns progress into a bar's scale and position and shows its alert when a building reports
 * itself full. The alert pops up and shrinks away by tweening one content object, whose active
 * flag doubles as the shown state. Resting scales are recorded at creation, before any animation
 * changes them.
 */
#include "framework/idle/IdleDisplays.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh3D.h"
#include "platform/tween/Tweens.h"

namespace VorletGame::IdleSystem {

using platform::Tweens;

void AlertUI::OnCreate() {
    // The resting place and size must be read before the first Show, which sets the scale to zero.
    if (auto* c = content.Get()) {
        _orjPosition = c->transform().position();
        _orjScale = c->transform().localScale();
        _localStart = c->transform().localPosition();
        c->SetActive(false);
    }
}

void AlertUI::OnFirstFrame() { SetText(message); }

void AlertUI::SetText(const std::string& text) {
    if (auto* t = alertText.Get()) t->SetText(text);
}

bool AlertUI::shown() const {
    auto* c = content.Get();
    return c && c->activeSelf();
}

void AlertUI::Show() {
    auto* c = content.Get();
    // A full building asks for this every frame; the active check keeps the pop-up from restarting
    // each time.
    if (!c || c->activeSelf()) return;
    ++shows_;
    c->SetActive(true);
    // Tweens still running are stopped before the reset, or they would go on moving the object
    // away from its starting values.
    Tweens::Kill(c->transform());
    c->transform().SetLocalPosition(_localStart);
    c->transform().SetLocalScale({0, 0, 0});
    Tweens::LocalMove(c->transform(), _localStart + offset, showDuration).SetEase(platform::Ease::OutBack);
    Tweens::Scale(c->transform(), _orjScale, showDuration);
}

void AlertUI::Show(const std::string& text) {
    SetText(text);
    Show();
}

void AlertUI::Hide() {
    auto* c = content.Get();
    if (!c || !c->activeSelf()) return;
    Tweens::Kill(c->transform());
    Tweens::LocalMove(c->transform(), _localStart, hideDuration).SetEase(platform::Ease::OutBack);
    platform::Ref<platform::SceneObject> ref = c;
    // Content stays active until the shrink ends, so shown() is still true while hiding. The
    // reference covers content that is gone by then.
    Tweens::Scale(c->transform(), platform::Vector3{0, 0, 0}, hideDuration).OnComplete([ref] {
        if (auto* o = ref.Get()) o->SetActive(false);
    });
}

void ConstructionUI::SetSprite(const IdleItem* icon) {
    if (!icon) return;
    if (auto* r = spriteRenderer.Get()) {
        r->SetColor(icon->color);
        r->SetVisible(true);
    }
}

void ConstructionUI::SetText(const std::string& text) {
    // Holds the whole text at once, while the mesh is still catching up.
    target_ = text;
    platform::Ref<platform::TextMesh3D> ref = infoText;
    if (!ref) return;
    Tweens::Text(
        [ref](const std::string& s) {
            if (auto* t = ref.Get()) t->SetText(s);
        },
        text, 0.15f);
}

void ProcessUI::OnCreate() {
    if (auto* c = content.Get()) _orjScale = c->transform().localScale();
    if (auto* p = progressImage.Get())
        if (auto* r = p->GetComponent<platform::MeshRenderer>()) r->SetColor(progressColor);
    SetFill(0);
}

void ProcessUI::SetFill(float fill) {
    fill_ = std::clamp(fill, 0.f, 1.f);
    if (auto* p = progressImage.Get()) {
        auto s = p->transform().localScale();
        // The small minimum keeps the scale above zero when the bar is empty.
        p->transform().SetLocalScale({std::max(fill_ * progressWidth, 1e-4f), s.y, s.z});
        auto pos = p->transform().localPosition();
        // Scaling works around the centre, so the bar is shifted to hold its left end still: width
        // 1 at fill 0.25 puts the centre at -0.375 and the left end at -0.5.
        p->transform().SetLocalPosition({-progressWidth * 0.5f + fill_ * progressWidth * 0.5f, pos.y, pos.z});
    }
}

void ProcessUI::Init(const IdleItem* icon) {
    if (icon)
        if (auto* r = centerImage.Get()) r->SetColor(icon->color);
    if (auto* c = content.Get()) {
        c->SetActive(true);
        c->transform().SetLocalScale({0, 0, 0});
        Tweens::Scale(c->transform(), _orjScale, 0.25f).SetEase(platform::Ease::OutBack);
    }
}

void ProcessUI::OnBuildingProgressStarted(const platform::Template*) {
    if (auto* a = alertUI.Get()) a->Hide();
    SetFill(0);
}

void ProcessUI::OnBuildingProgressFinished(int, bool isFull) {
    SetFill(0);
    if (isFull)
        if (auto* a = alertUI.Get()) a->Show();
}

void ProcessUI::OnBuildingProgressChanged(float progress) { SetFill(progress); }

}  // namespace VorletGame::IdleSystem
