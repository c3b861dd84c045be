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
    };

    // Milliseconds since the start.
    static double Now();
    // Ends the phase that ran since the previous mark (or the start).
    static void Mark(std::string_view phase);
    static const std::vector<Phase>& Phases();
    // "name 12.3 ms, name 4.0 ms, ...; total 40.1 ms, processor 35.2 ms": each phase's own length, the time from
    // the start to the last mark, and the processor time the process has used so far (all its threads).
    static std::string Summary();
    static void Clear();
};

}  // namespace engine
