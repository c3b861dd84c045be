#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "platform/ProductAnalytics.h"

// Starts the analytics services: the app-events service at creation (the ride's level event goes straight to
// it), the engine's analytics and the product-analytics dependency check at the first frame. The product
// analytics service records only once its check reported it available; every event and screen report of this
// component is dropped (not queued) until then, and for good when the check failed.
class ManagerAnalytics : public engine::Component {
public:
    static constexpr const char* logTag = "ManagerAnalytics";

    platform::ProductAnalytics::DependencyStatus dependencyStatus =
        platform::ProductAnalytics::DependencyStatus::UnavailableOther;
    bool analyticsReady = false;

    // Product analytics collects only with the player's yes (Consent); call after the answer changes.
    void ApplyConsent();

    // The analytics name rule: every space removed, every ":" and "-" made "_", then lower case (Unicode
    // letters too, whatever the culture). "Main Menu: Shop-1" -> "mainmenu_shop_1".
    static std::string AnalyticsName(std::string_view name);

    // An event of that name, unchanged, in all three services (an app event without value or parameters).
    // Nothing for an empty name or before the product analytics is available.
    void LogEvent(const std::string& eventName);
    // An event named by the name rule with one parameter key = value in all three services (app event value 0,
    // engine event version 1 and no prefix). Same conditions.
    void LogEvent(const std::string& eventName, const std::string& key, const std::string& value);
    // Reports the current screen to the product analytics: the fixed screen-class text as the screen name,
    // sceneName as the screen class. Nothing before the product analytics is available.
    void SceneChanged(const std::string& sceneName);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // The dependency check answers later: its callback checks that this component still exists.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
