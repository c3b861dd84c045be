#pragma once
#include <memory>

#include "engine/Component.h"
#include "platform/ProductAnalytics.h"

// Starts the analytics services: the app-events service at creation (the ride's level event goes straight to
// it), the engine's analytics and the product-analytics dependency check at the first frame. The product
// analytics service records only once its check reported it available.
class ManagerAnalytics : public engine::Component {
public:
    static constexpr const char* logTag = "ManagerAnalytics";

    platform::ProductAnalytics::DependencyStatus dependencyStatus =
        platform::ProductAnalytics::DependencyStatus::UnavailableOther;
    bool analyticsReady = false;

    // Product analytics collects only with the player's yes (Consent); call after the answer changes.
    void ApplyConsent();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // The dependency check answers later: its callback checks that this component still exists.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
