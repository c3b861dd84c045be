#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "state/DMSkate.h"
#include "state/Global.h"
#include "state/ProfileListener.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Sprite;
class SpriteRenderer;
class Text;
}  // namespace engine
class LanguageChanger;
class ManagerAds;
class ManagerAnalytics;

// The hub: one component every other part reaches through Instance. Carries the skater's look and the ride's
// tuning values, keeps the profile displays current, owns the small popups, vibrates, and starts the sign-in.
// Instance is set first thing at creation, so the scene must create the hub before every component that reads
// it at its own creation. Main thread only.
class Maintainer : public engine::Component, public ProfileListener {
public:
    static constexpr const char* logTag = "Maintainer";
    static inline Maintainer* Instance = nullptr;

    using SpriteSet = std::vector<std::shared_ptr<engine::Sprite>>;

    // ---- Skater appearance and ride tuning (scene)
    std::vector<int> animHoldSprites;
    std::vector<int> animFlipSprites;
    std::vector<int> animFlipRots;
    int animSpriteIndexUp = 0;
    int animSpriteIndexDown = 0;
    std::vector<int> endImages;
    float speedJumpMultiplier = 1.9f;
    float speedSpinMultiplier = 0.1f;
    float speedFlipMultiplier = 0.25f;
    float speedHoldMultiplier = 0.25f;
    engine::SpriteRenderer* bgImage = nullptr;
    engine::SpriteRenderer* bgBottomImage = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> bgSprites;
    std::vector<engine::Color> bgBottomColors;
    Global::SkaterType skaterType = Global::SkaterType::Original;
    // The twelve parallel sprite sets, by SkaterType (Original to Purple).
    SpriteSet skaterOriginal, skaterRed, skaterYellow, skaterWhite, skaterBlack, skaterDarkBlue, skaterGreen,
        skaterOrange, skaterPink, skaterLightYellow, skaterBlue, skaterPurple;

    // ---- Displays and popups (scene)
    engine::InputField* inputUsername = nullptr;
    std::vector<engine::Text*> usernames;
    engine::GameObject* gainPopup = nullptr;
    engine::GameObject* gainPopupCoinPanel = nullptr;
    engine::GameObject* gainPopupSpinPanel = nullptr;
    engine::GameObject* gainPopupRemoveAdsPanel = nullptr;
    engine::Text* gainPopupText = nullptr;
    engine::GameObject* infoPopupGainSpinButton = nullptr;
    engine::GameObject* infoPopup = nullptr;
    engine::Text* infoTitle = nullptr;
    engine::Text* infoMessage = nullptr;
    engine::GameObject* noLeftPopup = nullptr;
    engine::GameObject* vibrationSwitchON = nullptr;
    engine::GameObject* vibrationSwitchOFF = nullptr;
    engine::Color halfOpacityColor{1, 1, 1, 0.5f};
    DMSkate skates;
    std::vector<engine::Text*> coins;
    std::vector<engine::Text*> spins;
    engine::GameObject* loadingPopup = nullptr;
    engine::Button* invokerLoggedInButton = nullptr;
    engine::Button* invokerTutorialButton = nullptr;
    engine::Button* invokerRemoveAdsOpenButton = nullptr;
    engine::Button* invokerRemoveAdsCloseButton = nullptr;
    engine::GameObject* crossPromoteAdText = nullptr;
    ManagerAnalytics* managerAnalytics = nullptr;
    ManagerAds* managerAds = nullptr;
    LanguageChanger* languageChanger = nullptr;
    bool isVibrationSupporting = false;
    bool isVibrationON = false;
    std::string newUsername;

    // ---- Skater appearance
    void SetSkaterLocal(int id);
    static Global::SkaterType SkaterTypeOf(int id);
    // The pose `index` of the current colour variant; throws std::out_of_range outside the set.
    std::shared_ptr<engine::Sprite> GetSprite(int index);
    std::shared_ptr<engine::Sprite> GetSpriteAsSprite(const Global::SkaterType& innerSkaterType, int index);
    void SetBackground(int i);

    // ---- Profile displays (also the refreshes the profile setters call)
    void UpdateTextSpin() override;
    void UpdateTextCoin() override;
    void UpdateAdsRemoved() override;
    void UpdateTextUsername() override;
    void UpdateSwitchVibration() override;
    void UpdateSkater() override;
    void UpdateScoreboard(int64_t total) override;
    void SetSkates(const DMSkate& model) override { skates = model; }

    // ---- Sign-in and username
    void SignOut();
    void InputUsernameChange();
    void OnUsernameInputEnd();

    // ---- Popups
    void Info(const std::string& title, const std::string& message);
    void Loading(bool willOpen);
    void GainedSpin();
    void GainedCoin(int64_t diff);
    void GainedRemoveAds();
    void NoSpinLeft();
    void NoCoinLeft(int need);

    // ---- Device and engine
    void Vibrate();
    void SwitchVibrate();
    void SetTimeScale(float i);
    void LanguageChanged();
    void QuitGame();
    static void OnLowMemory();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void SetSkater(Global::SkaterType& innerSkaterType, int id);
    const SpriteSet& SetOf(Global::SkaterType type) const;
    void SetElements();
    void LoggedIn();
    void OnSignInResult(bool isSignedIn);
};
