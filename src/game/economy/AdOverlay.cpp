/*
 * Draws one ad at a time over the whole screen and sends its presses back to the mediation. The
 * first Open builds the objects and later ones reuse them; Tick then rewrites the countdown, and
 * Close hides the canvas without destroying it. The overlay decides nothing about the ad itself:
 * the time left and the earned reward come in through Tick, and a press on the card or the close
 * button goes to the mediation.
 */
#include "game/economy/AdOverlay.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

using namespace platform;

namespace {

// Anchors are fractions of the parent: equal minimum and maximum pin a box of the given size to
// one point, while {0, 0} to {1, 1} with size {0, 0} fills the parent, as the backdrop does.
SceneObject* Element(World& world, Transform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                     Vector2 pivot, Vector2 position, Vector2 size) {
    SceneObject* o = world.CreateObject(name, &parent);
    RectTransform::Ensure(*o).Set(anchorMin, anchorMax, pivot, position, size);
    return o;
}

UiText* Label(World& world, Transform& parent, const char* name, Vector2 position, Vector2 size,
              float fontSize, Color color) {
    SceneObject* o = Element(world, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* t = o->AddComponent<UiText>();
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;  // presses go to the button under it
    return t;
}

}  // namespace

AdOverlay::AdOverlay(World& world) : world_(world) { world.System<UiSystem>(); }

// The root is empty if no ad was ever opened, so there may be nothing to destroy.
AdOverlay::~AdOverlay() {
    if (SceneObject* root = root_.Get()) world_.Destroy(root);
}

void AdOverlay::Build() {
    World& w = world_;
    SceneObject* root = w.CreateObject("AdOverlay");
    // Kept through scene loads, so the references to the texts stay good and an open ad survives a
    // change of scene.
    w.DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    Transform& top = root->transform();

    // The backdrop takes every press that misses the ad's own widgets: the game stays untouched.
    SceneObject* backdrop = Element(w, top, "AdBackdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop->AddComponent<UiImage>()->color = Color(0.04f, 0.04f, 0.07f, 0.96f);

    SceneObject* area =
        Element(w, top, kClickArea, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {860, 1200});
    auto* card = area->AddComponent<UiImage>();
    card->shape = ImageShape::RoundedRectangle;
    card->cornerRadius = 40;
    card->color = Color::Hex(0x2F6FD8);
    // The handlers capture the world and look the mediation up at the moment of the press, so they
    // hold no pointer to the overlay or to the service.
    World* wp = &w;
    area->AddComponent<Button>()->onClick.Subscribe(this, 0,
                                                    [wp] { wp->System<AdMediation>().ClickShowingAd(); });
    title_ = Label(w, area->transform(), "AdTitle", {0, 260}, {800, 120}, 72, Color::White());
    network_ = Label(w, area->transform(), "AdNetwork", {0, 100}, {800, 80}, 48, Color::White());
    Label(w, area->transform(), "AdHint", {0, -300}, {800, 80}, 40, Color::White())->text =
        "Tap to learn more";

    SceneObject* count =
        Element(w, top, kCountdownText, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -70}, {700, 100});
    countdown_ = count->AddComponent<UiText>();
    countdown_->fontSize = 56;
    countdown_->color = Color::White();
    countdown_->raycastTarget = false;

    SceneObject* close = Element(w, top, kCloseButton, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {140, 140});
    auto* disc = close->AddComponent<UiImage>();
    disc->shape = ImageShape::Circle;
    disc->color = Color(1, 1, 1, 0.92f);
    // The press does not hide the overlay directly. The mediation gets the request, and the view
    // goes away when its Close is called.
    close->AddComponent<Button>()->onClick.Subscribe(this, 0,
                                                     [wp] { wp->System<AdMediation>().CloseShowingAd(); });
    Label(w, close->transform(), "AdCloseLabel", {0, 0}, {140, 140}, 72, Color::Black())->text = "X";

    // Built hidden: Open fills in the texts before it shows the canvas.
    root->SetActive(false);
    root_ = root;
}

void AdOverlay::Open(const AdInfo& ad, float seconds) {
    if (!root_) Build();
    format_ = ad.format;
    title_->text = ad.format == AdFormat::Rewarded ? "Rewarded ad" : "Advertisement";
    network_->text = ad.networkName;
    root_->SetActive(true);
    // No countdown that starts at zero or above rounds to -1, so the Tick at the end of Open is
    // sure to write the text and not leave the last ad's.
    shownWhole_ = -1;
    // Presses need a dispatcher; a scene without one gets one for as long as the ad is up.
    if (!EventSystem::current()) {
        // A child of the overlay's root, so it stays with the ad. The reference is kept so that
        // Close removes this one and leaves a scene's own dispatcher alone.
        SceneObject* e = world_.CreateObject("AdEventSystem", &root_->transform());
        e->AddComponent<EventSystem>();
        ownEventSystem_ = e;
    }
    Tick(seconds, false);
}

void AdOverlay::Tick(float secondsLeft, bool rewardEarned) {
    // Before the first Open there is no text to write.
    if (!countdown_) return;
    // Rounds up, so 4.2 s shows 5. The small offset absorbs float error: 5.00003 would otherwise
    // round up to 6, but shows 5.
    const int whole = static_cast<int>(std::ceil(secondsLeft - 1e-4f));
    // Written only when the shown number changes: no new string every frame.
    if (whole == shownWhole_ && rewardEarned == shownEarned_) return;
    shownWhole_ = whole;
    shownEarned_ = rewardEarned;
    if (format_ == AdFormat::Rewarded)
        countdown_->text = rewardEarned ? "Reward earned" : "Reward in " + std::to_string(whole) + " s";
    else
        countdown_->text = whole > 0 ? "Ad ends in " + std::to_string(whole) + " s" : "Ad over";
}

void AdOverlay::Close() {
    // Deferred: the close button's press is being dispatched by it right now.
    if (SceneObject* e = ownEventSystem_.Get()) world_.Destroy(e);
    // Forgotten at once, so a second Close does not ask for the same object to be destroyed again.
    ownEventSystem_.Reset();
    if (SceneObject* root = root_.Get()) root->SetActive(false);
}

bool AdOverlay::isOpen() const {
    SceneObject* root = root_.Get();
    return root && root->activeSelf();
}

// Empty before the first Open. After Close it still gives the last text, since the objects are
// only hidden.
std::string AdOverlay::countdownText() const { return countdown_ ? countdown_->text : std::string(); }

}  // namespace Game::Scripts
