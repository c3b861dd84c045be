#pragma once
#include <string>

#include "engine/Component.h"

class ManagerAnalytics;

// Placed on a screen: reports it to the analytics each time it is shown. The scene hands it the hub's analytics
// reporter; without one it reports nothing.
class SceneSender : public engine::Component {
public:
    ManagerAnalytics* analyticsManager = nullptr;
    // The screen's analytics name; empty: the name of the object that carries the component. The name rule
    // applies at creation.
    std::string sceneName;

protected:
    void OnCreate() override;
    void OnEnable() override;
};
