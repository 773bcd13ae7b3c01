// Cost of one frame of preference traffic: ten sets coalesced into one atomic prefs.json write.
// Depends on PreferenceStore and a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/PreferenceStore.h"

namespace {

void BM_PrefsWriteFrame(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    long frames = 0;
    int writes = 0;
    {
        platform::PreferenceStore prefs;
        prefs.Open(dir / "prefs.json");
        int n = 0;
        for (auto _ : state) {
            for (int i = 0; i < 10; ++i) prefs.SetInt("key" + std::to_string(i), ++n);
            prefs.FlushIfDirty();
            ++frames;
        }
        writes = prefs.WriteCount();
    }
    std::filesystem::remove_all(dir);
    // Goal: 1 (the ten sets share the frame's single write).
    state.counters["file_writes_per_frame"] = frames ? static_cast<double>(writes) / frames : 0;
}
BENCHMARK(BM_PrefsWriteFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
