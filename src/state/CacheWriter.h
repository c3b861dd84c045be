#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes downloaded files into the file cache on a thread of its own, so a large body never holds up a frame.
// Writes run one after another in the order asked; each file appears whole under its name or not at all
// (UtilScript::CacheWrite). Write is called on the main thread; onDone runs on the main thread (from
// engine::MainThreadQueue::Main()), never inside Write, and never once the writer is destroyed. The destructor
// finishes the writes already queued and joins the thread.
class CacheWriter {
public:
    using Done = std::function<void(bool written)>;

    CacheWriter() = default;
    CacheWriter(const CacheWriter&) = delete;
    CacheWriter& operator=(const CacheWriter&) = delete;
    ~CacheWriter();

    // Into UtilScript::CacheFolder() as it is now.
    void Write(std::string fileName, std::vector<uint8_t> data, Done onDone);

private:
    struct Job {
        std::filesystem::path folder;
        std::string fileName;
        std::vector<uint8_t> data;
        Done onDone;
        std::weak_ptr<bool> alive;  // taken on the main thread: the writer still exists when it is not expired
    };
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
