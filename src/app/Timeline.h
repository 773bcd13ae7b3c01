// The --timeline CSV: one row of the economy every few game seconds, for plotting a run's curve
// without replaying it once per point.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace platform {
class World;
}

namespace app {

class Timeline {
public:
    // Worker columns: one per worker level the game ships; higher levels count in the last one.
    static constexpr int kWorkerLevels = 6;

    // Nullptr (with the reason) when the file cannot be created.
    static std::unique_ptr<Timeline> Open(const std::filesystem::path& file, double everySeconds,
                                          std::string* error);

    // Call once per frame, after the world stepped: keeps the income tallies and writes the rows
    // whose game second has come.
    void Sample(platform::World& world);
    // A last row at the end of the run (unless one was just written); false when writing failed.
    bool Finish(platform::World& world);

    static std::string Header();

private:
    Timeline(std::ofstream out, double everySeconds);
    void Track(platform::World& world);
    void WriteRow(platform::World& world);

    std::ofstream out_;
    double every_;
    double next_ = 0;
    double lastRowTime_ = -1;
    bool seenMoney_ = false;
    int64_t lastMoney_ = 0;
    int64_t earned_ = 0;    // every rise of the balance
    int64_t adIncome_ = 0;  // what the money offer (an advertisement) paid
    int lastMoneyGrants_ = 0;
};

}  // namespace app
