#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the start-up's time goes: named phases marked as they end, on the steady clock, from the moment the
// executable's static data was set up (just before main). The window logs the timeline when it presents its first
// frame; headless runs keep it out of the log (their log is the same on every run). Main thread only.
class StartupTimeline {
public:
    struct Phase {
        std::string name;
        double endMs;  // since the start
        double startMs = -1.0;  // a phase run aside: its start; -1: it began at the previous mark
    };

    // Milliseconds since the start.
    static double Now();
    // Ends the phase that ran since the previous mark (or the start), now or at endMs (a time read earlier).
    static void Mark(std::string_view phase);
    static void MarkAt(std::string_view phase, double endMs);
    // A phase another thread ran from startMs to endMs while this one went on (handed over by this thread).
    static void MarkAside(std::string_view phase, double startMs, double endMs);
    static const std::vector<Phase>& Phases();
    // "name 12.3 ms, name 4.0 ms, ...; aside: name 20.0 ms, ...; total 40.1 ms, processor 35.2 ms (this thread
    // 20.4 ms)": each phase's own length, those run aside, the time from the start to the last mark, and the
    // processor time the process has used so far (all its threads, and the calling one where the system tells).
    static std::string Summary();
    static void Clear();
};

}  // namespace engine
