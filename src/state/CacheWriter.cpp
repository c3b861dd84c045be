/*
 * Hands each write from the main thread to one worker through a mutex-guarded queue, and posts the
 * result back to the main thread. The first Write starts the worker.
 */
#include "state/CacheWriter.h"

#include <utility>

#include "engine/MainThreadQueue.h"
#include "state/UtilScript.h"

CacheWriter::~CacheWriter() {
    // Expires the jobs' weak pointers before the queue drains, so results posted from here on call
    // no onDone.
    alive.reset();
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void CacheWriter::Write(std::string fileName, std::vector<uint8_t> data, Done onDone) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back({UtilScript::CacheFolder(), std::move(fileName), std::move(data), std::move(onDone), alive});
        if (!worker.joinable()) worker = std::thread([this] { Run(); });
    }
    wake.notify_one();
}

void CacheWriter::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping, and every queued write is done
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        bool written = UtilScript::CacheWrite(job.folder, job.fileName, job.data);
        // Frees the file's bytes now instead of holding them until the next job replaces this one.
        job.data = {};
        engine::MainThreadQueue::Main().Post(
            [alive = std::move(job.alive), onDone = std::move(job.onDone), written] {
                if (!alive.expired() && onDone) onDone(written);
            });
    }
}
