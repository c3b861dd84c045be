#include "scene/ScreenPreparer.h"

#include <algorithm>
#include <chrono>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayoutRebuilder.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/TweenSystem.h"

using engine::GameObject;

namespace {
using Clock = std::chrono::steady_clock;

bool Shown(const GameObject* object) { return object && object->activeInHierarchy(); }

// Visits the objects of a root that are switched on below it (the root itself may be off: it is what opens).
template <typename Visit>
void Walk(GameObject& object, Visit& visit) {
    if (object.IsDestroyed()) return;
    visit(object);
    for (GameObject* child : object.children()) {
        if (child->activeSelf()) Walk(*child, visit);
    }
}

// The text's picture as the UI would draw it in its rectangle now.
void PrepareText(engine::Text& text) {
    engine::RectTransform* rect = text.rectTransform();
    engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!rect || !canvas || !text.enabled()) return;
    engine::Graphic::DrawContext context;
    context.toScreen = &rect->LocalToScreen();
    context.rect = rect->rect();
    context.scaleFactor = canvas->scaleFactor();
    text.PrepareDraw(context);
}
}  // namespace

void ScreenPreparer::OnStart() {
    engine::Graphics* graphics = engine::Graphics::Current();
    skippedAtStart = graphics ? graphics->SkippedFrames() : 0;
    work.assign(screens.size(), Work{});
}

bool ScreenPreparer::Done() const {
    return std::all_of(work.begin(), work.end(), [](const Work& w) { return w.phase == Phase::Done; });
}

bool ScreenPreparer::Opened(const Screen& screen) const {
    return std::any_of(screen.roots.begin(), screen.roots.end(), [](const GameObject* root) { return Shown(root); });
}

bool ScreenPreparer::IdleFrame() const {
    // Every frame drawn (a window, or headless drawing each frame), the first one past.
    const engine::Graphics* graphics = engine::Graphics::Current();
    if (!graphics || !graphics->Renderer() || graphics->SkippedFrames() != skippedAtStart) return false;
    if (scene().GetTime().frameCount == 0) return false;
    if (!Shown(menu) || std::any_of(over.begin(), over.end(), [](const GameObject* o) { return Shown(o); })) {
        return false;
    }
    const engine::Input& input = engine::Input::Main();
    if (input.TouchCount() > 0 || !input.InputString().empty() || input.MouseScrollDelta() != 0.0f) return false;
    for (engine::KeyCode key : {engine::KeyCode::Escape, engine::KeyCode::Return, engine::KeyCode::Backspace}) {
        if (input.GetKeyDown(key)) return false;
    }
    const engine::TweenSystem* tweens = engine::TweenSystem::Of(scene());
    return !tweens || tweens->ActiveCount() == 0;
}

void ScreenPreparer::OnLateUpdate() {
    for (size_t i = 0; i < work.size(); ++i) {
        if (Opened(screens[i])) {
            // It did its own first opening (or opens again): nothing of it is prepared or kept any more.
            work[i].phase = Phase::Done;
            work[i].pictures.clear();
            work[i].preparedPictures = 0;
        }
    }
    if (!IdleFrame()) return;
    KeepPrepared();
    if (Done()) return;
    const auto start = Clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(stepBudgetMs);
    ++preparingFrames;
    for (size_t i = 0; i < work.size() && Clock::now() - start < budget; ++i) {
        while (work[i].phase != Phase::Done && Clock::now() - start < budget) {
            ++steps;
            if (!Step(i)) break;
        }
        if (work[i].phase != Phase::Done) break;  // one screen at a time: the first ones are ready soonest
    }
}

void ScreenPreparer::Collect(size_t index) {
    Work& w = work[index];
    // A picture shown twice is found on the renderer the second time.
    auto add = [&](const std::shared_ptr<engine::Texture>& texture) {
        if (texture) w.pictures.push_back(texture);
    };
    auto visit = [&](GameObject& object) {
        object.ForEachComponent<engine::Component>([&](engine::Component& c) {
            if (!c.enabled()) return;
            if (auto* image = dynamic_cast<engine::Image*>(&c); image && image->sprite) add(image->sprite->texture);
            if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(&c); sprite && sprite->sprite) {
                add(sprite->sprite->texture);
            }
            if (auto* raw = dynamic_cast<engine::RawImage*>(&c)) add(raw->texture);
        });
    };
    for (GameObject* root : screens[index].roots) {
        if (root) Walk(*root, visit);
    }
    if (screens[index].pictures) {
        for (const auto& sprite : screens[index].pictures()) {
            if (sprite) add(sprite->texture);
        }
    }
    w.collected = true;
}

bool ScreenPreparer::Step(size_t index) {
    Work& w = work[index];
    const Screen& screen = screens[index];
    engine::Graphics* graphics = engine::Graphics::Current();
    switch (w.phase) {
    case Phase::Pictures: {
        if (!w.collected) Collect(index);
        if (w.preparedPictures >= w.pictures.size()) {
            w.phase = Phase::Layout;
            return true;
        }
        std::shared_ptr<engine::Texture> texture = w.pictures[w.preparedPictures].lock();
        if (!texture || texture->OnRenderer(graphics->RendererId())) {
            ++w.preparedPictures;
            return true;
        }
        // Decoded aside first (this thread goes on meanwhile), then handed to the renderer. A file that could not
        // be decoded there is left to its draw, which reports it.
        // Once decoded (or failed there), DecodeAside asks for nothing more.
        if (texture->DecodingAside()) return false;
        texture->NoteDrawn();  // as if shown: the frame's sweep leaves its decode alone
        if (texture->DecodeAside()) return false;
        if (texture->DecodedAhead() || texture->IsResident()) graphics->Preload({texture.get()});
        ++w.preparedPictures;
        return true;
    }
    case Phase::Layout:
        for (GameObject* root : screen.roots) {
            engine::RectTransform* rect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
            if (rect && rect->RootCanvas()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        }
        w.phase = Phase::Texts;
        return true;
    case Phase::Texts: {
        // The next text in walk order; those before it are found prepared (a few comparisons each).
        size_t seen = 0;
        bool prepared = false;
        auto visit = [&](GameObject& object) {
            if (prepared) return;
            object.ForEachComponent<engine::Text>([&](engine::Text& text) {
                if (prepared || seen++ < w.next) return;
                PrepareText(text);
                prepared = true;
            });
        };
        for (GameObject* root : screen.roots) {
            if (root && !prepared) Walk(*root, visit);
        }
        if (prepared) {
            ++w.next;
        } else {
            w.phase = Phase::Done;
        }
        return true;
    }
    case Phase::Done:
        break;
    }
    return true;
}

void ScreenPreparer::KeepPrepared() {
    for (const Work& w : work) {
        // The one being prepared too: a sweep does not take away what is decoding for it.
        for (size_t i = 0; i < std::min(w.preparedPictures + 1, w.pictures.size()); ++i) {
            if (std::shared_ptr<engine::Texture> texture = w.pictures[i].lock()) texture->NoteDrawn();
        }
    }
}
