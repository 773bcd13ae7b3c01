// The --autoplay player: it looks at what a player sees (the widgets that can be pressed, the
// workers on their platforms, the balloon's value) and acts only through the input queue, as a
// finger would. Its choices draw from the world's one generator, so a headless seed replays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/input/InputEvent.h"
#include "platform/math/Vector2.h"

namespace platform {
class Button;
class Transform;
class World;
}  // namespace platform

namespace app {

class AutoPlayer : public platform::WorldSystem {
public:
    // What the bot did, for the summary line.
    struct Stats {
        long taps = 0;
        long purchases = 0;   // presses of shop and upgrade offers
        long merges = 0;      // drags of a worker onto an equal one
        long placements = 0;  // drags of a worker from the bench onto a free platform
        long sells = 0;
        long platformTaps = 0;  // taps on locked platforms (opening them)
        long adRequests = 0;    // presses of offers that are paid for with an advertisement
        long closes = 0;        // presses of close and dismiss buttons
        long otherPresses = 0;
    };

    // Think every this many frames when no gesture is under way.
    static constexpr int kThinkFrames = 6;
    // Game seconds between two requests for an advertisement, so that the bot still plays.
    static constexpr double kAdRequestGap = 25.0;
    // Game seconds: every period the bot spends the first seconds on the field, panels closed.
    static constexpr double kFieldPeriod = 15.0;
    static constexpr double kFieldSeconds = 3.0;

    explicit AutoPlayer(platform::World& world);

    // Runs after the input system applied this frame's queue: what it feeds lands next frame.
    void OnInputPhase(platform::World& world) override;

    const Stats& stats() const { return stats_; }

    // What pressing a widget of this name does, as a player reads its label.
    enum class Role { Skip, Close, Sell, Ad, Buy, Other };
    static Role Classify(const std::string& name);

private:
    struct Step {
        long frame = 0;
        platform::InputEvent::Kind kind = platform::InputEvent::Kind::PointerMove;
        platform::Vector2 position;
    };
    struct Candidate {
        platform::Button* button = nullptr;
        Role role = Role::Skip;
        platform::Vector2 centre;
    };

    enum class AdState { None, Running, Over };

    // Classify, remembered by name: the screen's few names are looked at again every think.
    Role RoleOf(const std::string& name);
    AdState Advertisement() const;
    void GatherButtons();
    bool Reachable(platform::Button& button, platform::Vector2& centre) const;
    static bool LooksUnaffordable(const platform::Transform& t);
    void Think();
    bool TryButtons(bool field);
    bool TryWorkers(bool field);
    bool TrySell();
    void TapPlayfield();
    void QueueTap(platform::Vector2 at);
    void QueueDrag(platform::Vector2 from, platform::Vector2 to, int frames);
    void Feed(const Step& s);

    platform::World& world_;
    Stats stats_;
    long frame_ = 0;
    long nextThink_ = 0;
    double lastAdRequest_ = -1e9;
    double lastPlatformTap_ = -1e9;
    // The gesture being played: fixed capacity so that steady play allocates nothing here.
    std::array<Step, 32> steps_{};
    int stepCount_ = 0;
    int stepNext_ = 0;
    std::vector<Candidate> candidates_;
    std::vector<platform::Button*> buttons_;  // this think's active buttons
    bool buttonsGathered_ = false;            // this think has walked the world for them already
    std::vector<std::pair<std::string, Role>> roles_;
};

}  // namespace app
