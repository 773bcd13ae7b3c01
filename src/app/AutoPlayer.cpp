#include "app/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "game/balloons/PlatformManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/balloons/WorkerPicker.h"
#include "game/balloons/WorkerPlatformController.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace app {

using platform::InputEvent;
using platform::Vector2;
using platform::Vector3;

namespace {

bool Has(const std::string& lower, std::string_view part) { return lower.find(part) != std::string::npos; }

bool HasAny(const std::string& lower, std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts)
        if (Has(lower, p)) return true;
    return false;
}

// The words of a widget name: "addWorkerADD" -> add, Worker, ADD; "ADButton" -> AD, Button.
std::vector<std::string> Words(const std::string& name) {
    std::vector<std::string> words;
    std::string cur;
    auto up = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            if (!cur.empty()) words.push_back(std::move(cur)), cur.clear();
            continue;
        }
        bool boundary = !cur.empty() && up(c) &&
                        (!up(cur.back()) ||
                         (i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]))));
        if (boundary) words.push_back(std::move(cur)), cur.clear();
        cur += c;
    }
    if (!cur.empty()) words.push_back(std::move(cur));
    return words;
}

// An offer paid for with an advertisement: a word "ad" or "ads", or the shop's upper-case "ADD"
// suffix ("addWorkerADD"); never the "add" of "AddWorkerButton".
bool NamesAnAd(const std::string& name) {
    std::vector<std::string> words = Words(name);
    for (size_t i = 0; i < words.size(); ++i) {
        std::string lower = words[i];
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "ad" || lower == "ads") return true;
        if (i > 0 && words[i] == "ADD") return true;
    }
    return false;
}

}  // namespace

AutoPlayer::AutoPlayer(platform::World& world) : world_(world) {
    candidates_.reserve(64);
    buttons_.reserve(64);
    roles_.reserve(64);
}

AutoPlayer::Role AutoPlayer::RoleOf(const std::string& name) {
    for (const auto& [known, role] : roles_)
        if (known == name) return role;
    roles_.emplace_back(name, Classify(name));
    return roles_.back().second;
}

AutoPlayer::Role AutoPlayer::Classify(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A player who plays does not reset the game, dig into the developer tools or mute it.
    if (HasAny(lower, {"setting", "dev", "editor", "reset", "login", "keypad", "sound", "haptic", "vibrat",
                       "quit", "debug", "privacy", "restore", "loadlevel", "key"}))
        return Role::Skip;
    if (HasAny(lower, {"close", "skip", "nothanks", "no thanks", "later", "cancel", "dismiss"}))
        return Role::Close;
    if (Has(lower, "sell")) return Role::Sell;
    if (NamesAnAd(name) || HasAny(lower, {"watch", "reward", "free", "claim", "popup", "offer"}))
        return Role::Ad;
    if (HasAny(lower, {"add", "buy", "upgrade", "income", "speed", "baloon", "balloon", "worker", "unlock",
                       "open", "purchase"}))
        return Role::Buy;
    return Role::Other;
}

// Pressable as a finger would find it: active, interactable, on screen and not hidden under
// another widget.
bool AutoPlayer::Reachable(platform::Button& button, Vector2& centre) const {
    if (!button.IsInteractable()) return false;
    centre = button.rectTransform().ScreenCenter();
    Vector2 screen = world_.System<platform::InputSystem>().screenSize();
    if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) return false;
    platform::Graphic* top = world_.System<platform::UiSystem>().Raycast(centre);
    if (!top) return false;
    const platform::Transform& hit = top->transform();
    return &hit == &button.transform() || hit.IsChildOf(button.transform());
}

// Prices read grey when the balance is short: a grey label on the offer means not now.
bool AutoPlayer::LooksUnaffordable(const platform::Transform& t) {
    if (!t.sceneObject().activeInHierarchy()) return false;
    if (const auto* text = t.sceneObject().GetComponent<platform::UiText>()) {
        platform::Color c = text->color;
        if (std::abs(c.r - c.g) < 0.08f && std::abs(c.g - c.b) < 0.08f && c.r < 0.85f && c.r > 0.15f)
            return true;
    }
    for (int i = 0; i < t.childCount(); ++i)
        if (LooksUnaffordable(*t.GetChild(i))) return true;
    return false;
}

void AutoPlayer::GatherButtons() {
    // A think changes nothing in the world, so one walk serves all of it.
    if (buttonsGathered_) return;
    buttonsGathered_ = true;
    buttons_.clear();
    world_.ForEachObject(
        [this](platform::SceneObject& o) {
            if (auto* b = o.GetComponent<platform::Button>()) buttons_.push_back(b);
        },
        false);
}

void AutoPlayer::OnInputPhase(platform::World&) {
    ++frame_;
    while (stepNext_ < stepCount_ && steps_[stepNext_].frame <= frame_) Feed(steps_[stepNext_++]);
    if (stepNext_ < stepCount_) return;
    stepCount_ = stepNext_ = 0;
    if (frame_ < nextThink_) return;
    nextThink_ = frame_ + kThinkFrames;
    Think();
}

void AutoPlayer::Think() {
    // Menus and pop-ups first, then the workers, then the balloon; taps fill the rest. For a few
    // seconds of every kFieldPeriod the bot closes the shop and tends the field: an open panel
    // holds back the drags and the platform taps.
    const bool field = std::fmod(world_.time().time, kFieldPeriod) < kFieldSeconds;
    buttonsGathered_ = false;
    if (TryButtons(field)) return;
    if ((field || platform::Random::Value() < 0.5f) && TryWorkers(field)) return;
    if (TrySell()) return;
    TapPlayfield();
}

// An advertisement on screen says how long it still runs; closing it before the end forfeits the
// reward, so the bot watches it out, as a player who wants the reward does.
AutoPlayer::AdState AutoPlayer::Advertisement() const {
    platform::SceneObject* label = world_.System<platform::UiSystem>().FindWidget("AdCountdownText");
    platform::UiText* text = label ? label->GetComponent<platform::UiText>() : nullptr;
    if (!text) return AdState::None;
    const std::string& t = text->text;
    if (t.rfind("Reward in", 0) == 0 || t.rfind("Ad ends in", 0) == 0) return AdState::Running;
    return AdState::Over;
}

bool AutoPlayer::TryButtons(bool field) {
    const AdState ad = Advertisement();
    if (ad == AdState::Running) return true;
    candidates_.clear();
    GatherButtons();
    for (platform::Button* b : buttons_) {
        Role role = RoleOf(b->sceneObject().name());
        if (role == Role::Skip || role == Role::Sell) continue;
        Vector2 centre;
        if (!Reachable(*b, centre)) continue;
        if (role == Role::Buy && LooksUnaffordable(b->transform())) continue;
        // Over an advertisement that has ended only its close button matters; so in field time.
        if ((ad == AdState::Over || field) && role != Role::Close) continue;
        candidates_.push_back({b, role, centre});
    }
    if (candidates_.empty()) return false;
    const double now = world_.time().time;
    auto pick = [&](Role role) -> Candidate* {
        int count = 0;
        for (auto& c : candidates_) count += c.role == role;
        if (count == 0) return nullptr;
        int n = platform::Random::Range(0, count);
        for (auto& c : candidates_)
            if (c.role == role && n-- == 0) return &c;
        return nullptr;
    };
    // An advertisement that is watched to its end (its close button comes only then) pays.
    if (Candidate* ad = pick(Role::Ad); ad && now - lastAdRequest_ >= kAdRequestGap) {
        lastAdRequest_ = now;
        ++stats_.adRequests;
        QueueTap(ad->centre);
        return true;
    }
    if (Candidate* buy = pick(Role::Buy); buy && platform::Random::Value() < 0.6f) {
        ++stats_.purchases;
        QueueTap(buy->centre);
        return true;
    }
    if (Candidate* other = pick(Role::Other); other && platform::Random::Value() < 0.3f) {
        ++stats_.otherPresses;
        QueueTap(other->centre);
        return true;
    }
    // Close what is open once nothing on it is worth pressing (a panel, a finished ad).
    if (Candidate* close = pick(Role::Close); close && (field || platform::Random::Value() < 0.5f)) {
        ++stats_.closes;
        QueueTap(close->centre);
        return true;
    }
    return false;
}

bool AutoPlayer::TryWorkers(bool field) {
    auto* platforms = world_.FindObjectOfType<Game::Scripts::PlatformManager>();
    platform::Camera* camera = platform::Camera::main();
    if (!platforms || !camera) return false;
    auto& grid = platforms->gridTransforms;
    auto screenOf = [&](platform::SceneObject& obj) {
        Vector3 p = camera->WorldToScreenPoint(obj.transform().position());
        return Vector2(p.x, p.y);
    };
    // A player takes and drops a worker by its body: at its feet the worker in front of it can be
    // the one under the finger, which refuses the merge.
    auto bodyOf = [&](platform::SceneObject& obj) {
        Vector3 p = camera->WorldToScreenPoint(obj.transform().position() +
                                               Vector3(0, Game::Scripts::WorkerPicker::kWorkerPickHeight, 0));
        return Vector2(p.x, p.y);
    };
    // A panel over the field takes the press: a drag from there would do nothing.
    platform::UiSystem& ui = world_.System<platform::UiSystem>();
    auto worker = [&](const Game::Scripts::PlatformPositioner& p) -> Game::Scripts::WorkerMergeController* {
        if (!p.isFull || p.isLocked) return nullptr;
        auto* w = p.platformWorkerMergeController.Get();
        return w && w->sceneObject().activeInHierarchy() ? w : nullptr;
    };
    const int n = static_cast<int>(grid.size());
    // Merge two equal workers that can still grow, the bench's first.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            auto* a = worker(grid[i]);
            if (!a || grid[i].isMergePlatform != (pass == 0) || a->mergeIndex >= a->HighestLevel()) continue;
            for (int j = 0; j < n; ++j) {
                auto* b = worker(grid[j]);
                if (j == i || !b || b->mergeIndex != a->mergeIndex) continue;
                const Vector2 from = bodyOf(a->sceneObject());
                if (ui.Raycast(from)) return false;
                ++stats_.merges;
                QueueDrag(from, bodyOf(b->sceneObject()), 12);
                return true;
            }
        }
    // A worker waiting on the bench goes to a free platform, where it pumps.
    for (int i = 0; i < n; ++i) {
        auto* a = worker(grid[i]);
        if (!a || !grid[i].isMergePlatform) continue;
        for (int j = 0; j < n; ++j) {
            const auto& dst = grid[j];
            auto* place = dst.platformTr.Get();
            if (dst.isMergePlatform || dst.isFull || dst.isLocked || !place) continue;
            const Vector2 from = bodyOf(a->sceneObject());
            if (ui.Raycast(from)) return false;
            ++stats_.placements;
            QueueDrag(from, screenOf(*place), 12);
            return true;
        }
    }
    // Now and then try to open a locked platform (it costs money or an advertisement): the
    // cheapest one the balance covers, else the first still locked.
    const double now = world_.time().time;
    if (now - lastPlatformTap_ < (field ? 1.0 : 8.0)) return false;
    platform::SceneObject* target = nullptr;
    int targetPrice = 0;
    for (int i = 0; i < n; ++i) {
        auto* lock = grid[i].platformTr.Get();
        if (!grid[i].isLocked || !lock || !lock->activeInHierarchy()) continue;
        const auto* overlay = lock->GetComponent<Game::Scripts::WorkerPlatformController>();
        const bool affordable = overlay && !overlay->isAdd && overlay->CanOpenNow();
        if (affordable && (!target || targetPrice < 0 || overlay->price < targetPrice)) {
            target = lock;
            targetPrice = overlay->price;
        } else if (!target) {
            target = lock;
            targetPrice = -1;  // any affordable one goes before it
        }
    }
    if (!target) return false;
    lastPlatformTap_ = now;
    ++stats_.platformTaps;
    // On its padlock, which stands above the place and clear of the platforms in front.
    const Vector3 padlock = camera->WorldToScreenPoint(target->transform().position() + Vector3{0, 0.55f, 0});
    QueueTap({padlock.x, padlock.y});
    return true;
}

bool AutoPlayer::TrySell() {
    auto* spawner = world_.FindObjectOfType<Game::Scripts::SpawnManager>();
    if (!spawner || spawner->baloonClampIndex <= 0) return false;
    if (spawner->baloonIndex < 0.85f * static_cast<float>(spawner->baloonClampIndex)) return false;
    GatherButtons();
    for (platform::Button* b : buttons_) {
        if (RoleOf(b->sceneObject().name()) != Role::Sell) continue;
        Vector2 centre;
        if (!Reachable(*b, centre)) continue;
        ++stats_.sells;
        QueueTap(centre);
        return true;
    }
    return false;
}

void AutoPlayer::TapPlayfield() {
    // Anywhere in the middle of the screen makes the balloon bounce; off the HUD bars.
    Vector2 screen = world_.System<platform::InputSystem>().screenSize();
    Vector2 at(screen.x * platform::Random::Range(0.3f, 0.7f),
               screen.y * platform::Random::Range(0.4f, 0.6f));
    if (world_.System<platform::UiSystem>().Raycast(at)) return;
    ++stats_.taps;
    QueueTap(at);
}

void AutoPlayer::QueueTap(Vector2 at) {
    stepCount_ = stepNext_ = 0;
    steps_[stepCount_++] = {frame_ + 1, InputEvent::Kind::PointerMove, at};
    steps_[stepCount_++] = {frame_ + 1, InputEvent::Kind::PointerDown, at};
    steps_[stepCount_++] = {frame_ + 2, InputEvent::Kind::PointerUp, at};
}

void AutoPlayer::QueueDrag(Vector2 from, Vector2 to, int frames) {
    stepCount_ = stepNext_ = 0;
    frames = std::clamp(frames, 2, static_cast<int>(steps_.size()) - 4);
    steps_[stepCount_++] = {frame_ + 1, InputEvent::Kind::PointerMove, from};
    steps_[stepCount_++] = {frame_ + 1, InputEvent::Kind::PointerDown, from};
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        steps_[stepCount_++] = {frame_ + 1 + i, InputEvent::Kind::PointerMove, from + (to - from) * t};
    }
    steps_[stepCount_++] = {frame_ + 3 + frames, InputEvent::Kind::PointerUp, to};
}

void AutoPlayer::Feed(const Step& s) {
    InputEvent e;
    e.kind = s.kind;
    e.position = s.position;
    e.finger = -1;
    e.button = 0;
    world_.System<platform::InputSystem>().Feed(e);
}

}  // namespace app
