#include "engine/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#if defined(__unix__)
#include <locale.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/AppSettings.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/StartupMemory.h"
#include "engine/StartupTimeline.h"

namespace engine {
namespace {
#ifdef __EMSCRIPTEN__
constexpr bool onWebPage = true;
#else
constexpr bool onWebPage = false;
#endif
constexpr size_t windowPreparedBytes = size_t{2} << 20;
// What the first frame's pictures, their renderer copies and its prepared copies take at 1080x1920, with room.
constexpr size_t firstFrameReserveBytes = size_t{26} << 20;

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether OpenGL would draw on a graphics processor. Without one, Mesa runs GL on the CPU (llvmpipe): loading it
// and compiling its shaders costs some hundred milliseconds before the first frame and about 100 MB, and SDL's
// software renderer into the window draws the same frame for a fraction of both. On Linux a GPU shows as a DRM
// render node, NVIDIA's control device or WSL's GPU device; LIBGL_ALWAYS_SOFTWARE asks Mesa for the CPU.
// Elsewhere the GL renderer is taken as hardware.
bool HasGraphicsProcessor() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE"); value && *value && std::strcmp(value, "0") != 0) {
        return false;
    }
    std::error_code ec;
    for (const char* device : {"/dev/nvidiactl", "/dev/dxg"}) {
        if (std::filesystem::exists(device, ec)) return true;
    }
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
#elif defined(__EMSCRIPTEN__)
    // The page tells (app/web/pre.js): a browser whose WebGL is drawn on the CPU (SwiftShader, llvmpipe) draws the
    // frame slower than our own drawer does, and waits on it every frame; the frame is then drawn here and put
    // into the canvas.
    return EM_ASM_INT({ return Module.vorloSoftwareGl ? 0 : 1; }) != 0;
#else
    return true;
#endif
}
}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, Input& input, std::string& error) {
    // Touch and mouse stay apart: the input maps the mouse to finger 0 itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a desktop session SDL would fall back to an invisible offscreen window: only the console's
    // display (KMSDRM) is tried then, unless SDL_VIDEODRIVER asks for a driver.
    const bool driverChosen = EnvironmentSet("SDL_VIDEODRIVER");
#ifdef __EMSCRIPTEN__
    const bool consoleOnly = false;  // the page's canvas
#else
    const bool consoleOnly = !driverChosen && !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY");
#endif
    if (consoleOnly) SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
    // SDL_RENDER_DRIVER in the environment picks the renderer itself.
    const bool software = !EnvironmentSet("SDL_RENDER_DRIVER") && !HasGraphicsProcessor();
    if (software) {
        // The software renderer's window surface: shared memory with the display, not a GL texture (SDL would
        // open a GL context to find out which is faster).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    std::unique_ptr<Window> w(new Window());
    w->input = &input;
    const int width = std::max(1, options.width), height = std::max(1, options.height);
    // The page's canvas is there at once (and the page's thread must not wait on another).
    const bool aside = software && !consoleOnly && !onWebPage && SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (!aside) {
        if (!w->ReachDisplay(options, driverChosen, consoleOnly, error)) return nullptr;
        StartupTimeline::MarkAt("video", w->videoMs);
        StartupTimeline::MarkAt("window", w->windowMs);
    }
    if (software) Log::Info("#Window: no graphics processor; drawing with the software renderer");
    // The first frame's pictures and copies, drawn in main memory, come from pages made resident aside.
    if (software && !onWebPage) StartupMemory::Begin(firstFrameReserveBytes);
    // Opened aside, the window is handed to the graphics once it is there (the first present).
    w->graphicsValue = Graphics::CreateForWindow(w->window, width, height, options.vsync, software, error);
    if (!w->graphicsValue) {
        if (!aside) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Drawn in main memory, the window's screen and its own surface take two screens already: few prepared copies
    // are kept (the GPU's renderer keeps none).
    w->graphicsValue->SetPreparedLimit(windowPreparedBytes);
    StartupTimeline::Mark("renderer");
    w->lastPresent = std::chrono::steady_clock::now();
    if (!aside) {
        w->graphicsValue->DrawableSize(w->followedWidth, w->followedHeight);  // the screen as given stands for it
        return w;
    }

    // SDL starts its clock on first use, which is not safe on two threads at once: this thread starts it.
    SDL_GetTicks();
#if defined(__unix__)
    // SDL's X11 start sets the process's locale to the environment's for a moment (to open the input method):
    // this thread keeps its own copy of the current one meanwhile, so numbers it reads and writes stay the same.
    if (locale_t own = duplocale(LC_GLOBAL_LOCALE)) {
        uselocale(own);
        w->callerLocale = own;
    }
#endif
    w->opened = false;
    w->openStartMs = StartupTimeline::Now();
    w->opener = std::thread([raw = w.get(), options, driverChosen] {
        raw->opened = raw->ReachDisplay(options, driverChosen, false, raw->openError);
        if (raw->opened) {
            // The window's surface (shared memory with the display) made and shown black, so that the first
            // present only copies the frame.
            if (SDL_Surface* shown = SDL_GetWindowSurface(raw->window)) {
                SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
                SDL_UpdateWindowSurface(raw->window);
                raw->surfaceShown = true;
            }
        }
        raw->surfaceMs = StartupTimeline::Now();
        SDL_TLSCleanup();  // SDL's per-thread error text: a thread SDL did not start drops it itself
        raw->openerDone.store(true, std::memory_order_release);
    });
    return w;
}

bool Window::ReachDisplay(const Options& options, bool driverChosen, bool consoleOnly, std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = consoleOnly ? "no display found" : SDL_GetError();
        return false;
    }
    videoMs = StartupTimeline::Now();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = "no display found";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const int width = std::max(1, options.width), height = std::max(1, options.height);
    float windowScale = options.scale;
    if (windowScale <= 0.0f) {
        SDL_Rect usable{0, 0, width, height};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 720};
        windowScale = std::min({1.0f, 0.9f * usable.w / width, 0.9f * usable.h / height});
    }
    scale = windowScale;
    const int windowWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int windowHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                              windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StopTextInput();
    float diagonal = 0, horizontal = 0, vertical = 0;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) == 0 && horizontal > 0) dpi = horizontal / scale;
    windowMs = StartupTimeline::Now();
    return true;
}

bool Window::FinishOpening() {
    if (!opener.joinable()) return opened;
    opener.join();
#if defined(__unix__)
    if (callerLocale) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(static_cast<locale_t>(callerLocale));
        callerLocale = nullptr;
    }
#endif
    if (opened) {
        StartupTimeline::MarkAside("video", openStartMs, videoMs);
        StartupTimeline::MarkAside("window", videoMs, windowMs);
        StartupTimeline::MarkAside("window surface", windowMs, surfaceMs);
        graphicsValue->AttachWindow(window);
    }
    return opened;
}

bool Window::OpenFailed(std::string& error) {
    if (FinishOpening()) return false;
    error = openError;
    return true;
}

Window::~Window() {
    FinishOpening();
    StartupMemory::End();
    graphicsValue.reset();
    if (window) SDL_DestroyWindow(window);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

float Window::ScreenDpi() {
    FinishOpening();
    return dpi;
}

float Window::DrawableScaleX() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    graphicsValue->DrawableSize(dw, dh);
    return ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
}

float Window::DrawableScaleY() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    graphicsValue->DrawableSize(dw, dh);
    return wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
}

bool Window::DrawableToScreen(float x, float y, Vector2& screen) const {
    const Graphics::Viewport v = graphicsValue->WindowViewport();
    if (v.width <= 0 || v.height <= 0) return false;
    const float sx = (x - v.x) * graphicsValue->Width() / v.width;
    const float syTop = (y - v.y) * graphicsValue->Height() / v.height;
    const float height = static_cast<float>(graphicsValue->Height());
    screen = {std::clamp(sx, 0.0f, static_cast<float>(graphicsValue->Width())), std::clamp(height - syTop, 0.0f, height)};
    return sx >= 0 && sx <= graphicsValue->Width() && syTop >= 0 && syTop <= height;
}

bool Window::PumpEvents() {
    // Still being opened: no event can have come yet (the first frame is drawn meanwhile).
    if (opener.joinable() && !openerDone.load(std::memory_order_acquire)) return !quit;
    if (!FinishOpening()) return false;
    // Settings the game may have changed during the last frame.
    if (input->TextInputRequested() != textInputOn) {
        textInputOn = input->TextInputRequested();
        if (textInputOn) SDL_StartTextInput();
        else SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
        // The page's text field takes the focus: a phone shows its keyboard (app/web/pre.js).
        EM_ASM({ if (Module.vorloTextInput) Module.vorloTextInput($0); }, textInputOn);
#endif
    }
    if (AppSettings::ScreenNeverSleeps() != screenSaverBlocked) {
        screenSaverBlocked = AppSettings::ScreenNeverSleeps();
        if (screenSaverBlocked) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
#ifndef __EMSCRIPTEN__
    // In the background without background running, the loop waits for the window to come back. A hidden page
    // gets no animation frames from the browser: its loop waits without us.
    while (paused && !quit && !AppSettings::RunInBackground()) {
        if (SDL_WaitEventTimeout(&event, 250)) Handle(event);
    }
#endif
    return !quit;
}

void Window::Handle(const SDL_Event& event) {
    auto mousePoint = [&](int x, int y, Vector2& screen) {
        return DrawableToScreen(x * DrawableScaleX(), y * DrawableScaleY(), screen);
    };
    auto button = [](Uint8 sdlButton) {
        switch (sdlButton) {
            case SDL_BUTTON_LEFT: return 0;
            case SDL_BUTTON_RIGHT: return 1;
            case SDL_BUTTON_MIDDLE: return 2;
            default: return -1;
        }
    };
    switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_APP_LOWMEMORY:
            Device::RaiseLowMemory();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    paused = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    paused = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    FollowDrawableSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = button(event.button.button);
            Vector2 p;
            const bool inside = mousePoint(event.button.x, event.button.y, p);
            if (b < 0 || (event.type == SDL_MOUSEBUTTONDOWN && !inside)) break;
            input->Post(InputEvent::Finger(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown
                                                                            : InputEvent::Type::MouseUp,
                                           InputEvent::Source::Mouse, b, p));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 p;
            mousePoint(event.motion.x, event.motion.y, p);
            input->Post(InputEvent::Finger(InputEvent::Type::MouseMove, InputEvent::Source::Mouse, 0, p));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            InputEvent e;
            e.type = InputEvent::Type::MouseWheel;
            e.wheel = event.wheel.preciseY;
            input->Post(std::move(e));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int dw = 0, dh = 0;
            graphicsValue->DrawableSize(dw, dh);
            Vector2 p;
            const bool inside = DrawableToScreen(event.tfinger.x * dw, event.tfinger.y * dh, p);
            InputEvent::Type type = event.type == SDL_FINGERDOWN   ? InputEvent::Type::FingerDown
                                    : event.type == SDL_FINGERUP ? InputEvent::Type::FingerUp
                                                                 : InputEvent::Type::FingerMove;
            if (type == InputEvent::Type::FingerDown && !inside) break;
            input->Post(InputEvent::Finger(type, InputEvent::Source::Touchscreen, event.tfinger.fingerId, p));
            break;
        }
        case SDL_TEXTINPUT: {
            if (!textInputOn) break;
            InputEvent e;
            e.type = InputEvent::Type::Text;
            e.text = event.text.text;
            input->Post(std::move(e));
            break;
        }
        case SDL_KEYDOWN: {
            InputEvent e;
            e.type = InputEvent::Type::Key;
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE: e.key = KeyCode::Backspace; break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: e.key = KeyCode::Return; break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: e.key = KeyCode::Escape; break;
                default: return;
            }
            input->Post(std::move(e));
            break;
        }
        default:
            break;
    }
}

void Window::FollowDrawableSize() {
    if (!onWebPage) return;
    int width = 0, height = 0;
    graphicsValue->DrawableSize(width, height);
    if (width <= 0 || height <= 0 || (width == followedWidth && height == followedHeight)) return;
    const double factor = followedWidth > 0 ? static_cast<double>(Device::ScreenWidth()) / followedWidth : 1.0;
    followedWidth = width;
    followedHeight = height;
    const int screenWidth = std::max(1, static_cast<int>(std::lround(width * factor)));
    const int screenHeight = std::max(1, static_cast<int>(std::lround(height * factor)));
    if (screenWidth == Device::ScreenWidth() && screenHeight == Device::ScreenHeight()) return;
    Log::Info("#Window: the canvas is now " + std::to_string(width) + "x" + std::to_string(height) +
              "; the screen follows at " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
    Device::SetResolution(screenWidth, screenHeight, false);
}

void Window::PrepareFirstPresent() {
    // Opened aside, the opening thread shows the surface itself.
    if (presents == 0 && !opener.joinable() && opened && !surfaceShown) graphicsValue->PrepareWindowSurface();
}

void Window::Present() {
    if (presents == 0) {
        StartupTimeline::Mark("first frame");
        if (opener.joinable()) {
            const bool ready = FinishOpening();
            StartupTimeline::Mark("waiting for the window");
            if (!ready) return;
        }
    }
    if (!opened) return;
    graphicsValue->PresentToWindow();
    if (presents++ == 0) {
        StartupTimeline::Mark("first present");
        StartupMemory::End();
        Log::Info("#Window: first frame shown: " + StartupTimeline::Summary());
    }
#ifdef __EMSCRIPTEN__
    return;  // the browser paces the frames (its animation callback)
#endif
    // Without vsync (or with a target below the display's rate) wait out the rest of the frame's budget.
    const auto budget = std::chrono::duration<double>(1.0 / AppSettings::TargetFrameRate());
    const auto elapsed = std::chrono::steady_clock::now() - lastPresent;
    if (elapsed < budget) std::this_thread::sleep_for(budget - elapsed);
    lastPresent = std::chrono::steady_clock::now();
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// What a phone's on-screen keyboard typed into the page's text field without key events: text, and key codes
// (8 Backspace, 13 Return), as SDL's own events.
extern "C" EMSCRIPTEN_KEEPALIVE void vorlo_web_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    SDL_PushEvent(&event);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vorlo_web_key(int code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code == 8 ? SDLK_BACKSPACE : SDLK_RETURN;
    SDL_PushEvent(&event);
}
#endif
