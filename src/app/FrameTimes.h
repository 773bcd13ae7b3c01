// Wall time per frame, split into update (everything but drawing) and render, kept as histograms of
// 10-microsecond bins up to 250 ms so that an hour of frames costs no memory per frame. Read out
// by --summary as p50, p99 and max in milliseconds.
#pragma once

#include <array>
#include <cstdint>

namespace app {

class FrameTimes {
public:
    struct Readout {
        double p50Ms = 0, p99Ms = 0, maxMs = 0;
    };

    void Add(double updateSeconds, double renderSeconds, bool rendered);
    int64_t frames() const { return update_.count; }
    bool rendered() const { return render_.count > 0; }
    Readout Update() const { return update_.Read(); }
    Readout Render() const { return render_.Read(); }

private:
    static constexpr int kBins = 25000;  // 10 us each
    static constexpr double kBinSeconds = 1e-5;
    struct Histogram {
        std::array<uint32_t, kBins + 1> bins{};  // the last one: longer than the range
        int64_t count = 0;
        double maxSeconds = 0;
        void Add(double seconds);
        Readout Read() const;
    };
    Histogram update_, render_;
};

}  // namespace app
