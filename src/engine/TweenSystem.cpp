/*
 * Runs timed animations of game objects, one State per tween, stepped once per OnUpdate. Create
 * appends a fresh or pooled State, Advance waits out its delay, Begin captures the start values,
 * Apply writes the eased value, and Complete writes the exact end and calls back. Ending a tween
 * just sets its done flag; Compact later moves such states to the pool, so callbacks may start or
 * kill tweens while a loop over the states is running. Handles hold an id rather than a State
 * pointer and look it up on each call, after checking that the system is still live.
 */
#include "engine/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SystemRegistry.h"
#include "engine/TweenLink.h"

namespace engine {
namespace {

// Shared by all systems and counted upward, so a State reused from the pool gets a new id and old
// handles no longer find it. Starting at 1 leaves 0 for the empty handle.
uint64_t nextTweenId = 1;

// A callback is game code: what it throws is logged and goes no further.
template <typename Call>
void Guarded(const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("#TweenSystem: ") + what + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("#TweenSystem: ") + what + " failed");
    }
}

// Length of the segment a-b measured with 10 samples along it (exact for the straight segments of our paths).
float SegmentLength(Vector3 a, Vector3 b) {
    constexpr int samples = 10;
    float length = 0.0f;
    Vector3 previous = a;
    for (int k = 1; k <= samples; ++k) {
        Vector3 p = Vector3::Lerp(a, b, static_cast<float>(k) / samples);
        length += Vector3::Distance(previous, p);
        previous = p;
    }
    return length;
}

}  // namespace

// The registry entry serves both Of and the liveness check that handles make before they use their
// system pointer.
TweenSystem::TweenSystem(Scene& sceneValue) : scene(&sceneValue) {
    SystemRegistry<TweenSystem>::Add(scene, this);
    scene->AddSystem(this);
}

TweenSystem::~TweenSystem() {
    // Links belong to their objects and can outlive this system; with a null pointer their
    // destructor calls nothing here.
    for (TweenLink* link : links) link->system = nullptr;
    SystemRegistry<TweenSystem>::Remove(this);
    if (scene) scene->RemoveSystem(this);
}

TweenSystem* TweenSystem::Of(const Scene& scene) { return SystemRegistry<TweenSystem>::Find(&scene); }

// Ends the tweens without callbacks and lets go of the scene. The null scene makes Create refuse
// further tweens and keeps the destructor from calling RemoveSystem on a scene that is gone.
void TweenSystem::OnSceneDestroyed(Scene&) {
    for (auto& s : states) s->done = true;
    Compact();
    for (TweenLink* link : links) link->system = nullptr;
    links.clear();
    SystemRegistry<TweenSystem>::Remove(this);
    scene = nullptr;
}

// Returns a State with the common fields set, or null when the object cannot be tweened; the
// caller then fills in what its kind needs. Pooled states carry old data, so the fields are reset
// here one by one.
TweenSystem::State* TweenSystem::Create(Kind kind, GameObject& owner, float durationSeconds) {
    if (!scene || owner.IsDestroyed() || &owner.scene() != scene) {
        Log::Error("#TweenSystem: cannot tween " + owner.name + ": the object is gone or not in this scene");
        return nullptr;
    }
    auto* link = owner.GetComponent<TweenLink>();
    if (!link) {
        link = &owner.AddComponent<TweenLink>(*this);
        links.push_back(link);
    } else if (link->system != this) {
        // The object has a link from an earlier system, for instance one already destroyed, which
        // left the pointer null. It is adopted instead of adding a second one.
        link->system = this;
        links.push_back(link);
    }
    std::unique_ptr<State> state;
    if (!pool.empty()) {
        state = std::move(pool.back());
        pool.pop_back();
    } else {
        state = std::make_unique<State>();
    }
    State& s = *state;
    s.id = nextTweenId++;
    s.kind = kind;
    s.owner = &owner;
    s.target = &owner;
    // Negative, infinite and NaN durations become 0, which completes the tween in its first update
    // after the delay.
    s.duration = std::isfinite(durationSeconds) ? std::max(durationSeconds, 0.0f) : 0.0f;
    s.delay = 0.0f;
    s.ease = defaultEase;
    s.elapsed = 0.0;
    s.createdAt = scene->GetTime().time;
    s.started = false;
    s.done = false;
    s.fromGetter = false;
    s.points.clear();
    s.reach.clear();
    s.totalLength = 0.0f;
    s.nextWaypoint = 0;
    // Begin and Apply prefer this pointer to the getter and setter, so one left from a previous
    // use would be written through.
    s.value = nullptr;
    states.push_back(std::move(state));
    // Still valid after the move: the vector owns a pointer, and the State itself stays at its
    // heap address.
    return &s;
}

Tween TweenSystem::HandleOf(State* state) { return state ? Tween(this, state->id) : Tween(); }

// Binary search, which relies on states staying in ascending id order: Create appends and Compact
// keeps the order. With ids 3, 5 and 9, looking for 6 lands on 9 and returns null. A finished
// tween is still found until Compact runs, so callers check done where it matters.
TweenSystem::State* TweenSystem::Find(uint64_t id) const {
    auto it = std::lower_bound(states.begin(), states.end(), id,
                               [](const std::unique_ptr<State>& s, uint64_t value) { return s->id < value; });
    return it != states.end() && (*it)->id == id ? it->get() : nullptr;
}

Tween TweenSystem::Path(Transform& transform, std::span<const Vector3> points, float durationSeconds) {
    State* s = Create(Kind::Path, transform.gameObject(), durationSeconds);
    // Copies the points, so the caller's span need not outlast this call.
    if (s) s->points.assign(points.begin(), points.end());
    return HandleOf(s);
}

Tween TweenSystem::Move(Transform& transform, Vector3 to, float durationSeconds) {
    State* s = Create(Kind::Move, transform.gameObject(), durationSeconds);
    if (s) s->to = to;
    return HandleOf(s);
}

Tween TweenSystem::MoveY(Transform& transform, float y, float durationSeconds) {
    State* s = Create(Kind::MoveY, transform.gameObject(), durationSeconds);
    if (s) s->toValue = y;
    return HandleOf(s);
}

Tween TweenSystem::LocalRotateAddZ(Transform& transform, float degrees, float durationSeconds) {
    State* s = Create(Kind::LocalRotateAddZ, transform.gameObject(), durationSeconds);
    if (s) s->toValue = degrees;
    return HandleOf(s);
}

Tween TweenSystem::Float(GameObject& owner, std::function<float()> getter, std::function<void(float)> setter,
                         float to, float durationSeconds) {
    State* s = Create(Kind::Float, owner, durationSeconds);
    if (!s) return {};
    s->getter = std::move(getter);
    s->setter = std::move(setter);
    // Makes Begin call the getter once the delay is over, not now.
    s->fromGetter = true;
    s->toValue = to;
    return HandleOf(s);
}

Tween TweenSystem::Float(GameObject& owner, std::function<void(float)> setter, float from, float to,
                         float durationSeconds) {
    State* s = Create(Kind::Float, owner, durationSeconds);
    if (!s) return {};
    s->setter = std::move(setter);
    // The start is fixed here; fromGetter stays false, so Begin leaves it alone.
    s->fromValue = from;
    s->toValue = to;
    return HandleOf(s);
}

Tween TweenSystem::Float(GameObject& owner, float* value, float to, float durationSeconds) {
    if (!value) return {};
    State* s = Create(Kind::Float, owner, durationSeconds);
    if (!s) return {};
    // Read at the start and written on later updates, so the float must stay valid for as long as
    // the tween is active.
    s->value = value;
    s->fromGetter = true;
    s->toValue = to;
    return HandleOf(s);
}

// Returns how many tweens it ended. With complete, each jumps to its end value and calls back
// before this returns, even if its delay was not over.
int TweenSystem::Kill(const void* target, bool complete) {
    int count = 0;
    // A completion may start new tweens of the same target: those live on.
    const size_t existing = states.size();
    for (size_t i = 0; i < existing; ++i) {
        State& s = *states[i];
        // Also skips a tween that an earlier completion in this loop has already ended; it is not
        // counted.
        if (s.done || s.target != target) continue;
        ++count;
        if (complete) {
            Complete(s);
        } else {
            s.done = true;
        }
    }
    return count;
}

bool TweenSystem::IsTweening(const void* target) const {
    // Ended tweens can linger in the list until Compact, so done has to be tested here and in
    // ActiveCount.
    return std::any_of(states.begin(), states.end(), [&](const auto& s) { return !s->done && s->target == target; });
}

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(std::count_if(states.begin(), states.end(), [](const auto& s) { return !s->done; }));
}

void TweenSystem::OnUpdate(Scene& sceneRef) {
    if (states.empty()) return;
    const Time& time = sceneRef.GetTime();
    const double delta = time.deltaTime;
    const double now = time.time;
    // Tweens made during this pass (by callbacks) wait for the next frame.
    const size_t count = states.size();
    for (size_t i = 0; i < count; ++i) {
        State& s = *states[i];
        if (s.done) continue;
        // A tween made earlier in this same frame adds 0 now, because its creation time equals
        // now; from the next frame on it gets the full delta.
        s.elapsed += std::min(delta, now - s.createdAt);  // game time since creation, frame by frame
        Advance(s);
    }
    // Must follow the loop: compacting during it would shift the indices and recycle a State whose
    // callback is still running.
    Compact();
}

void TweenSystem::Advance(State& s) {
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise hold
    // the start back by a frame.
    if (s.elapsed + 1e-7 < s.delay) return;
    if (!s.started) Begin(s);
    // Time beyond the delay counts toward the tween: with delay 0.5, duration 1 and elapsed 0.75,
    // t is 0.25. A zero duration goes straight to the end, avoiding a division by zero.
    double t = s.duration > 0.0f ? (s.elapsed - s.delay) / s.duration : 1.0;
    if (t + 1e-6 >= 1.0) {
        Complete(s);
        return;
    }
    Apply(s, EaseValue(s.ease, static_cast<float>(t)), false);
}

// Captures start values at the first step after the delay, so changes made to the object while
// waiting are taken into account.
void TweenSystem::Begin(State& s) {
    s.started = true;
    Transform& t = s.owner->transform();
    switch (s.kind) {
        case Kind::Path: {
            s.from = t.Position();
            s.reach.resize(s.points.size());
            float distance = 0.0f;
            Vector3 previous = s.from;
            for (size_t i = 0; i < s.points.size(); ++i) {
                distance += SegmentLength(previous, s.points[i]);
                // Distance from the start to each point along the path. From (0,0,0) through
                // (3,0,0) to (3,4,0), reach is 3 and 7 and totalLength is 7.
                s.reach[i] = distance;
                previous = s.points[i];
            }
            s.totalLength = distance;
            s.nextWaypoint = 0;
            break;
        }
        case Kind::Move: s.from = t.Position(); break;
        case Kind::MoveY: s.fromValue = t.Position().y; break;
        case Kind::LocalRotateAddZ: s.fromValue = t.localEulerAngles.z; break;
        case Kind::Float:
            if (s.fromGetter) {
                if (s.value) {
                    s.fromValue = *s.value;
                } else if (s.getter) {
                    Guarded("a tween getter", [&] { s.fromValue = s.getter(); });
                }
            }
            break;
    }
}

// Writes the value for one step. At the end it uses the stored target itself for positions and
// floats, so no interpolation rounding remains.
void TweenSystem::Apply(State& s, float eased, bool atEnd) {
    Transform& t = s.owner->transform();
    switch (s.kind) {
        case Kind::Path: {
            // An empty path moves nothing, yet the tween runs its time and completes as usual.
            if (s.points.empty()) return;
            const float traveled = atEnd ? s.totalLength : eased * s.totalLength;
            Vector3 position = s.points.back();
            if (!atEnd) {
                // Finds the first point not yet passed. With reach 3 and 7 and eased 0.5, traveled
                // is 3.5, so i is 1 and the position lies 0.5 / 4 = 0.125 along the second
                // segment. An eased value above 1 finds no point and stays on the last one.
                size_t i = static_cast<size_t>(std::lower_bound(s.reach.begin(), s.reach.end(), traveled) - s.reach.begin());
                if (i < s.points.size()) {
                    Vector3 a = i == 0 ? s.from : s.points[i - 1];
                    float startDistance = i == 0 ? 0.0f : s.reach[i - 1];
                    float length = s.reach[i] - startDistance;
                    // The length is zero here when the first point coincides with the start and
                    // nothing has been traveled; dividing would give NaN.
                    position = length > 0.0f ? Vector3::Lerp(a, s.points[i], (traveled - startDistance) / length)
                                             : s.points[i];
                }
            }
            t.SetPosition(position);
            // Every point the tween has arrived at, in order; the last ones at the latest at the end.
            const float tolerance = 1e-5f * std::max(1.0f, s.totalLength);
            // One long frame can pass several points, and each is reported. The tolerance grows
            // with the path, for example 0.002 for a length of 200.
            while (s.nextWaypoint < static_cast<int>(s.points.size()) &&
                   (atEnd || s.reach[s.nextWaypoint] <= traveled + tolerance)) {
                // Advanced before the callback: if that kills the tween with complete, the nested
                // Complete carries on with the next point instead of repeating this one.
                int index = s.nextWaypoint++;
                if (s.onWaypoint) Guarded("a waypoint callback", [&] { s.onWaypoint(index); });
                if (s.done) return;
            }
            break;
        }
        case Kind::Move: t.SetPosition(atEnd ? s.to : Vector3::Lerp(s.from, s.to, eased)); break;
        case Kind::MoveY: {
            // Reads the current position on each step, so x and z remain free for other code to
            // move.
            Vector3 p = t.Position();
            p.y = atEnd ? s.toValue : s.fromValue + (s.toValue - s.fromValue) * eased;
            t.SetPosition(p);
            break;
        }
        case Kind::LocalRotateAddZ:
            // Counts from the captured start angle and does not wrap: 350 plus 90 ends at 440.
            t.localEulerAngles.z = s.fromValue + s.toValue * (atEnd ? 1.0f : eased);
            break;
        case Kind::Float: {
            float v = atEnd ? s.toValue : s.fromValue + (s.toValue - s.fromValue) * eased;
            if (s.value) {
                *s.value = v;
            } else if (s.setter) {
                Guarded("a tween setter", [&] { s.setter(v); });
            }
            break;
        }
    }
}

// Reached both when time runs out and from the two Kill calls with complete.
void TweenSystem::Complete(State& s) {
    if (s.done) return;
    // A tween completed during its delay has no start values yet, and the added rotation needs its
    // start angle.
    if (!s.started) Begin(s);
    Apply(s, 1.0f, true);
    if (s.done) return;  // killed by one of its own waypoint callbacks
    // Set before the callback, so a Kill from inside it does nothing and the tween no longer
    // counts as active.
    s.done = true;
    if (s.onComplete) Guarded("a completion callback", [&] { s.onComplete(); });
}

// Called from the link's destructor. Removing the link keeps the system from touching it later;
// the tweens are only marked, as this may happen in the middle of an update. The owner's address
// is compared, its contents are not read.
void TweenSystem::OwnerGone(TweenLink* link) {
    std::erase(links, link);
    const GameObject* owner = &link->gameObject();
    for (auto& s : states) {
        if (s->owner == owner) s->done = true;
    }
}

// Moves ended states to the pool and closes the gaps: with A and C done, A B C D becomes B D.
void TweenSystem::Compact() {
    // In place and in order (ids stay ascending); nothing is allocated once the pool has grown.
    size_t kept = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i]->done) {
            if (kept != i) states[kept] = std::move(states[i]);
            ++kept;
            continue;
        }
        State& s = *states[i];
        // Release what the callbacks captured now, not when the state is reused.
        s.getter = nullptr;
        s.setter = nullptr;
        s.onComplete = nullptr;
        s.onWaypoint = nullptr;
        s.owner = nullptr;
        s.target = nullptr;
        pool.push_back(std::move(states[i]));
    }
    // The slots cut off here have been moved from, so no State is freed.
    states.resize(kept);
}

// The handle.

Tween& Tween::SetEase(Ease ease) {
    if (!SystemRegistry<TweenSystem>::IsLive(system)) return *this;
    // Also works on a running tween: the next update applies the new curve to the same elapsed
    // time, so the value can jump.
    if (auto* s = system->Find(id)) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (!SystemRegistry<TweenSystem>::IsLive(system) || !std::isfinite(seconds)) return *this;
    // Ignored once started, because progress is measured from the end of the delay and a change
    // would shift it.
    if (auto* s = system->Find(id); s && !s->started) s->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (!SystemRegistry<TweenSystem>::IsLive(system)) return *this;
    // Changes what Kill and IsTweening match; the owner stays, so destroying the animated object
    // still ends the tween.
    if (auto* s = system->Find(id)) s->target = target;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (!SystemRegistry<TweenSystem>::IsLive(system)) return *this;
    // Refused once done: the completion callback may be running at that moment, and assigning
    // would destroy the function under it.
    if (auto* s = system->Find(id); s && !s->done) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnWaypoint(std::function<void(int)> callback) {
    if (!SystemRegistry<TweenSystem>::IsLive(system)) return *this;
    if (auto* s = system->Find(id); s && !s->done) s->onWaypoint = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!SystemRegistry<TweenSystem>::IsLive(system)) return;
    auto* s = system->Find(id);
    if (!s || s->done) return;
    if (complete) {
        // Runs the end step and the callbacks at once, before returning to the caller.
        system->Complete(*s);
    } else {
        // Only marks it; the State stays in the list until the next Compact.
        s->done = true;
    }
}

bool Tween::IsActive() const {
    if (!SystemRegistry<TweenSystem>::IsLive(system)) return false;
    const auto* s = system->Find(id);
    return s && !s->done;
}

}  // namespace engine
