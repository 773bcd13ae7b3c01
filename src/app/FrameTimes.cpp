/*
 * Collects update and render times into fixed-width histograms, from which percentiles are read
 * without keeping single samples.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace app {

void FrameTimes::Add(double updateSeconds, double renderSeconds, bool rendered) {
    update_.Add(updateSeconds);
    // Frames that weren't drawn would otherwise pull the render percentiles down.
    if (rendered) render_.Add(renderSeconds);
}

void FrameTimes::Histogram::Add(double seconds) {
    seconds = std::max(0.0, seconds);
    const double bin = std::floor(seconds / kBinSeconds);
    // Clamped while still a double, so a huge time goes into the last bin, index kBins, instead of
    // overflowing the cast.
    ++bins[static_cast<size_t>(std::min(bin, static_cast<double>(kBins)))];
    ++count;
    maxSeconds = std::max(maxSeconds, seconds);
}

// A percentile is the upper edge of the bin it falls in (the max when that is smaller).
FrameTimes::Readout FrameTimes::Histogram::Read() const {
    Readout r;
    if (count == 0) return r;
    auto at = [&](double p) {
        // Ranks count from 1: with 10 samples, p50 is the 5th smallest and p99 the 10th.
        const int64_t rank =
            std::max<int64_t>(1, static_cast<int64_t>(std::ceil(p * static_cast<double>(count))));
        int64_t seen = 0;
        for (size_t i = 0; i < bins.size(); ++i) {
            seen += bins[i];
            if (seen >= rank) return std::min(static_cast<double>(i + 1) * kBinSeconds, maxSeconds) * 1000.0;
        }
        return maxSeconds * 1000.0;
    };
    r.p50Ms = at(0.5);
    r.p99Ms = at(0.99);
    r.maxMs = maxSeconds * 1000.0;
    return r;
}

}  // namespace app
