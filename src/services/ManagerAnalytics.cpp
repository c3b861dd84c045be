/*
 * Brings up three analytics services and forwards events to them. The app-events service starts in
 * OnCreate on its own, while analyticsReady, set by the dependency check begun in OnStart, opens
 * the way for the LogEvent methods and SceneChanged. Both asynchronous answers may arrive after
 * this component is gone, so one avoids using it and the other tests the alive token first.
 */
#include "services/ManagerAnalytics.h"

#include <string>

#include "engine/GameObject.h"
#include "platform/AppEvents.h"
#include "platform/EngineAnalytics.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "state/Consent.h"
#include "state/TextCase.h"
#include "state/UtilScript.h"

// A service that is already initialised, for example after a scene reload, is only activated
// again.
void ManagerAnalytics::OnCreate() {
    auto& appEvents = platform::Services::AppEventsService();
    if (appEvents.IsInitialized()) {
        appEvents.ActivateApp();
        return;
    }
    // The name is copied so that the callback needs nothing from this component, which may be
    // destroyed before the answer comes.
    std::string objectName = gameObject().name;
    appEvents.Initialize([objectName] {
        auto& service = platform::Services::AppEventsService();
        if (!service.IsInitialized()) {
            UtilScript::LogError(objectName, "Failed to initialise the app-events service");
            return;
        }
        service.ActivateApp();
        service.LogAppEvent("fb_mobile_activate_app");
    });
}

void ManagerAnalytics::OnStart() {
    auto& engineAnalytics = platform::Services::EngineAnalyticsService();
    engineAnalytics.SetEnabled(true);
    engineAnalytics.SetDeviceStatsEnabled(true);
    platform::Services::ProductAnalyticsService().CheckAndFixDependencies(
        [this, alive = std::weak_ptr<bool>(alive)](platform::ProductAnalytics::DependencyStatus status) {
            // The token must be tested before any member is touched, since the check can answer
            // after OnDestroy.
            if (alive.expired()) return;
            dependencyStatus = status;
            if (status == platform::ProductAnalytics::DependencyStatus::Available) {
                analyticsReady = true;
                auto& product = platform::Services::ProductAnalyticsService();
                // Consent is applied before the login event is logged, so that event already falls
                // under the player's answer.
                product.SetAnalyticsCollectionEnabled(Consent::Personalised());
                product.LogEvent(platform::ProductAnalytics::eventLogin);
            } else {
                UtilScript::LogError(logTag, std::string("Could not resolve all product-analytics dependencies: ") +
                                                 platform::ProductAnalytics::DependencyStatusName(status));
            }
        });
}

// Before the check has succeeded nothing needs applying, because its callback reads the current
// consent itself.
void ManagerAnalytics::ApplyConsent() {
    if (analyticsReady) platform::Services::ProductAnalyticsService().SetAnalyticsCollectionEnabled(Consent::Personalised());
}

void ManagerAnalytics::OnDestroy() { alive.reset(); }

// Spaces are dropped before the marks are replaced, so "Ramp - 2: End" becomes "ramp_2_end",
// without doubled underscores around the dash.
std::string ManagerAnalytics::AnalyticsName(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (char c : name) {
        if (c == ' ') continue;
        result.push_back(c == ':' || c == '-' ? '_' : c);
    }
    return TextCase::ToLower(result);
}

void ManagerAnalytics::LogEvent(const std::string& eventName) {
    if (eventName.empty() || !analyticsReady) return;
    platform::Services::ProductAnalyticsService().LogEvent(eventName);
    platform::Services::EngineAnalyticsService().CustomEvent(eventName);
    platform::Services::AppEventsService().LogAppEvent(eventName);
}

// Only the event name goes through the name rule; key and value are sent as given.
void ManagerAnalytics::LogEvent(const std::string& eventName, const std::string& key, const std::string& value) {
    if (eventName.empty() || !analyticsReady) return;
    const std::string name = AnalyticsName(eventName);
    const platform::AnalyticsParameters parameters{{key, value}};
    platform::Services::ProductAnalyticsService().LogEvent(name, key, value);
    platform::Services::EngineAnalyticsService().SendEvent(name, parameters, 1, "");
    platform::Services::AppEventsService().LogAppEvent(name, 0.0, parameters);
}

void ManagerAnalytics::SceneChanged(const std::string& sceneName) {
    if (!analyticsReady) return;
    platform::Services::ProductAnalyticsService().SetCurrentScreen(
        platform::PlatformOptions::Current().analyticsScreenClass, sceneName);
}
