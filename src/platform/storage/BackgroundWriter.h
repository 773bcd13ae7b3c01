// Durable writes of one file on a thread of its own: the main thread hands over the file's newest
// contents and goes on, never waiting on fsync. Contents the thread has not taken yet are replaced
// by newer ones (the newest snapshot wins); each write is AtomicFile::Write, so after a crash the
// file holds a complete version, never a newer one and then an older one. WaitFor() and the
// destructor block until what was handed over is on disk. Log lines of a failed write reach the
// log from the main thread (Log::DeliverDeferred).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/storage/AtomicFile.h"

namespace platform {

class BackgroundWriter {
public:
    explicit BackgroundWriter(std::filesystem::path file);
    // Writes what is pending, then stops the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Takes `contents` (it is left holding an old buffer to reuse) and returns the write's ticket,
    // counting from 1.
    uint64_t Submit(std::string& contents);

    struct Outcome {
        uint64_t ticket = 0;  // the last finished write; 0: none yet
        bool ok = true;
    };
    Outcome Last() const;
    // Blocks until the write with this ticket, or a later one that replaced it, has finished.
    Outcome WaitFor(uint64_t ticket);

private:
    void Run();

    const std::filesystem::path file_;
    const AtomicFile::Names names_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::string pending_, writing_;
    uint64_t pendingTicket_ = 0;  // 0: nothing pending
    uint64_t lastTicket_ = 0;
    Outcome last_;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything above is set up
};

}  // namespace platform
