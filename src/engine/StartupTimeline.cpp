/*
 * Records named time spans in one shared list and formats them as a single line of text. Mark and
 * MarkAt store only an end time, so a phase's length comes from the mark before it and the calls
 * must follow time order. MarkAside stores both ends and leaves that chain untouched.
 */
#include "engine/StartupTimeline.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#if defined(__unix__)
#include <time.h>
#endif

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point start = Clock::now();
std::vector<StartupTimeline::Phase> phases;

std::string Milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}
}  // namespace

double StartupTimeline::Now() { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

void StartupTimeline::Mark(std::string_view phase) { MarkAt(phase, Now()); }

void StartupTimeline::MarkAt(std::string_view phase, double endMs) { phases.push_back({std::string(phase), endMs}); }

void StartupTimeline::MarkAside(std::string_view phase, double startMs, double endMs) {
    // A start of zero or more is what makes Summary treat the entry as run aside.
    phases.push_back({std::string(phase), endMs, startMs});
}

const std::vector<StartupTimeline::Phase>& StartupTimeline::Phases() { return phases; }

std::string StartupTimeline::Summary() {
    std::string text, aside;
    // End of the last ordinary phase. Marks a at 10 and b at 25, with c aside from 5 to 20, give a
    // 10.0, b 15.0, aside c 15.0 and total 25.0: adding c would count the same time twice.
    double previous = 0.0;
    for (const Phase& p : phases) {
        if (p.startMs >= 0.0) {
            aside += (aside.empty() ? "" : ", ") + p.name + " " + Milliseconds(p.endMs - p.startMs);
            continue;
        }
        if (!text.empty()) text += ", ";
        text += p.name + " " + Milliseconds(p.endMs - previous);
        previous = p.endMs;
    }
    if (!aside.empty()) text += (text.empty() ? "aside: " : "; aside: ") + aside;
    // The processor time of every thread so far, and of this one: on a busy machine the wall clock says more about
    // the others.
    const double cpu = 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    // Stays empty, dropping the bracketed part, where the thread clock is unavailable or its call
    // fails.
    std::string own;
#if defined(__unix__)
    timespec thread{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread) == 0) {
        own = " (this thread " + Milliseconds(thread.tv_sec * 1000.0 + thread.tv_nsec / 1e6) + ")";
    }
#endif
    return text + (text.empty() ? "" : "; ") + "total " + Milliseconds(previous) + ", processor " + Milliseconds(cpu) +
           own;
}

void StartupTimeline::Clear() { phases.clear(); }

}  // namespace engine
