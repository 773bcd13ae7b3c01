// The writer thread: takes the newest pending contents, writes them atomically, reports the outcome.
#include "platform/storage/BackgroundWriter.h"

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {

BackgroundWriter::BackgroundWriter(std::filesystem::path file)
    : file_(std::move(file)), names_(AtomicFile::Names::For(file_)), thread_([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        // Setting stop_ under the lock keeps the thread from missing the wake between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // After the join, so lines from the final write are included.
    Log::DeliverDeferred();
}

uint64_t BackgroundWriter::Submit(std::string& contents) {
    uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        pending_.swap(contents);
        // A newer submit overwrites a ticket still pending. If 3 replaces 2, last_ goes from 1 to
        // 3, and WaitFor(2) returns the outcome of 3.
        ticket = pendingTicket_ = ++lastTicket_;
    }
    wake_.notify_one();
    return ticket;
}

BackgroundWriter::Outcome BackgroundWriter::Last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

BackgroundWriter::Outcome BackgroundWriter::WaitFor(uint64_t ticket) {
    Outcome o;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return last_.ticket >= ticket; });
        o = last_;
    }
    Log::DeliverDeferred();
    return o;
}

void BackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || pendingTicket_ != 0; });
        // Pending contents are checked before stopping, so a last submit is still written.
        if (pendingTicket_ == 0) return;  // stopping with nothing left
        const uint64_t ticket = pendingTicket_;
        pendingTicket_ = 0;
        // Only this thread touches writing_, so the slow write below can run unlocked while Submit
        // fills pending_.
        writing_.swap(pending_);
        lock.unlock();
        const bool ok = AtomicFile::Write(names_, writing_);
        lock.lock();
        last_ = {ticket, ok};
        done_.notify_all();
    }
}

}  // namespace platform
