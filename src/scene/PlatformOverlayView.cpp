/*
 * Keeps a set of canvas objects in step with the state of the platform services. Build creates
 * each of them once, hidden, and wires their buttons to the services. After that OnUpdate advances
 * the services and OnLateUpdate copies their state to the screen, so a frame draws what its own
 * update produced. The view decides nothing about when something shows or closes: a press only
 * calls a service, and the result is seen when OnLateUpdate next reads it.
 */
#include "scene/PlatformOverlayView.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "meta/ButtonPopAnim.h"
#include "meta/Language.h"
#include "meta/TextRenderer.h"
#include "platform/DesktopOverlays.h"
#include "platform/Services.h"
#include "scene/UiFactory.h"

using engine::Color;
using engine::GameObject;

namespace {
// Density-independent pixels to canvas units of the 1080-wide reference screen (a 420 dpi phone when the device
// reports no density).
float DpToCanvas(float dp) {
    // One dp is one pixel at 160 dpi. With the 420 fallback 320 dp become 840 units and 50 dp
    // become 131.25.
    float dpi = engine::Input::Dpi() > 0.0f ? engine::Input::Dpi() : 420.0f;
    return dp * dpi / 160.0f;
}

// Skips a missing label and an unchanged value, so it can be called every frame without setting
// the same text again.
void SetText(engine::Text* text, const std::string& value) {
    if (text && text->text != value) text->SetText(value);
}
}  // namespace

void PlatformOverlayView::Build(GameObject& canvas) {
    UiFactory ui(scene());
    // The callbacks below capture ads by value, so each holds its own copy of this handle after
    // Build returns. They go on using the service that was in place at build time, while
    // OnLateUpdate looks it up afresh.
    auto& ads = platform::Services::Overlays().ads;
    UiFactory::TextStyle dark;
    dark.color = Color::FromRgb(0x22223b);

    // Banner strip at the bottom, sized in dp when first shown (the display's density may not be known yet).
    banner = &ui.Rect(canvas, "AdBanner", {0.5f, 0.0f}, {}, {});
    banner->AddComponent<engine::Image>().color = Color::FromRgb(0xfff3c4);
    // The stand-ins click when pressed, as every control does, without shrinking (an advert keeps its size).
    banner->AddComponent<ButtonPopAnim>().isAnim = false;
    auto& bannerButton = banner->AddComponent<engine::Button>();
    bannerButton.onClick.AddListener([this, ads] {
        // The id is the one OnLateUpdate last found visible; -1 means no strip is up and the press
        // is dropped.
        if (shownBannerId >= 0) ads->ClickBanner(shownBannerId);
    });
    UiFactory::TextStyle bannerStyle = dark;
    bannerStyle.fontSize = 40;
    bannerLabel = &ui.Label(*banner, "AdBannerLabel", "TEST ADVERT", false, {0.5f, 0.5f}, {}, {}, bannerStyle);
    banner->SetActive(false);

    // Full-screen advert.
    fullScreen = &ui.Fill(canvas, "AdFullScreen");
    fullScreen->AddComponent<engine::Image>().color = Color{0.07f, 0.08f, 0.16f, 0.97f};
    fullScreen->AddComponent<ButtonPopAnim>().isAnim = false;
    fullScreen->AddComponent<engine::Button>().onClick.AddListener([ads] { ads->ClickFullScreen(); });
    UiFactory::TextStyle title;
    title.fontSize = 84;
    title.color = Color::FromRgb(0xffd23f);
    fullScreenTitle = ui.Label(*fullScreen, "AdTitle", "", false, {0.5f, 0.5f}, {1000.0f, 200.0f}, {0.0f, 300.0f},
                                title).GetComponent<engine::Text>();
    UiFactory::TextStyle small;
    small.fontSize = 36;
    small.bold = false;
    small.color = Color{1, 1, 1, 0.7f};
    fullScreenUnit = ui.Label(*fullScreen, "AdUnit", "", false, {0.5f, 0.5f}, {1000.0f, 80.0f}, {0.0f, 150.0f}, small)
                          .GetComponent<engine::Text>();
    UiFactory::TextStyle countdown;
    countdown.fontSize = 160;
    fullScreenCountdown = ui.Label(*fullScreen, "AdCountdown", "", false, {0.5f, 0.5f}, {600.0f, 260.0f},
                                    {0.0f, -100.0f}, countdown).GetComponent<engine::Text>();
    // Closing only tells the service. The advert leaves the screen when FullScreen() reports None.
    fullScreenClose = &ui.Button(*fullScreen, "AdCloseButton", "button_icon_red", {1.0f, 1.0f}, {150.0f, 150.0f},
                                 {-110.0f, -130.0f}, {}, "close", [ads] { ads->Close(); });
    fullScreen->SetActive(false);

    // Leaderboard screen.
    leaderboard = &ui.Fill(canvas, "LeaderboardOverlay");
    ui.Backdrop(*leaderboard, "LeaderboardBackdrop");
    GameObject& panel = ui.Picture(*leaderboard, "LeaderboardPanel", "popup", {0.5f, 0.5f}, {900.0f, 1300.0f}, {});
    UiFactory::TextStyle list = dark;
    list.fontSize = 44;
    list.alignment = engine::TextAnchor::UpperLeft;
    list.bold = false;
    leaderboardText = ui.Label(panel, "LeaderboardText", "", false, {0.5f, 0.5f}, {800.0f, 1000.0f}, {0.0f, -40.0f},
                                list).GetComponent<engine::Text>();
    // Nothing is captured here: the leaderboard service is looked up at the moment of the press.
    leaderboardClose = &ui.Button(panel, "LeaderboardCloseButton", "button_icon_red", {1.0f, 1.0f}, {130.0f, 130.0f},
                                  {-40.0f, -40.0f}, {}, "close",
                                  [] { platform::Services::Overlays().leaderboard->Close(); });
    leaderboard->SetActive(false);

    // "Shared" notice.
    toast = &ui.Picture(canvas, "ShareToast", "pill", {0.5f, 0.0f}, {700.0f, 110.0f}, {0.0f, 420.0f});
    UiFactory::TextStyle toastStyle;
    toastStyle.fontSize = 44;
    toastText = ui.Label(*toast, "ShareToastText", "", false, {0.5f, 0.5f}, {660.0f, 100.0f}, {}, toastStyle)
                     .GetComponent<engine::Text>();
    toast->SetActive(false);
}

// Unscaled time keeps countdowns and notices running while the game's own time is slowed or
// stopped.
void PlatformOverlayView::OnUpdate() { platform::Services::Update(time().unscaledDeltaTime); }

void PlatformOverlayView::OnLateUpdate() {
    auto& overlays = platform::Services::Overlays();
    const auto& ads = *overlays.ads;

    // The first visible strip.
    int visibleId = -1;
    // The view has a single banner object, so the search stops at the first visible strip and
    // later ones are not drawn.
    for (const auto& strip : ads.Banners()) {
        if (strip.visible) {
            visibleId = strip.id;
            break;
        }
    }
    // Stored each frame, also as -1, because the banner's click listener reads it to know which
    // strip was pressed.
    shownBannerId = visibleId;
    if (banner && visibleId >= 0 && !bannerSized) {
        bannerSized = true;
        auto* strip = banner->GetComponent<engine::RectTransform>();
        strip->SetSizeDelta({DpToCanvas(320.0f), DpToCanvas(50.0f)});
        // 25 dp is half of the strip's 50 dp height, which with a centred pivot rests it on the
        // bottom edge of the canvas.
        strip->SetAnchoredPosition({0.0f, DpToCanvas(25.0f)});
        // The label is 20 dp narrower and 6 dp lower than the strip, leaving a margin of 10 dp at
        // the sides and 3 dp above and below.
        bannerLabel->GetComponent<engine::RectTransform>()->SetSizeDelta({DpToCanvas(300.0f), DpToCanvas(44.0f)});
    }
    if (banner) banner->SetActive(visibleId >= 0);

    bool full = ads.FullScreen() != platform::AdPresentation::FullScreenKind::None;
    if (fullScreen) fullScreen->SetActive(full);
    if (full) {
        SetText(fullScreenTitle, ads.FullScreenTitle());
        SetText(fullScreenUnit, ads.FullScreenUnitId());
        // Rounded up so that a started second still counts: 4.2 seconds left show as 5, and the
        // number goes away only when the time has run out.
        int seconds = static_cast<int>(std::ceil(ads.SecondsLeft()));
        // Comparing whole seconds first avoids building a string on frames where the number stays
        // the same.
        if (seconds != shownSeconds) {
            shownSeconds = seconds;
            SetText(fullScreenCountdown, seconds > 0 ? std::to_string(seconds) : "");
        }
        // Refreshed every frame, since the service may allow closing part way through the advert.
        if (fullScreenClose) fullScreenClose->SetInteractable(ads.Closable());
    } else {
        // Forgets the last count, so the next advert writes its number even if it starts at the
        // one this advert ended on.
        shownSeconds = -1;
    }

    const auto& board = *overlays.leaderboard;
    if (leaderboard) leaderboard->SetActive(board.Visible());
    // Written again when the entries or the language change; the player's own line carries the local-name tag.
    if (board.Visible() &&
        (board.Entries().size() != shownLeaderboardEntries || shownLanguage != Language::currentLanguage())) {
        // The remembered count starts at the largest size_t, which no real list reaches, so the
        // first showing writes the text even for an empty board.
        shownLeaderboardEntries = board.Entries().size();
        shownLanguage = Language::currentLanguage();
        const std::string tag = TextRenderer::LocalName();
        std::string lines = board.Title() + "\n\n";
        for (const auto& entry : board.Entries()) {
            // Rank 2, name Rider and score 150 give "2. Rider   150"; on the local player's line
            // two spaces and the tag follow the name.
            lines += std::to_string(entry.rank) + ". " + entry.name + (entry.localPlayer ? "  " + tag : "") + "   " +
                     std::to_string(entry.score) + "\n";
        }
        SetText(leaderboardText, lines);
    }

    const auto& share = *overlays.shareToast;
    if (toast) toast->SetActive(share.Visible());
    // Read only while visible; a hidden notice keeps its last text.
    if (share.Visible()) SetText(toastText, share.Text());
}
