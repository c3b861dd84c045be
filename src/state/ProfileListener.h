#pragma once
#include <cstdint>

#include "state/DMSkate.h"

// What a write of a displayed profile property refreshes. The hub implements it and registers itself with
// Global::SetProfileListener; without a listener the setters only write the store.
// Every call comes on the main thread, right after the new value is in the store.
class ProfileListener {
public:
    virtual ~ProfileListener() = default;

    virtual void UpdateSwitchVibration() = 0;           // after Global::SetVibration
    virtual void UpdateAdsRemoved() = 0;                // after Global::SetAdsRemoved
    virtual void UpdateTextUsername() = 0;              // after Global::SetUsername
    virtual void UpdateTextCoin() = 0;                  // after Global::SetCoin
    virtual void UpdateScoreboard(int64_t total) = 0;   // after Global::SetTotalTrophy, with the total read back
    virtual void UpdateSkater() = 0;                    // after Global::SetSkater
    virtual void UpdateTextSpin() = 0;                  // after Global::SetSpin
    virtual void SetSkates(const DMSkate& skates) = 0;  // after Global::SkatesSet: the hub's `skates` field
};
