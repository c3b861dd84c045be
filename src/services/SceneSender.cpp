/*
 * Settles the analytics name once at creation, so each later enable sends the same, already
 * converted name.
 */
#include "services/SceneSender.h"

#include "engine/GameObject.h"
#include "services/ManagerAnalytics.h"

void SceneSender::OnCreate() {
    if (sceneName.empty()) sceneName = gameObject().name;
    sceneName = ManagerAnalytics::AnalyticsName(sceneName);
}

void SceneSender::OnEnable() {
    if (!sceneName.empty() && analyticsManager) analyticsManager->SceneChanged(sceneName);
}
