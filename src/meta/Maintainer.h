#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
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
class Canvas;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Routine;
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
    // The pose set of a skater type (the scene fills them in).
    SpriteSet& SetOf(Global::SkaterType type);
    const SpriteSet& SetOf(Global::SkaterType type) const;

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
    engine::Text* noLeftPopupNeedText = nullptr;  // the price the coins do not cover (may be absent)
    engine::GameObject* vibrationSwitchON = nullptr;
    engine::GameObject* vibrationSwitchOFF = nullptr;
    engine::Color halfOpacityColor{1, 1, 1, 0.5f};
    DMSkate skates;
    std::vector<engine::Text*> coins;
    std::vector<engine::Text*> spins;
    // Shown only while a spin is held (a count badge has nothing to say at 0).
    std::vector<engine::GameObject*> spinBadges;
    // Look usable only while a spin is held; they stay pressable, and a press with none left says so.
    std::vector<engine::Button*> spinButtons;
    engine::Color spinButtonEmptyColor{0.62f, 0.62f, 0.66f, 0.55f};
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
    // Hands every pose of the current colour variant to the renderer (Graphics::Preload): a run's start does this,
    // so that no pose is decoded in the middle of the ride the first time it shows.
    void PreloadSkater();
    // Marks the worn skater's poses kept decoded by the sweep of undrawn pictures, and the others' not.
    void KeepWornPoses();
    static Global::SkaterType SkaterTypeOf(int id);
    // The pose `index` of the current colour variant; throws std::out_of_range outside the set.
    std::shared_ptr<engine::Sprite> GetSprite(int index);
    std::shared_ptr<engine::Sprite> GetSpriteAsSprite(const Global::SkaterType& innerSkaterType, int index);
    void SetBackground(int i);

    // ---- Profile displays (also the refreshes the profile setters call)
    void UpdateTextSpin() override;
    void UpdateTextCoin() override;
    // While held, the coin labels keep showing `shown` whatever the stored balance becomes (a prize stored
    // ahead of the animation that reveals it); releasing writes the stored balance, and counters count up to it.
    void HoldCoinDisplay(int64_t shown);
    void ReleaseCoinDisplay();
    void UpdateAdsRemoved() override;
    void UpdateTextUsername() override;
    void UpdateSwitchVibration() override;
    void UpdateSkater() override;
    void UpdateScoreboard(int64_t total) override;
    void SetSkates(const DMSkate& model) override { skates = model; }

    // ---- Sign-in and username
    // Signs the player in to the game services again (the settings' sign-in): logs "Signing In"; onAnswer gets
    // whether it worked, on the main thread, unless this hub is gone by then. The stored username stays.
    void SignIn(std::function<void(bool signedIn)> onAnswer);
    void SignOut();
    // The field's change handler: the field's text becomes FilteredUsername of it, set without firing the change
    // again, so any text that arrives at once (a paste of any length) is filtered in one pass.
    void InputUsernameChange();
    void OnUsernameInputEnd();
    // `text` trimmed, in lower case and cut back to its longest start that passes the username rule (at most 15
    // letters or digits): what the field keeps of it. Linear in the text's length.
    static std::string FilteredUsername(std::string_view text);

    // ---- Popups
    // The message popup with its title and text, and no control of another message (the free-spin offer).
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

    // ---- Sharing, rating, links and the leaderboard
    // Scene: the rate-us popup, its stars (first to last) and its five parts (0, 2, 4 the first page; 1, 3
    // the second); the overlay drawn only while a run screenshot is taken, its metre label and its frame
    // (whose height sets the strip's); the ride's metre labels, the shown one copied onto the overlay.
    engine::GameObject* ratePopup = nullptr;
    std::vector<engine::Image*> rateStars;
    std::vector<engine::GameObject*> ratePopupPanels;
    engine::Canvas* ssCanvas = nullptr;
    engine::Text* ssCanvasMeterText = nullptr;
    engine::RectTransform* ssCanvasImage = nullptr;
    std::vector<engine::Text*> spMeterText;
    engine::Color rateStarInActiveColor{1, 1, 1, 0.3f};
    bool isSSSP = false;  // the screenshot being taken is of a run (shows the metre label)

    // The share sheet with the app's text only.
    void ShareApp();
    // The whole screen, once this frame is drawn, to ScreenshotPath(), then the share sheet with it.
    void ShareScreenshotFull();
    // A full-width strip centred vertically, as high as the overlay's frame, with the overlay shown.
    void ShareScreenshot(bool isSP);
    // Opens the rate-us popup unless it is open or the player already went to the store from it.
    void RateUs();
    // The i-th star (1 for the first): below 3 closes the popup; otherwise colours the stars up to it and
    // shows the second page one game second later.
    void RateUsStar(int i);
    // The popup's way to the store; from then on RateUs never opens it again.
    void RateUsRedirect();
    // The popup's close button: hidden, with no second page still due.
    void RateUsClose();
    void OpenURL(const std::string& url);
    void OpenStore();
    void OpenURLPrivacyPolicy();
    void OpenURLTermsOfUse();
    void IOSOpenGameCenter();
    // Reports to callback (on the main thread, later) whether the first connectivity address answered
    // without an error; a 4xx or 5xx answer counts as no connection.
    void CheckInternetConnection(std::function<void(bool reachable)> callback);
    // Shows the leaderboard of total trophies, signing in first when needed.
    void OpenLeaderboard();
    // Where the screenshots are written: the temporary folder's "Vorlo_SS.png".
    static std::filesystem::path ScreenshotPath();
    // The share text of a screenshot: "ss_share_text" with every "[url]" replaced by the game's page for the
    // client language.
    static std::string ScreenshotShareText();
    // The strip's height in pixels for a frame of frameHeight layout units on a canvas of that scale factor:
    // both roundings to the nearest whole number, halves to even, then 2 pixels less.
    static int StripHeight(float frameHeight, float scaleFactor);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void SetSkater(Global::SkaterType& innerSkaterType, int id);
    void SetElements();
    void LoggedIn();
    void OnSignInResult(bool isSignedIn);

    // ---- Sharing, rating, links and the leaderboard
    void RateUsSecond();
    engine::Routine TakeScreenshotFull();
    engine::Routine TakeScreenshot();
    bool coinDisplayHeld = false;
    int64_t coinDisplayShown = 0;
    // Pending answers (sign-in, score reports, connectivity) check it: nothing acts after the hub is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
