/*
 * Runs a dependency check on a worker thread and lets events into the shared analytics log only
 * once that check has come back Available. CheckAndFixDependencies prepares everything the worker
 * needs on the main thread, and the answer returns through the main-thread queue, where it sets
 * the flag that Ready reads. Both LogEvent forms and SetCurrentScreen pass through Ready, so the
 * check has to be delivered before anything is recorded. The queued answer holds only a weak
 * reference to that flag, so it does nothing once the object is gone.
 */
#include "platform/DesktopProductAnalytics.h"

#include "engine/MainThreadQueue.h"

#include <fstream>
#include <future>
#include <memory>
#include <utility>

#include "engine/Log.h"
#include "platform/MainThreadPost.h"

namespace platform {

DesktopProductAnalytics::DesktopProductAnalytics(const PlatformOptions& options, std::shared_ptr<AnalyticsLog> log,
                                                 Check check)
    : options(options), log(std::move(log)), check(std::move(check)) {}

DesktopProductAnalytics::~DesktopProductAnalytics() {
    // Destroying a std::thread that is still joinable ends the program, so the join must come
    // before the members go.
    if (worker.joinable()) worker.join();
}

namespace {
constexpr double minimumAnswerSeconds = 0.05;
}  // namespace

void DesktopProductAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus status)> onResult) {
    if (worker.joinable()) worker.join();  // the previous check has finished or is about to
    Check work = check;
    if (!work) {
        // Built-in check: taken on the main thread, run on the worker.
        std::filesystem::path file = log->File();
        // analyticsFail wins over the configured status, and a status text that does not parse
        // also counts as UnavailableOther.
        DependencyStatus configured = options.analyticsFail
                                          ? DependencyStatus::UnavailableOther
                                          : ParseDependencyStatus(options.analyticsDependencyStatus)
                                                .value_or(DependencyStatus::UnavailableOther);
        work = [file, configured] {
            // An unwritable record file overrides the configured status, even Available.
            if (!AnalyticsLog::CanAppend(file)) return DependencyStatus::UnavailableMissing;
            return configured;
        };
    }
    // slowServices takes precedence over headless: a slowFactor of 3 gives 0.6 s, headless alone
    // 0.05 s, otherwise no delay.
    double delay = options.slowServices ? 0.2 * options.slowFactor : options.headless ? minimumAnswerSeconds : 0.0;
    double due = engine::MainThreadQueue::Main().Now() + delay;
    std::weak_ptr<Core> target(core);
    auto deliver = [target, onResult = std::move(onResult)](DependencyStatus status) mutable {
        auto alive = target.lock();
        if (!alive) return;
        // Set before onResult runs, so the callback can already log events; a later check with
        // another status closes the gate again.
        alive->available = status == DependencyStatus::Available;
        engine::Log::Info(std::string("#DesktopProductAnalytics: dependency check: ") + DependencyStatusName(status));
        if (onResult) onResult(status);
    };
    if (options.headless && !options.slowServices) {
        // Headless, frames run faster than the wall clock: the main thread takes the answer at its due time,
        // waiting for the worker if it has not finished, so every run gets it on the same frame.
        auto answer = std::make_shared<std::promise<DependencyStatus>>();
        // A shared_future can be copied, so the closure holding it can be stored in a
        // std::function.
        std::shared_future<DependencyStatus> result = answer->get_future().share();
        worker = std::thread([work = std::move(work), answer]() mutable { answer->set_value(work()); });
        engine::MainThreadQueue::Main().PostAt(due, [result, deliver = std::move(deliver)]() mutable {
            deliver(result.get());
        });
        return;
    }
    // Here the delay is added after the work has finished, and the main thread never waits for the
    // answer.
    worker = std::thread([work = std::move(work), delay, deliver = std::move(deliver)]() mutable {
        DependencyStatus status = work();
        auto callback = [status, deliver = std::move(deliver)]() mutable { deliver(status); };
        auto& queue = engine::MainThreadQueue::Main();
        if (delay > 0.0) {
            queue.PostAfter(delay, std::move(callback));
        } else {
            queue.Post(std::move(callback));
        }
    });
}

void DesktopProductAnalytics::SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled = enabled; }

// Logs an error when the check has not passed, but drops silently when collection is off.
bool DesktopProductAnalytics::Ready(const std::string& what) const {
    if (!core->available) {
        engine::Log::Error("#DesktopProductAnalytics: used before the dependency check reported Available; dropped: " +
                           what);
        return false;
    }
    return collectionEnabled;
}

void DesktopProductAnalytics::LogEvent(const std::string& name) {
    if (Ready(name)) log->Record("productAnalytics", name, std::nullopt, {});
}

void DesktopProductAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                                       const std::string& parameterValue) {
    if (Ready(name)) log->Record("productAnalytics", name, std::nullopt, {{parameterName, parameterValue}});
}

void DesktopProductAnalytics::SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    if (Ready("screen " + screenName)) {
        log->Record("productAnalytics", "screen_view", std::nullopt,
                    {{"screen_name", screenName}, {"screen_class", screenClass}});
    }
}

}  // namespace platform
