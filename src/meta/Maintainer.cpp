#include "meta/Maintainer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/LanguageChanger.h"
#include "meta/StringExtensions.h"
#include "platform/DeviceFunctions.h"
#include "platform/GameServices.h"
#include "platform/Services.h"
#include "services/ManagerAds.h"
#include "state/UtilScript.h"

namespace {
void SetAll(const std::vector<engine::Text*>& labels, const std::string& text) {
    for (engine::Text* label : labels) {
        if (label) label->SetText(text);
    }
}

// Drops the last UTF-8 character (not just its last byte).
std::string WithoutLastCharacter(std::string text) {
    if (text.empty()) return text;
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
    return text;
}
}  // namespace

// ---------------------------------------------------------------- creation

void Maintainer::OnCreate() {
    Instance = this;
    Global::SetProfileListener(this);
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
    if (!Global::username().empty()) SetElements();
}

void Maintainer::OnStart() {
    engine::Device::OnLowMemory(&Maintainer::OnLowMemory);
    if (!Global::userID().empty()) Loading(true);
    UtilScript::Log(logTag, "Signing In");
    platform::Services::Games().Authenticate([this](bool success) { OnSignInResult(success); });
}

void Maintainer::OnDestroy() {
    engine::Device::OnLowMemory(nullptr);
    if (Global::profileListener() == this) Global::SetProfileListener(nullptr);
    if (Instance == this) {
        Instance = nullptr;
        Language::SetLanguageChangedHandler(nullptr);
    }
}

void Maintainer::OnSignInResult(bool isSignedIn) {
    if (Instance != this) return;  // the hub went away while the sign-in ran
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
    if (Global::tutorial() == 0 && invokerTutorialButton) invokerTutorialButton->Invoke();
    SetElements();
}

void Maintainer::SignOut() {
    UtilScript::Log(logTag, "Signing Out");
    platform::Services::Games().SignOut();
}

// ---------------------------------------------------------------- skater appearance

Global::SkaterType Maintainer::SkaterTypeOf(int id) {
    using T = Global::SkaterType;
    static constexpr T byId[] = {T::Original, T::Red,         T::DarkBlue, T::Black,  T::Green,  T::Orange,
                                 T::White,    T::Pink,        T::LightYellow, T::Blue, T::Purple, T::Yellow};
    if (id < 0 || id >= static_cast<int>(std::size(byId))) return T::Original;
    return byId[id];
}

void Maintainer::SetSkater(Global::SkaterType& innerSkaterType, int id) { innerSkaterType = SkaterTypeOf(id); }

void Maintainer::SetSkaterLocal(int id) { SetSkater(skaterType, id); }

void Maintainer::UpdateSkater() { SetSkater(skaterType, Global::skater()); }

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
    return skaterOriginal;
}

std::shared_ptr<engine::Sprite> Maintainer::GetSprite(int index) { return GetSpriteAsSprite(skaterType, index); }

std::shared_ptr<engine::Sprite> Maintainer::GetSpriteAsSprite(const Global::SkaterType& innerSkaterType, int index) {
    const SpriteSet& set = SetOf(innerSkaterType);
    if (index < 0 || index >= static_cast<int>(set.size())) {
        throw std::out_of_range("sprite index " + std::to_string(index) + " outside the skater sprite set");
    }
    return set[static_cast<size_t>(index)];
}

void Maintainer::SetBackground(int i) {
    if (i < 0) return;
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

void Maintainer::UpdateTextSpin() { SetAll(spins, std::to_string(Global::spin())); }

void Maintainer::UpdateTextCoin() { SetAll(coins, UtilScript::FormatAsDotted(Global::coin())); }

void Maintainer::UpdateAdsRemoved() {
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
    isVibrationON = on;
}

void Maintainer::UpdateScoreboard(int64_t total) {
    // The leaderboard report arrives with the sharing and leaderboard screen.
    UtilScript::Log(logTag, "UpdateScoreboard: " + std::to_string(total));
}

// ---------------------------------------------------------------- username

void Maintainer::InputUsernameChange() {
    if (!inputUsername) return;
    std::string s = StringExtensions::ToLower(StringExtensions::Trim(inputUsername->text()));
    if (UtilScript::CheckUsernameRequirements(s)) {
        inputUsername->SetText(s);  // setting the text it already has fires nothing
    } else {
        inputUsername->SetText(WithoutLastCharacter(s));
    }
}

void Maintainer::OnUsernameInputEnd() {
    if (!inputUsername) return;
    newUsername = StringExtensions::Trim(inputUsername->text());
    if (newUsername.empty()) {
        Info(Language::Get("error"), Language::Get("invalid_username"));
        UpdateTextUsername();
        return;
    }
    if (newUsername != Global::username()) Global::SetUsername(StringExtensions::ToLower(newUsername));
}

// ---------------------------------------------------------------- popups

void Maintainer::Info(const std::string& title, const std::string& message) {
    engine::SetActiveIfPresent(infoPopup, true);
    if (infoTitle) infoTitle->SetText(title);
    if (infoMessage) infoMessage->SetText(message);
}

void Maintainer::Loading(bool willOpen) { engine::SetActiveIfPresent(loadingPopup, willOpen); }

void Maintainer::GainedSpin() {
    if (gainPopupText) gainPopupText->SetText("1");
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
    if (gainPopupText) gainPopupText->SetText("");
    engine::SetActiveIfPresent(gainPopupCoinPanel, false);
    engine::SetActiveIfPresent(gainPopupSpinPanel, false);
    engine::SetActiveIfPresent(gainPopupRemoveAdsPanel, true);
    if (invokerRemoveAdsCloseButton) invokerRemoveAdsCloseButton->Invoke();
    engine::SetActiveIfPresent(gainPopup, true);
}

void Maintainer::NoSpinLeft() {
    Info(Language::Get("ups"), Language::Get("not_enough_spin"));
    engine::SetActiveIfPresent(infoPopupGainSpinButton, true);
}

void Maintainer::NoCoinLeft(int need) {
    (void)need;  // the popup names no amount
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
        if (engine::Device::QualityLevel() != 0) UtilScript::SetQualityLevel(0);
    } else if (engine::Device::QualityLevel() != 1) {
        UtilScript::SetQualityLevel(1);
    }
}
