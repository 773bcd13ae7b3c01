/*
 * Starts the scene load at the first frame and moves the bar to each reported progress over 0.1 s.
 */
#include "ui/Splash.h"

#include "framework/managers/LoadAsyncManager.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts::UI {

void Splash::OnFirstFrame() {
    // The callback holds a Ref instead of this, since a report may arrive after the splash is
    // gone.
    platform::Ref<Splash> self(this);
    VorletGame::Managers::LoadAsyncManager::Instance()->LoadSceneAsync(
        sceneToLoad, [self](float progress, bool, platform::Scene*) {
            if (Splash* s = self.Get()) s->OnProgress(progress);
        });
}

void Splash::OnProgress(float progress) {
    platform::UiImage* image = progressImage.Get();
    if (!image) return;
    platform::Ref<platform::UiImage> bar(image);
    fill_.Kill();  // one fill at a time, each from where the last one got to
    // A report of 0.6 while the bar stands at 0.2 starts a fill from 0.2 to 0.6.
    fill_ = platform::Tweens::Fill([bar] { return bar ? bar->fillAmount : 0.f; },
                                   [bar](float v) {
                                       if (bar) bar->SetFillAmount(v);
                                   },
                                   progress, 0.1f)
                .SetTarget(this);
}

}  // namespace Game::Scripts::UI
