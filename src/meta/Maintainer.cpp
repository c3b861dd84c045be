/*
 * Runs the menu hub: signs the player in, copies the stored profile into the labels, switches and
 * buttons of the scene, and opens the shared popups. Creation publishes Instance and the
 * listeners, start begins the sign-in, and its answer goes through OnSignInResult to LoggedIn,
 * which refreshes the displays whether or not it succeeded. The Update methods read Global, so a
 * change is stored there first and shown from there. Answers that arrive later hold a weak pointer
 * to alive and do nothing once the hub is destroyed. Sharing, rating, links and the leaderboard go
 * out through platform::Services.
 */
#include "meta/Maintainer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/Texture.h"
#include "engine/Bitmap.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/DataFolders.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/LanguageChanger.h"
#include "meta/StringExtensions.h"
#include "platform/DeviceFunctions.h"
#include "platform/AppEvents.h"
#include "platform/GameServices.h"
#include "platform/HttpClient.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "platform/ShareSheet.h"
#include "services/ManagerAds.h"
#include "services/ManagerSound.h"
#include "state/TextCase.h"
#include "state/UtilScript.h"

namespace {
void SetAll(const std::vector<engine::Text*>& labels, const std::string& text) {
    for (engine::Text* label : labels) {
        if (label) label->SetText(text);
    }
}

// Bytes of the UTF-8 character that starts with `lead` (1 for a byte no character starts with).
size_t CharacterLength(unsigned char lead) {
    // The tests run from the highest lead byte down, so the first match decides: 0xE2 gives 3 and
    // 0xC3 gives 2. A continuation byte such as 0xA9 falls through to 1, which keeps a scan over
    // broken text moving.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

// ---------------------------------------------------------------- creation

void Maintainer::OnCreate() {
    Instance = this;
    Global::SetProfileListener(this);
    // The handler looks Instance up at each call and captures no pointer, so it reaches whichever
    // hub is current at that moment.
    Language::SetLanguageChangedHandler([] {
        if (Instance) Instance->LanguageChanged();
    });
    engine::Device::SetTargetFrameRate(60);
    engine::Device::SetRunInBackground(true);
    engine::Device::SetMultiTouchEnabled(true);
    engine::Device::SetScreenNeverSleeps(true);
    engine::SetActiveIfPresent(crossPromoteAdText, true);
    isVibrationSupporting = platform::Services::Device().HasVibrator();
    auto& games = platform::Services::Games();
    games.Configure({.savedGames = true});
    games.Activate();
    // A stored name means there is a profile to show before the sign-in answers. Without one the
    // displays wait for LoggedIn, which fills them once OnSignInResult has set a name.
    if (!Global::username().empty()) SetElements();
}

void Maintainer::OnStart() {
    engine::Device::OnLowMemory(&Maintainer::OnLowMemory);
    // The loading popup covers the wait only when a user id is stored. LoggedIn takes it down
    // after a failed sign-in too, so the player isn't held up by it.
    if (!Global::userID().empty()) Loading(true);
    UtilScript::Log(logTag, "Signing In");
    // The answer may come after this hub is gone (a rebuilt scene): then it must not touch it.
    platform::Services::Games().Authenticate([this, alive = std::weak_ptr<bool>(alive)](bool success) {
        if (!alive.expired()) OnSignInResult(success);
    });
}

void Maintainer::OnDestroy() {
    // Dropping alive first makes the weak pointers held by pending answers expire. The profile
    // listener and Instance are cleared only while they still point here, so a newer hub that has
    // already registered keeps its place.
    alive.reset();
    engine::Device::OnLowMemory(nullptr);
    if (Global::profileListener() == this) Global::SetProfileListener(nullptr);
    if (Instance == this) {
        Instance = nullptr;
        Language::SetLanguageChangedHandler(nullptr);
    }
}

void Maintainer::OnSignInResult(bool isSignedIn) {
    if (Instance != this) return;  // the hub went away while the sign-in ran
    // A name that is already stored is kept, whatever the sign-in says. Only an empty one is
    // filled, from the lower-cased display name or, when the sign-in failed, the fixed
    // placeholder.
    if (Global::username().empty()) {
        if (isSignedIn) {
            Global::SetUsername(StringExtensions::ToLower(platform::Services::Games().DisplayName()));
        } else {
            Global::SetUsername("username");
        }
    }
    LoggedIn();
}

void Maintainer::LoggedIn() {
    Loading(false);
    if (invokerLoggedInButton) invokerLoggedInButton->Invoke();
    // The tutorial is opened by invoking its button as if it were pressed, and only while the
    // stored tutorial value is 0.
    if (Global::tutorial() == 0 && invokerTutorialButton) invokerTutorialButton->Invoke();
    SetElements();
}

// Unlike the sign-in at start, this one leaves the username and the popups alone and just hands
// the result to onAnswer. If the hub is destroyed first, onAnswer is not called, so a caller must
// not count on an answer.
void Maintainer::SignIn(std::function<void(bool signedIn)> onAnswer) {
    UtilScript::Log(logTag, "Signing In");
    platform::Services::Games().Authenticate(
        [alive = std::weak_ptr<bool>(alive), onAnswer = std::move(onAnswer)](bool success) {
            if (!alive.expired() && onAnswer) onAnswer(success);
        });
}

void Maintainer::SignOut() {
    UtilScript::Log(logTag, "Signing Out");
    platform::Services::Games().SignOut();
}

// ---------------------------------------------------------------- skater appearance

Global::SkaterType Maintainer::SkaterTypeOf(int id) {
    using T = Global::SkaterType;
    // The position in this table is the skater id, so the order must stay as it is: id 2 is
    // DarkBlue and id 11 is Yellow. Reordering it would give players another skater for the id
    // they have stored. A new skater goes at the end.
    static constexpr T byId[] = {T::Original, T::Red,         T::DarkBlue, T::Black,  T::Green,  T::Orange,
                                 T::White,    T::Pink,        T::LightYellow, T::Blue, T::Purple, T::Yellow};
    // A negative id or one past the table, 12 or more, falls back to Original instead of reading
    // outside the array.
    if (id < 0 || id >= static_cast<int>(std::size(byId))) return T::Original;
    return byId[id];
}

void Maintainer::SetSkater(Global::SkaterType& innerSkaterType, int id) { innerSkaterType = SkaterTypeOf(id); }

// Changes only the skater shown by this hub and stores nothing, so the next UpdateSkater goes back
// to the stored choice. The keptDecoded marks are not touched here either; KeepWornPoses or
// PreloadSkater has to follow for them to match.
void Maintainer::SetSkaterLocal(int id) { SetSkater(skaterType, id); }

void Maintainer::KeepWornPoses() {
    // The worn skater's poses stay decoded once drawn (a trick's pose first shown mid-ride is not decoded again
    // there); the others' may be let go once nothing shows them.
    for (int type = 0; type <= static_cast<int>(Global::SkaterType::Purple); ++type) {
        // Each set is visited, not only the worn one, so the mark is also taken off the skater
        // worn before. The loop ends at Purple, so a type numbered above it would be left out.
        const bool worn = static_cast<Global::SkaterType>(type) == skaterType;
        for (const std::shared_ptr<engine::Sprite>& sprite : SetOf(static_cast<Global::SkaterType>(type))) {
            if (sprite && sprite->texture) sprite->texture->keptDecoded = worn;
        }
    }
}

void Maintainer::PreloadSkater() {
    // The marks are set even when there is no graphics to preload with. The list below holds plain
    // pointers; the sprites of the set keep owning the textures.
    KeepWornPoses();
    engine::Graphics* graphics = engine::Graphics::Current();
    if (!graphics) return;
    std::vector<engine::Texture*> poses;
    for (const std::shared_ptr<engine::Sprite>& sprite : SetOf(skaterType)) {
        if (sprite && sprite->texture) poses.push_back(sprite->texture.get());
    }
    graphics->Preload(poses);
}

void Maintainer::UpdateSkater() {
    SetSkater(skaterType, Global::skater());
    KeepWornPoses();
}

const Maintainer::SpriteSet& Maintainer::SetOf(Global::SkaterType type) const {
    using T = Global::SkaterType;
    switch (type) {
        case T::Original: return skaterOriginal;
        case T::Red: return skaterRed;
        case T::Yellow: return skaterYellow;
        case T::White: return skaterWhite;
        case T::Black: return skaterBlack;
        case T::DarkBlue: return skaterDarkBlue;
        case T::Green: return skaterGreen;
        case T::Orange: return skaterOrange;
        case T::Pink: return skaterPink;
        case T::LightYellow: return skaterLightYellow;
        case T::Blue: return skaterBlue;
        case T::Purple: return skaterPurple;
    }
    // Reached only by a value that matches none of the cases, for instance one cast from a number
    // outside the enum.
    return skaterOriginal;
}

Maintainer::SpriteSet& Maintainer::SetOf(Global::SkaterType type) {
    // Reuses the const lookup so the switch exists once. Casting const away is allowed because
    // this overload is called only on a hub that isn't const.
    return const_cast<SpriteSet&>(std::as_const(*this).SetOf(type));
}

std::shared_ptr<engine::Sprite> Maintainer::GetSprite(int index) { return GetSpriteAsSprite(skaterType, index); }

std::shared_ptr<engine::Sprite> Maintainer::GetSpriteAsSprite(const Global::SkaterType& innerSkaterType, int index) {
    const SpriteSet& set = SetOf(innerSkaterType);
    // The index is checked while still signed; turned into size_t first, -1 would become a huge
    // number. An index outside the set throws, so the moves of a flip-book must fit the set, while
    // an empty slot inside it comes back as a null sprite.
    if (index < 0 || index >= static_cast<int>(set.size())) {
        throw std::out_of_range("sprite index " + std::to_string(index) + " outside the skater sprite set");
    }
    return set[static_cast<size_t>(index)];
}

void Maintainer::SetBackground(int i) {
    if (i < 0) return;
    // The picture decides whether anything changes: without one for i the method returns and the
    // bottom colour stays too. With three sprites and two colours, i = 2 changes the picture and
    // keeps the previous colour.
    if (bgImage && i < static_cast<int>(bgSprites.size())) {
        bgImage->sprite = bgSprites[static_cast<size_t>(i)];
    } else {
        return;
    }
    if (bgBottomImage && i < static_cast<int>(bgBottomColors.size())) {
        bgBottomImage->color = bgBottomColors[static_cast<size_t>(i)];
    }
}

// ---------------------------------------------------------------- displays

void Maintainer::SetElements() {
    skates = Global::skates();
    UpdateSkater();
    UpdateTextSpin();
    UpdateTextCoin();
    UpdateAdsRemoved();
    UpdateTextUsername();
    UpdateSwitchVibration();
}

void Maintainer::UpdateTextSpin() {
    const int held = Global::spin();
    SetAll(spins, std::to_string(held));
    for (engine::GameObject* badge : spinBadges) engine::SetActiveIfPresent(badge, held > 0);
    for (engine::Button* button : spinButtons) {
        if (button) button->colors.normalColor = held > 0 ? engine::Color::White() : spinButtonEmptyColor;
    }
}

void Maintainer::UpdateTextCoin() {
    // A held display wins over the stored balance. After HoldCoinDisplay(500), a balance that
    // grows to 700 still reads as 500 through every refresh, until ReleaseCoinDisplay shows 700.
    SetAll(coins, UtilScript::FormatAsDotted(coinDisplayHeld ? coinDisplayShown : Global::coin()));
}

void Maintainer::HoldCoinDisplay(int64_t shown) {
    coinDisplayHeld = true;
    coinDisplayShown = shown;
    UpdateTextCoin();
}

void Maintainer::ReleaseCoinDisplay() {
    coinDisplayHeld = false;
    UpdateTextCoin();
}

void Maintainer::UpdateAdsRemoved() {
    // The stored flag picks which of two buttons is invoked, so the scene's own actions on them
    // open or close the remove-ads offer. Setup runs in both cases, after the flag has been
    // stored.
    engine::Button* invoker = Global::adsRemoved() != 0 ? invokerRemoveAdsCloseButton : invokerRemoveAdsOpenButton;
    if (invoker) invoker->Invoke();
    if (managerAds) managerAds->Setup();
}

void Maintainer::UpdateTextUsername() {
    std::string name = Global::username();
    SetAll(usernames, name);
    if (inputUsername) inputUsername->SetText(name);
}

void Maintainer::UpdateSwitchVibration() {
    bool on = Global::vibration() != 0;
    engine::SetActiveIfPresent(vibrationSwitchON, on);
    engine::SetActiveIfPresent(vibrationSwitchOFF, !on);
    // Vibrate reads this copy, not the stored setting, so a changed setting takes effect once this
    // method has run.
    isVibrationON = on;
}

// ---------------------------------------------------------------- username

void Maintainer::InputUsernameChange() {
    if (!inputUsername) return;
    std::string filtered = FilteredUsername(inputUsername->text());
    // Writing back without a notification keeps the correction from raising another change event
    // and calling this handler again. Text that already passes is left untouched.
    if (filtered != inputUsername->text()) inputUsername->SetTextWithoutNotify(filtered);
}

std::string Maintainer::FilteredUsername(std::string_view text) {
    std::string s = StringExtensions::ToLower(StringExtensions::Trim(text));
    // The rule holds for every start of a name that holds it, so the longest passing start is found by growing
    // it one character at a time until the rule fails: at most 16 short checks, whatever the text's length.
    size_t kept = 0;
    while (kept < s.size()) {
        // The length comes from the lead byte alone, so it is capped at the end of the text: a
        // lone 0xE2 as the last byte asks for 3 bytes where only 1 is left.
        const size_t next = std::min(s.size(), kept + CharacterLength(static_cast<unsigned char>(s[kept])));
        if (!UtilScript::CheckUsernameRequirements(std::string_view(s).substr(0, next))) break;
        // kept moves by whole characters, so the resize below never cuts one in half. If the very
        // first character fails, the result is empty.
        kept = next;
    }
    s.resize(kept);
    return s;
}

void Maintainer::OnUsernameInputEnd() {
    if (!inputUsername) return;
    newUsername = StringExtensions::Trim(inputUsername->text());
    // A name of nothing but spaces counts as empty after the trim. The player gets the error
    // message, and the field is put back to the stored name.
    if (newUsername.empty()) {
        Info(Language::Get("error"), Language::Get("invalid_username"));
        UpdateTextUsername();
        return;
    }
    if (newUsername != Global::username()) Global::SetUsername(StringExtensions::ToLower(newUsername));
}

// ---------------------------------------------------------------- popups

void Maintainer::Info(const std::string& title, const std::string& message) {
    // A message shows its own controls only: the free-spin offer is the no-spins message's, which adds it after.
    engine::SetActiveIfPresent(infoPopupGainSpinButton, false);
    engine::SetActiveIfPresent(infoPopup, true);
    if (infoTitle) infoTitle->SetText(title);
    if (infoMessage) infoMessage->SetText(message);
}

void Maintainer::Loading(bool willOpen) { engine::SetActiveIfPresent(loadingPopup, willOpen); }

void Maintainer::GainedSpin() {
    if (gainPopupText) gainPopupText->SetText("1");
    // The three Gained methods share one popup, so each sets every panel; otherwise the panel of
    // an earlier gain would still show. The popup itself is switched on last, when its content is
    // ready.
    engine::SetActiveIfPresent(gainPopupCoinPanel, false);
    engine::SetActiveIfPresent(gainPopupSpinPanel, true);
    engine::SetActiveIfPresent(gainPopupRemoveAdsPanel, false);
    engine::SetActiveIfPresent(gainPopup, true);
}

void Maintainer::GainedCoin(int64_t diff) {
    if (gainPopupText) gainPopupText->SetText(UtilScript::FormatAsDotted(diff));
    engine::SetActiveIfPresent(gainPopupCoinPanel, true);
    engine::SetActiveIfPresent(gainPopupSpinPanel, false);
    engine::SetActiveIfPresent(gainPopupRemoveAdsPanel, false);
    engine::SetActiveIfPresent(gainPopup, true);
}

void Maintainer::GainedRemoveAds() {
    // The amount text is shared as well and is emptied here, or the number of the previous gain
    // would stand beside the remove-ads panel.
    if (gainPopupText) gainPopupText->SetText("");
    engine::SetActiveIfPresent(gainPopupCoinPanel, false);
    engine::SetActiveIfPresent(gainPopupSpinPanel, false);
    engine::SetActiveIfPresent(gainPopupRemoveAdsPanel, true);
    if (invokerRemoveAdsCloseButton) invokerRemoveAdsCloseButton->Invoke();
    engine::SetActiveIfPresent(gainPopup, true);
}

void Maintainer::NoSpinLeft() {
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundError();
    Info(Language::Get("ups"), Language::Get("not_enough_spin"));
    // Must come after Info, which hides this button for every message.
    engine::SetActiveIfPresent(infoPopupGainSpinButton, true);
}

void Maintainer::NoCoinLeft(int need) {
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundError();
    if (noLeftPopupNeedText) noLeftPopupNeedText->SetText(UtilScript::FormatAsDotted(need));
    engine::SetActiveIfPresent(noLeftPopup, true);
}

// ---------------------------------------------------------------- device and engine

void Maintainer::Vibrate() {
    if (isVibrationSupporting && isVibrationON) platform::Services::Device().Vibrate(100);
}

void Maintainer::SwitchVibrate() { Global::SetVibration(Global::vibration() == 0 ? 1 : 0); }

void Maintainer::SetTimeScale(float i) { time().SetTimeScale(i); }

void Maintainer::LanguageChanged() {
    if (languageChanger) languageChanger->LanguageChanged();
}

void Maintainer::QuitGame() { UtilScript::QuitGame(); }

void Maintainer::OnLowMemory() {
    UtilScript::Log(logTag, "Low Memory Detected");
    UtilScript::ClearRAM();
    if (Global::isLowMemoryDevice()) {
        // The target level is 0 on a low-memory device and 1 on others. It is compared first, so
        // repeated warnings don't set the same level again.
        if (engine::Device::QualityLevel() != 0) UtilScript::SetQualityLevel(0);
    } else if (engine::Device::QualityLevel() != 1) {
        UtilScript::SetQualityLevel(1);
    }
}

// ---------------------------------------------------------------- sharing, rating, links and the leaderboard

namespace {
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that contains the placeholder
    // itself can't loop forever. from must not be empty, because an empty text is found at every
    // position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// To the nearest whole number, halves to the even neighbour.
float RoundHalfEven(float value) {
    float floor = std::floor(value);
    float diff = value - floor;
    if (diff > 0.5f) return floor + 1.0f;
    if (diff < 0.5f) return floor;
    // Only an exact half gets here: 2.5 becomes 2 and 3.5 becomes 4.
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

const std::string& GamePageAddress() {
    const auto& options = platform::PlatformOptions::Current();
    // Only the language at index 1 has its own address; any other gets the English one.
    return Global::clientLanguage() == Global::languages[1] ? options.gamePageAddressTr : options.gamePageAddressEn;
}
}  // namespace

std::filesystem::path Maintainer::ScreenshotPath() {
    return engine::DataFolders::Temporary() / (std::string(Global::projectName) + "_SS.png");
}

std::string Maintainer::ScreenshotShareText() {
    return ReplaceAll(Language::Get("ss_share_text"), "[url]", GamePageAddress());
}

int Maintainer::StripHeight(float frameHeight, float scaleFactor) {
    float h = RoundHalfEven(frameHeight);
    // The height is rounded before and after scaling. A frame of 300.5 at scale 1.5 becomes 300,
    // then 450, and the strip is 448 high. A missing frame counts as 0 and gives -2, which
    // TakeScreenshot treats as nothing to read.
    float h2 = RoundHalfEven(scaleFactor * h);
    return static_cast<int>(h2) - 2;
}

void Maintainer::ShareApp() {
    platform::Services::Share().Share(ReplaceAll(Language::Get("app_share"), "[url]", GamePageAddress()));
}

void Maintainer::ShareScreenshotFull() { StartRoutine(TakeScreenshotFull()); }

void Maintainer::ShareScreenshot(bool isSP) {
    // Set before the routine is started, because TakeScreenshot reads it to decide whether the
    // meter text is shown.
    isSSSP = isSP;
    StartRoutine(TakeScreenshot());
}

engine::Routine Maintainer::TakeScreenshotFull() {
    // The screen can be read only once the frame has been drawn, so the routine waits for its end.
    co_await engine::EndOfFrame{};
    engine::Bitmap image = engine::Screenshot::ReadScreen(0, 0, Global::screenWidth(), Global::screenHeight());
    std::filesystem::path path = ScreenshotPath();
    // This reason stands when the picture is empty, since SavePng is then not called and can't
    // give its own.
    std::string error = "nothing is drawn";
    if (image.Empty() || !image.SavePng(path, &error)) {
        UtilScript::LogError(logTag, "Screenshot not written: " + error);
        co_return;
    }
    UtilScript::Log(logTag, "SS File Path: " + path.string());
    // Frees the pixels before sharing, which needs only the file.
    image = {};
    platform::Services::Share().Share(ScreenshotShareText(), path);
}

engine::Routine Maintainer::TakeScreenshot() {
    // The canvas goes on before the wait so that it is part of the frame that is read.
    if (ssCanvas) ssCanvas->gameObject().SetActive(true);
    if (ssCanvasMeterText) {
        ssCanvasMeterText->gameObject().SetActive(isSSSP);
        for (engine::Text* label : spMeterText) {
            // Hidden labels are passed over, so the text comes from the screen in view. If several
            // labels are active, the last one wins.
            if (label && label->gameObject().activeInHierarchy()) ssCanvasMeterText->SetText(label->text);
        }
    }
    co_await engine::EndOfFrame{};
    float frameHeight = ssCanvasImage ? ssCanvasImage->rect().height : 0.0f;
    float scaleFactor = ssCanvas ? ssCanvas->scaleFactor() : 1.0f;
    int height = StripHeight(frameHeight, scaleFactor);
    int width = Global::screenWidth();
    // Centres the strip vertically: on a screen 1920 high, a strip of 448 starts at 736.
    int bottom = (Global::screenHeight() - height) / 2;
    engine::Bitmap image;
    if (height > 0) image = engine::Screenshot::ReadScreen(0, bottom, width, height);
    std::string error = height > 0 ? "nothing is drawn" : "the strip has no height";
    bool written = !image.Empty() && image.SavePng(ScreenshotPath(), &error);
    image = {};
    // Switched off before the result is checked, so a failed screenshot doesn't leave the canvas
    // on screen.
    if (ssCanvas) ssCanvas->gameObject().SetActive(false);
    if (!written) {
        UtilScript::LogError(logTag, "Screenshot not written: " + error);
        co_return;
    }
    platform::Services::Share().Share(ScreenshotShareText(), ScreenshotPath());
}

void Maintainer::RateUs() {
    // Nothing opens once the player has gone to the store from here, or while the popup is already
    // up.
    if (Global::rateUsClicked() != 0 || (ratePopup && ratePopup->activeSelf())) return;
    UtilScript::Log(logTag, "Showing Rate Us Popup");
    CancelInvoke(&Maintainer::RateUsSecond);  // a second page due from an earlier opening
    for (engine::Image* star : rateStars) {
        if (star) star->color = rateStarInActiveColor;
    }
    // Panels alternate between the two pages: with four of them, 0 and 2 make the first page, and
    // RateUsSecond shows 1 and 3 instead.
    for (size_t i = 0; i < ratePopupPanels.size(); ++i) engine::SetActiveIfPresent(ratePopupPanels[i], i % 2 == 0);
    engine::SetActiveIfPresent(ratePopup, true);
}

void Maintainer::RateUsStar(int i) {
    // A rating below 3 only closes the popup. Nothing is stored, so RateUs may open it again
    // later.
    if (i < 3) {
        CancelInvoke(&Maintainer::RateUsSecond);
        engine::SetActiveIfPresent(ratePopup, false);
        return;
    }
    // Colours the first i stars, 0 to 3 for i = 4, and stops at the end of the list if i is
    // larger. The colours stay until RateUs resets them at the next opening.
    for (size_t k = 0; k < rateStars.size() && k < static_cast<size_t>(i); ++k) {
        if (rateStars[k]) rateStars[k]->color = engine::Color::White();
    }
    Invoke(&Maintainer::RateUsSecond, 1.0f, "RateUsSecond");
}

void Maintainer::RateUsSecond() {
    for (size_t i = 0; i < ratePopupPanels.size(); ++i) engine::SetActiveIfPresent(ratePopupPanels[i], i % 2 == 1);
}

void Maintainer::RateUsClose() {
    // Without the cancel, a page change still due from RateUsStar would run on the closed popup.
    CancelInvoke(&Maintainer::RateUsSecond);
    engine::SetActiveIfPresent(ratePopup, false);
}

void Maintainer::RateUsRedirect() {
    platform::Services::AppEventsService().LogAppEvent("fb_mobile_rate");
    CancelInvoke(&Maintainer::RateUsSecond);
    engine::SetActiveIfPresent(ratePopup, false);
    // Stored before the store opens, so the choice is already recorded when the player leaves the
    // game.
    Global::SetRateUsClicked(1);
    OpenStore();
}

void Maintainer::OpenURL(const std::string& url) { platform::Services::Device().OpenURL(url); }

void Maintainer::OpenStore() { OpenURL(platform::PlatformOptions::Current().gameStoreLink); }

void Maintainer::OpenURLPrivacyPolicy() {
    // The language and path are appended directly, so webSiteAddress must end with a slash: for en
    // the address ends in "en/privacy-policy".
    OpenURL(platform::PlatformOptions::Current().webSiteAddress + Global::clientLanguage() + "/privacy-policy");
}

void Maintainer::OpenURLTermsOfUse() {
    OpenURL(platform::PlatformOptions::Current().webSiteAddress + Global::clientLanguage() + "/terms-of-services");
}

void Maintainer::IOSOpenGameCenter() { OpenURL("App-prefs:root=GameCenter:"); }

void Maintainer::CheckInternetConnection(std::function<void(bool reachable)> callback) {
    platform::Services::Http().Get(
        Global::netCheckURLs[0],
        [alive = std::weak_ptr<bool>(alive), callback = std::move(callback)](platform::HttpResult result) {
            if (alive.expired() || !callback) return;
            // A redirect such as 302 counts as reachable, while a 404 or no response at all does
            // not.
            callback(result.hasResponse && result.status < 400);
        });
}

void Maintainer::OpenLeaderboard() {
    auto& games = platform::Services::Games();
    if (games.IsSignedIn()) {
        games.ShowLeaderboard(platform::PlatformOptions::Current().leaderboardId);
        return;
    }
    games.Authenticate([this, alive = std::weak_ptr<bool>(alive)](bool success) {
        if (alive.expired() || !success) return;
        auto& service = platform::Services::Games();
        Global::SetUsername(TextCase::ToUpper(service.DisplayName()));
        // Asking again before the call stops a loop: if the service reports success but still
        // isn't signed in, OpenLeaderboard would start another sign-in each time.
        if (service.IsSignedIn()) OpenLeaderboard();
    });
}

void Maintainer::UpdateScoreboard(int64_t total) {
    auto& games = platform::Services::Games();
    if (!games.IsSignedIn()) return;
    // The answer is only logged and captures just the number, so it needs no alive check and may
    // come after the hub is gone.
    games.ReportScore(total, platform::PlatformOptions::Current().leaderboardId, [total](bool success) {
        UtilScript::Log(logTag, "UpdateScoreboard with te following value: " + std::to_string(total) +
                                    ", success?: " + (success ? "True" : "False"));
    });
}
