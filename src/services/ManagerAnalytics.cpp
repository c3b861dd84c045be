#include "services/ManagerAnalytics.h"

#include <string>

#include "engine/GameObject.h"
#include "platform/AppEvents.h"
#include "platform/EngineAnalytics.h"
#include "platform/Services.h"
#include "state/Consent.h"
#include "state/UtilScript.h"

void ManagerAnalytics::OnCreate() {
    auto& appEvents = platform::Services::AppEventsService();
    if (appEvents.IsInitialized()) {
        appEvents.ActivateApp();
        return;
    }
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
            if (alive.expired()) return;
            dependencyStatus = status;
            if (status == platform::ProductAnalytics::DependencyStatus::Available) {
                analyticsReady = true;
                auto& product = platform::Services::ProductAnalyticsService();
                product.SetAnalyticsCollectionEnabled(Consent::Personalised());
                product.LogEvent(platform::ProductAnalytics::eventLogin);
            } else {
                UtilScript::LogError(logTag, std::string("Could not resolve all product-analytics dependencies: ") +
                                                 platform::ProductAnalytics::DependencyStatusName(status));
            }
        });
}

void ManagerAnalytics::ApplyConsent() {
    if (analyticsReady) platform::Services::ProductAnalyticsService().SetAnalyticsCollectionEnabled(Consent::Personalised());
}

void ManagerAnalytics::OnDestroy() { alive.reset(); }
