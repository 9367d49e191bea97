/*
 * Runs the frame loop and owns the scenes, clocks and queues of deferred work behind it. Frame
 * moves the clocks on, then takes modules, starts, updates, routines, delayed calls, destruction
 * and scene replacement in a fixed order. Live components sit in raw pointer lists that GoLive
 * fills and GoDead empties, while requests that must survive a deletion hold an ObjectId and look
 * it up again before use. Destroy and LoadScene only record a request, which RunDestruction and
 * RunSceneReplacement carry out later. The free functions and static calls near the end act on
 * whichever world gCurrent points to.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "engine/audio/AudioBackend.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Project.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Copy.h"
#include "engine/scene/Registry.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
// Worlds can nest: the constructor saves the previous value and the destructor puts it back.
World* gCurrent = nullptr;
// The clocks are sums of rounded doubles, so a step or call due exactly now could compare as
// slightly late and slip a whole frame without this margin.
constexpr double kClockSlack = 1e-7;
// The cast drops the fraction: a ratio of 16.7 would allow 16 steps.
constexpr int kMaxFixedStepsPerFrame = int(Time::maximumDeltaTime / Time::fixedDeltaTime);
} // namespace

// One Invoke request. The target is kept by id, so a component deleted before the call is due is
// simply not found.
struct World::DelayedCall {
    ObjectId target;
    std::string method;
    // Measured on clocks_.time, which is scaled game time, so a timeScale of 0 holds the call
    // back.
    double due;
    float repeatRate; // <= 0: once
    // Entries are flagged here and erased at the end of RunDelayed, because a cancel can come from
    // a method that its loop is calling.
    bool cancelled = false;
};

struct World::DelayedDestroy {
    ObjectId target;
    double due;
};

// The one scene request waiting for the end of a frame. `ready` stays null until the scene is
// built, which is how RunSceneReplacement tells the build stage from the swap stage.
struct World::PendingLoad {
    std::string name;
    int buildIndex = -1;
    bool async = false;
    uint64_t requestFrame = 0;
    std::unique_ptr<Scene> ready;
    std::unique_ptr<AsyncOperation> operation;
};

// ---- construction ------------------------------------------------------------------------------

World::World(Options options) : options_(std::move(options)) {
    // Set before the subsystems are created, so code run by their constructors already sees this
    // world as current.
    previous_ = gCurrent;
    gCurrent = this;
    routines_ = std::make_unique<RoutineScheduler>(clocks_);
    audio_ = std::make_unique<RecordingAudioBackend>();

    // The defaults stay in force when project.json fails to load, since the file is read into a
    // separate object and moved over only on success.
    project_ = std::make_unique<Project>(Project::Default());
    if (!options_.contentDir.empty()) {
        const auto file = options_.contentDir / "project.json";
        std::string error;
        Project loaded;
        if (Project::Load(file, loaded, error)) *project_ = std::move(loaded);
        else Log::Error(error);
    }
    project_->RegisterSprites();
    content_ = std::make_unique<ContentLibrary>(options_.contentDir, *project_);

    if (options_.prefsFile.empty()) {
        // Preferences in a fresh file of their own, gone with the world: tests and throw-away runs.
        char pattern[] = "/tmp/brambleo-prefs-XXXXXX";
        // mkdtemp fills in the pattern and creates the directory. On failure it returns null, and
        // the store below is then given the empty path.
        if (char* dir = mkdtemp(pattern)) {
            ownedPrefsDir_ = dir;
            options_.prefsFile = ownedPrefsDir_ / "prefs.json";
        }
    }
    prefs_ = std::make_unique<PrefsStore>(options_.prefsFile);
    PlayerPrefs::SetStore(prefs_.get());

    // Both scenes exist from the start, so activeScene() and persistentScene() can be dereferenced
    // before anything is loaded.
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    active_ = std::make_unique<Scene>("", -1);
    CreateBuiltinModules();
}

World::~World() {
    // Objects first (their destroy callbacks may still use modules and preferences), then the rest.
    TearDownScene(active_);
    // Teardown stops routines and notifies modules for each component, so routines_ and modules_
    // must outlive both scenes.
    TearDownScene(persistent_);
    FlushPrefs();
    modules_.clear();
    // Another world may have installed its own store since, and that one must stay.
    if (PlayerPrefs::Store() == prefs_.get()) PlayerPrefs::SetStore(nullptr);
    prefs_.reset();
    content_.reset();
    routines_.reset();
    if (!ownedPrefsDir_.empty()) {
        std::error_code ec;
        // The error_code overload reports a failed removal in `ec` where the other overload would
        // throw out of the destructor.
        std::filesystem::remove_all(ownedPrefsDir_, ec);
    }
    if (gCurrent == this) gCurrent = previous_;
}

World* World::Current() { return gCurrent; }

const Project& World::project() const { return *project_; }
ContentLibrary& World::content() { return *content_; }

void World::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        options_.screenWidth = width;
        options_.screenHeight = height;
    }
}

IAudioBackend& World::audio() { return *audio_; }
void World::SetAudioBackend(std::unique_ptr<IAudioBackend> backend) {
    // A null backend is ignored, which keeps audio_ valid for audio() and Frame.
    if (backend) audio_ = std::move(backend);
}

void World::AddModule(std::unique_ptr<WorldModule> module) { modules_.push_back(std::move(module)); }

// ---- the frame ---------------------------------------------------------------------------------

void World::Frame(double unscaledDt) {
    // A NaN, infinite or negative step becomes 0: the frame still runs every stage, but its clocks
    // stand still.
    if (!std::isfinite(unscaledDt) || unscaledDt < 0) unscaledDt = 0;
    World* outer = gCurrent;
    gCurrent = this;

    clocks_.frameCount++;
    // Clocks add up in double, so an hour of frames still lands on whole seconds.
    const double unscaled = std::min(unscaledDt, double(Time::maximumDeltaTime));
    // With a cap of 0.3 and a timeScale of 0.5, a 5 second stall adds 0.3 to unscaledTime, 0.15 to
    // time and the full 5 to realtime.
    clocks_.unscaledDeltaTime = float(unscaled);
    clocks_.deltaTime = float(unscaled * clocks_.timeScale);
    clocks_.time += unscaled * clocks_.timeScale;
    clocks_.unscaledTime += unscaled;
    clocks_.realtime += unscaledDt;
    if (auto* recording = dynamic_cast<RecordingAudioBackend*>(audio_.get())) recording->SetFrame(clocks_.frameCount);

    // 1. Input.
    input_.BeginFrame();
    for (const auto& m : modules_) m->BeginFrame();
    // 2. Fixed steps.
    RunFixedSteps();
    // 3. Starts, then updates.
    RunStarts();
    RunUpdates(updaters_, &Component::Update);
    // 4. Routines and delayed calls.
    routines_->RunFramePass();
    RunDelayed();
    // 5. Late updates.
    RunUpdates(lateUpdaters_, &Component::LateUpdate);
    // 6. Deferred destruction.
    RunDestruction();
    // 7. Rendering, end-of-frame routines; what they destroyed goes too, and preferences reach
    // the disk.
    for (const auto& m : modules_) m->EndFrame();
    if (renderHook) renderHook();
    routines_->RunEndOfFramePass();
    RunDestruction();
    // Audio follows real time, so neither the cap nor timeScale applies to it.
    audio_->Advance(float(unscaledDt));
    FlushPrefs();
    // 8. Scene replacement.
    RunSceneReplacement();

    // Gives the current slot back to a world whose frame or callback was running this one; with
    // none, this world stays current.
    gCurrent = outer ? outer : this;
}

// Lets the fixed clock catch up with game time in equal steps. If a step were 0.02 and time stood
// at 0.05 with fixedTime at 0, steps would run at 0.02 and 0.04, and the remaining 0.01 would wait
// for a later frame.
void World::RunFixedSteps() {
    int steps = 0;
    while (clocks_.fixedTime + Time::fixedDeltaTime <= clocks_.time + kClockSlack && steps < kMaxFixedStepsPerFrame) {
        clocks_.fixedTime += Time::fixedDeltaTime;
        ++steps;
        // While this is set, Time::deltaTime() and Time::time() answer with the fixed step values,
        // so the same game code works in both kinds of update.
        clocks_.inFixedStep = true;
        // Repeated in each step, so a component created by an earlier step gets its Start before
        // its first FixedUpdate.
        RunStarts();
        RunUpdates(fixedUpdaters_, &Component::FixedUpdate);
        for (const auto& m : modules_) m->FixedStep(Time::fixedDeltaTime);
        routines_->RunFixedPass();
        clocks_.inFixedStep = false;
    }
    // Never carry more than one capped frame of backlog: a long stall must not replay itself.
    if (clocks_.time - clocks_.fixedTime > Time::maximumDeltaTime) {
        // Game time can outrun the step limit, for example with a timeScale above 1. Backlog
        // beyond one cap is skipped, and those steps never run.
        clocks_.fixedTime = clocks_.time - Time::maximumDeltaTime;
    }
}

void World::RunStarts() {
    // A Start may enable or create components that queue more starts. Swapping the batch out keeps
    // this iteration valid, and the outer loop runs the new ones in the same call.
    while (!pendingStarts_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(pendingStarts_);
        for (ObjectId id : batch) {
            auto* c = static_cast<Component*>(Object::Find(id));
            if (!c) continue;
            // Cleared before the live check: a component disabled while waiting loses its entry
            // here, and GoLive must be able to queue it again when it is next enabled.
            c->pendingStart_ = false;
            if (!c->live_ || c->started_) continue;
            // Set before the call, so disabling and enabling the component inside Start does not
            // queue a second one.
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunUpdates(std::vector<Component*>& list, void (Component::*callback)()) {
    // A depth above 0 stops RemoveFromList from compacting, which would shift entries under this
    // loop. It is a counter because a callback may start another pass.
    ++passDepth_;
    // Components that join during the pass start next time; those that leave are nulled out.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Null means the component left the list during the pass. One that is live but not started
        // waits for the next RunStarts, so Start comes before any update.
        if (!c || !c->started_) continue;
        (c->*callback)();
    }
    --passDepth_;
    // The dirty flag is shared by the three lists, so the outermost pass compacts them all.
    if (passDepth_ == 0 && updatersDirty_) {
        updatersDirty_ = false;
        Compact(updaters_, &Component::updateSlot_);
        Compact(lateUpdaters_, &Component::lateUpdateSlot_);
        Compact(fixedUpdaters_, &Component::fixedUpdateSlot_);
    }
}

void World::RunDelayed() {
    const double now = clocks_.time + kClockSlack;
    // The count is fixed up front, so a call that a method adds during this loop waits for the
    // next frame even with a delay of 0. Entries are reached by index because such an addition can
    // reallocate the vector.
    const size_t count = delayedCalls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (delayedCalls_[i].cancelled || delayedCalls_[i].due > now) continue;
        auto* c = static_cast<Component*>(Object::Find(delayedCalls_[i].target));
        if (!c) {
            delayedCalls_[i].cancelled = true;
            continue;
        }
        // Copied, because the called method may Invoke something and move the stored string.
        const std::string method = delayedCalls_[i].method;
        // Rescheduled before the call, so the method can cancel its own repeat. The next time
        // counts from the old due time, which avoids drift, and an entry fires at most once a
        // frame: at a rate of 0.1, a call due at 0.1 but reached at 0.25 runs once, is due at 0.2
        // and runs again next frame.
        if (delayedCalls_[i].repeatRate > 0) delayedCalls_[i].due += delayedCalls_[i].repeatRate;
        else delayedCalls_[i].cancelled = true;
        if (const OperationInfo* op = c->typeInfo().FindOperation(method)) op->call(*c, Value{});
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.cancelled; });

    // Due objects are only handed to Destroy here. The RunDestruction that follows in the same
    // frame deletes them.
    const size_t destroyCount = delayedDestroys_.size();
    for (size_t i = 0; i < destroyCount; ++i) {
        if (delayedDestroys_[i].due <= now) {
            if (Object* o = Object::Find(delayedDestroys_[i].target)) Destroy(o);
            // An empty id marks the entry as handled for the erase below, whether or not the
            // object still existed.
            delayedDestroys_[i].target = {};
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
}

void World::FlushPrefs() {
    if (prefs_) prefs_->FlushIfDirty();
}

// ---- callback lists ----------------------------------------------------------------------------

void World::AddToList(std::vector<Component*>& list, int& slot, Component& c) {
    // A slot is the component's index in the list, or negative when it is not in it, so adding
    // twice does nothing.
    if (slot >= 0) return;
    slot = int(list.size());
    list.push_back(&c);
}

void World::RemoveFromList(std::vector<Component*>& list, int& slot) {
    if (slot < 0) return;
    // Nulled in place: the slots of the other components stay correct, and a pass in progress
    // skips the gap.
    list[size_t(slot)] = nullptr;
    slot = -1;
    updatersDirty_ = true;
    // Outside a pass nobody is walking the lists, so the gap closes at once; inside one, the
    // outermost RunUpdates does it.
    if (passDepth_ == 0) {
        updatersDirty_ = false;
        Compact(updaters_, &Component::updateSlot_);
        Compact(lateUpdaters_, &Component::lateUpdateSlot_);
        Compact(fixedUpdaters_, &Component::fixedUpdateSlot_);
    }
}

// Closes the gaps and keeps the order, so callbacks go on running in the order components joined.
// A list of A, null, B becomes A, B, and B's slot changes from 2 to 1.
void World::Compact(std::vector<Component*>& list, int Component::*slot) {
    size_t j = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            list[j] = c;
            c->*slot = int(j);
            ++j;
        }
    }
    list.resize(j);
}

size_t World::liveUpdaterCount() const {
    // Entries nulled during a pass may still be in the list, so its size would count too many.
    return size_t(std::count_if(updaters_.begin(), updaters_.end(), [](Component* c) { return c != nullptr; }));
}

void World::GoLive(Component& c) {
    c.live_ = true;
    const uint32_t flags = c.typeInfo().callbacks();
    // RunUpdates skips components that have not started. A type without a Start callback is
    // therefore marked started at once, while the others wait for RunStarts.
    if (!c.started_) {
        if (flags & kHasStart) {
            // Keeps a component that is switched off and on before its Start from being queued
            // twice.
            if (!c.pendingStart_) {
                c.pendingStart_ = true;
                pendingStarts_.push_back(c.id());
            }
        } else {
            c.started_ = true;
        }
    }
    if (flags & kHasUpdate) AddToList(updaters_, c.updateSlot_, c);
    if (flags & kHasLateUpdate) AddToList(lateUpdaters_, c.lateUpdateSlot_, c);
    if (flags & kHasFixedUpdate) AddToList(fixedUpdaters_, c.fixedUpdateSlot_, c);
    // Called last, so that if the callback disables the component again, GoDead finds its list
    // entries in place and removes them.
    c.OnEnable();
}

void World::GoDead(Component& c) {
    // The state is settled before OnDisable runs, so the callback may enable the component again.
    // An entry in pendingStarts_ is left alone, as RunStarts drops it.
    c.live_ = false;
    RemoveFromList(updaters_, c.updateSlot_);
    RemoveFromList(lateUpdaters_, c.lateUpdateSlot_);
    RemoveFromList(fixedUpdaters_, c.fixedUpdateSlot_);
    c.OnDisable();
}

// ---- activation --------------------------------------------------------------------------------

void World::OnHierarchyActivated(GameObject& o) {
    // The whole subtree counts as active before the first callback runs, so an Awake can find
    // any object that is about to wake with it (as a scene load or a spawn expects).
    o.SetHierarchyActive(true);
    RunActivationCallbacks(o);
}

void World::RunActivationCallbacks(GameObject& o) {
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) return; // a callback deactivated the object
        Component* c = o.components_[i].get();
        if (c->IsDestroying()) continue;
        if (!c->awoken_) {
            // Set before the call, so an activation triggered from within Awake does not run it
            // again.
            c->awoken_ = true;
            c->Awake();
        }
        // Checked afresh, because Awake may have deactivated the object, disabled the component or
        // already made it live through OnComponentEnabledChanged.
        if (o.activeInHierarchy_ && c->enabled_ && !c->live_) GoLive(*c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) {
        if (!o.activeInHierarchy_) return;
        GameObject& child = *o.children_[i];
        if (child.activeInHierarchy_) RunActivationCallbacks(child);
    }
}

void World::OnHierarchyDeactivated(GameObject& o) {
    // Cleared first: callbacks see the object as inactive, and a RunActivationCallbacks further up
    // the stack stops at its next check.
    o.activeInHierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // Stopped for disabled components too. Disabling a single component goes through GoDead
        // alone, which leaves its routines running.
        routines_->StopAll(*c);
        if (c->live_) GoDead(*c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) {
        GameObject& child = *o.children_[i];
        if (child.activeInHierarchy_) OnHierarchyDeactivated(child);
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    if (c.IsDestroying()) return;
    // Without the awoken_ test, enabling a component on an object still waiting for activation
    // would run OnEnable before Awake had begun.
    const bool shouldLive = c.enabled_ && c.gameObject().activeInHierarchy() && c.awoken_;
    if (shouldLive && !c.live_) GoLive(c);
    else if (!shouldLive && c.live_) GoDead(c);
}

void World::OnComponentAdded(Component& c) {
    GameObject& o = c.gameObject();
    // On an inactive object, Awake waits for RunActivationCallbacks.
    if (!o.activeInHierarchy()) return;
    c.awoken_ = true;
    c.Awake();
    if (o.activeInHierarchy() && c.enabled_ && !c.live_ && !c.IsDestroying()) GoLive(c);
}

// ---- delayed calls -----------------------------------------------------------------------------

void World::Invoke(Component& target, std::string_view method, float delay, float repeatRate) {
    // The name is checked at request time, so a mistake is reported where it was made. Only
    // operations without an argument qualify, because RunDelayed passes an empty Value.
    const OperationInfo* op = target.typeInfo().FindOperation(method);
    if (!op || op->arg != ArgKind::None) {
        Log::Error("Trying to Invoke method: " + target.typeInfo().name() + "." + std::string(method) +
                   " couldn't be called.");
        return;
    }
    // An infinite due time would never arrive, and a NaN one would fire at once because its
    // comparison with `now` is false.
    if (!std::isfinite(delay) || (repeatRate > 0 && !std::isfinite(repeatRate))) {
        Log::Error("Invoke of " + target.typeInfo().name() + "." + std::string(method) + " with a non-finite delay");
        return;
    }
    // A negative delay counts as 0. The call still goes through RunDelayed: in this frame if that
    // stage is yet to come, otherwise in the next.
    delayedCalls_.push_back({target.id(), std::string(method), clocks_.time + std::max(0.0f, delay), repeatRate});
}

void World::CancelInvoke(const Component& target, std::string_view method) {
    for (DelayedCall& d : delayedCalls_) {
        // An empty method name matches every delayed call of the component.
        if (d.target == target.id() && (method.empty() || d.method == method)) d.cancelled = true;
    }
}

bool World::IsInvoking(const Component& target, std::string_view method) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& d) {
        // A call that runs once is flagged before its method starts, so asked from inside that
        // method, it no longer counts.
        return !d.cancelled && d.target == target.id() && (method.empty() || d.method == method);
    });
}

// ---- spawning and destruction ------------------------------------------------------------------

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    GameObject* copy = Instantiate(original, parent);
    if (copy) copy->transform().SetPositionAndRotation(position, rotation);
    return copy;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    std::unordered_map<const Object*, Object*> map;
    std::unique_ptr<GameObject> owned = CopyHierarchy(original, map);
    // Taken before ownership moves to the parent or the scene.
    GameObject* copy = owned.get();
    copy->name(original.name() + "(Clone)");
    if (parent) GameObjectAccess::AdoptChild(parent->gameObject(), std::move(owned));
    else active_->AddRoot(std::move(owned));
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
    // Runs after the copy is attached, so Awake can already see its parent and scene. A copy that
    // is inactive, or under an inactive parent, gets its Awake on later activation.
    if (copy->activeSelf() && parentActive) OnHierarchyActivated(*copy);
    return copy;
}

void World::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay > 0 && std::isfinite(delay)) {
        // The object is not marked as destroying yet, so it behaves normally until the delay runs
        // out.
        delayedDestroys_.push_back({target->id(), clocks_.time + delay});
        return;
    }
    // A repeated request adds nothing. This also covers a child whose parent is already queued,
    // since the whole subtree is marked below.
    if (target->destroying_) return;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (!go->scene()) {
            Log::Error("Destroying assets is not permitted: '" + go->name() + "' is a template, not a scene object");
            return;
        }
        // Marks the subtree right away, though deletion comes later: from now on its components
        // can no longer be woken or switched on or off through `enabled`.
        std::function<void(GameObject&)> mark = [&](GameObject& o) {
            o.destroying_ = true;
            for (const auto& c : o.components_) c->destroying_ = true;
            for (const auto& child : o.children_) mark(*child);
        };
        mark(*go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c == &c->gameObject().transform()) {
            Log::Error("Can't destroy Transform component of '" + c->gameObject().name() +
                       "'. If you want to destroy the game object, please call Destroy on the game object instead.");
            return;
        }
        c->destroying_ = true;
    }
    destroyQueue_.push_back(target->id());
}

void World::RunDestruction() {
    // An OnDestroy may destroy further objects, so batches are taken until the queue stays empty.
    // An id in the batch may have gone with its parent, hence the lookup.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(destroyQueue_);
        for (ObjectId id : batch) {
            if (Object* o = Object::Find(id)) DestroyNow(o);
        }
    }
}

void World::DestroyNow(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) DestroyGameObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(*c);
}

void World::DisableAndDestroyCallbacks(GameObject& o) {
    // Takes the whole subtree through OnDisable before the first OnDestroy.
    if (o.activeInHierarchy_) OnHierarchyDeactivated(o);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // Scene teardown gets here without a call to Destroy, so the mark is set here as well.
        c->destroying_ = true;
        routines_->StopAll(*c);
        // A component that never had its Awake gets no OnDestroy either.
        if (c->awoken_) {
            c->awoken_ = false; // OnDestroy runs once
            c->OnDestroy();
        }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) DisableAndDestroyCallbacks(*o.children_[i]);
}

// Drops what the world and its modules hold on a component, and must run while it still exists.
// The update lists are not touched here because GoDead has already emptied its slots.
void World::ForgetComponent(Component& c) {
    routines_->StopAll(c);
    CancelInvoke(c, "");
    for (const auto& m : modules_) m->OnComponentDestroyed(c);
}

void World::DestroyGameObjectNow(GameObject& o) {
    // Kept because a destroy callback may lead to this object's deletion, after which `o` must not
    // be touched; the lookup below detects that.
    const ObjectId id = o.id();
    DisableAndDestroyCallbacks(o);
    if (!Object::Find(id)) return;
    std::function<void(GameObject&)> forget = [&](GameObject& g) {
        for (const auto& c : g.components_) ForgetComponent(*c);
        for (const auto& child : g.children_) forget(*child);
    };
    forget(o);
    std::unique_ptr<GameObject> owned;
    // The parent or the scene owns the object, so it is taken from its owner first and the whole
    // hierarchy is deleted by the reset.
    if (GameObject* parent = o.parent()) owned = parent->ReleaseChild(&o);
    else if (Scene* scene = o.scene_) owned = scene->ReleaseRoot(&o);
    owned.reset();
}

void World::DestroyComponentNow(Component& c) {
    GameObject& o = c.gameObject();
    routines_->StopAll(c);
    if (c.live_) GoDead(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    // Comes after OnDestroy, so routines or delayed calls started by that callback are dropped
    // too.
    ForgetComponent(c);
    auto& list = o.components_;
    // Searched only now, because the callbacks may have changed the component list. The erase
    // deletes the component, so `c` is not used after it.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void World::DontDestroyOnLoad(GameObject& root) {
    if (root.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    if (root.scene_ == persistent_.get()) return;
    Scene* from = root.scene_;
    // A template belongs to no scene and cannot be moved.
    if (!from) return;
    std::unique_ptr<GameObject> owned = from->ReleaseRoot(&root);
    if (owned) persistent_->AddRoot(std::move(owned));
}

// ---- scenes ------------------------------------------------------------------------------------

void World::TearDownScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    // Disable and destroy callbacks for every object first, then delete: a destroy callback may
    // still look at another object of the same scene.
    const auto roots = scene->GetRootGameObjects();
    // Walks a copy of the root list, since callbacks may add or remove roots; the lookup skips
    // roots that an earlier callback deleted.
    for (GameObject* root : roots) {
        if (Object::Find(root->id())) DisableAndDestroyCallbacks(*root);
    }
    std::function<void(GameObject&)> forget = [&](GameObject& g) {
        for (const auto& c : g.components_) ForgetComponent(*c);
        for (const auto& child : g.children_) forget(*child);
    };
    // Reads the live list this time, so roots created by the callbacks above are forgotten before
    // they are deleted.
    for (const auto& root : scene->roots_) forget(*root);
    scene->roots_.clear();
}

bool World::BuildScene(const std::string& name, int buildIndex, const std::filesystem::path& file,
                       std::unique_ptr<Scene>& out, std::string& error) {
    // The scene is built on the side and handed over only on success, so a failed load leaves
    // `out` and the running scene as they were.
    auto scene = std::make_unique<Scene>(name, buildIndex);
    if (!content_->LoadScene(file, *scene, error)) return false;
    out = std::move(scene);
    return true;
}

void World::SwapInScene(std::unique_ptr<Scene> scene) {
    TearDownScene(active_);
    // Objects destroyed by the old scene's callbacks are gone with it; requests for them too.
    RunDestruction();
    active_ = std::move(scene);
    const auto roots = active_->GetRootGameObjects();
    // Marks the active roots before the first Awake, so a callback in the first root can find
    // objects under the last.
    for (GameObject* root : roots) {
        if (root->activeSelf()) root->SetHierarchyActive(true);
    }
    for (GameObject* root : roots) {
        // Callbacks of an earlier root may have deleted or deactivated this one.
        if (Object::Find(root->id()) && root->activeInHierarchy()) RunActivationCallbacks(*root);
    }
}

bool World::ResolveSceneName(std::string_view name, int& buildIndex, std::string& error) const {
    buildIndex = project_->SceneIndex(name);
    if (buildIndex < 0) {
        error = "Scene '" + std::string(name) +
                "' couldn't be loaded because it has not been added to the build settings (content/project.json "
                "\"scenes\")";
        return false;
    }
    return true;
}

bool World::LoadSceneNow(std::string_view name, std::string* error) {
    std::string err;
    int index = -1;
    std::unique_ptr<Scene> scene;
    // Both steps finish before the swap, so on failure the current scene stays. The error goes to
    // the caller if it asked for it, otherwise to the log.
    if (!ResolveSceneName(name, index, err) ||
        !BuildScene(std::string(name), index, content_->ScenePath(std::string(name)), scene, err)) {
        if (error) *error = err;
        else Log::Error(err);
        return false;
    }
    SwapInScene(std::move(scene));
    return true;
}

bool World::LoadSceneFileNow(const std::filesystem::path& file, std::string* error) {
    std::string err;
    std::unique_ptr<Scene> scene;
    const std::string name = file.stem().string();
    // A file named cave.json gives the scene name "cave". A name the project does not list is
    // accepted here and keeps its negative build index.
    if (!BuildScene(name, project_->SceneIndex(name), file, scene, err)) {
        if (error) *error = err;
        else Log::Error(err);
        return false;
    }
    SwapInScene(std::move(scene));
    return true;
}

void World::LoadScene(std::string_view name) {
    auto load = std::make_unique<PendingLoad>();
    load->name = std::string(name);
    load->requestFrame = clocks_.frameCount;
    // There is a single slot, so the latest request wins. The name is checked in
    // RunSceneReplacement, and a failure there ends up in lastLoadError().
    pendingLoad_ = std::move(load);
}

void World::LoadScene(int buildIndex) {
    const std::string* name = project_->SceneName(buildIndex);
    if (!name) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: there is no such scene");
        return;
    }
    LoadScene(*name);
}

AsyncOperation* World::LoadSceneAsync(std::string_view name) {
    auto load = std::make_unique<PendingLoad>();
    load->name = std::string(name);
    load->async = true;
    load->requestFrame = clocks_.frameCount;
    load->operation = std::make_unique<AsyncOperation>();
    // The world keeps ownership; the caller gets a pointer to poll.
    AsyncOperation* op = load->operation.get();
    pendingLoad_ = std::move(load);
    return op;
}

AsyncOperation* World::LoadSceneAsync(int buildIndex) {
    const std::string* name = project_->SceneName(buildIndex);
    if (!name) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: there is no such scene");
        return nullptr;
    }
    return LoadSceneAsync(*name);
}

void World::RunSceneReplacement() {
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    // A plain load is built and swapped in one call. An async load requested in frame 10 is built
    // at the end of frame 10, stops at progress 0.9, and is swapped in at the end of frame 11 at
    // the earliest.
    if (!load.ready) {
        std::string error;
        int index = -1;
        std::unique_ptr<Scene> scene;
        if (!ResolveSceneName(load.name, index, error) ||
            !BuildScene(load.name, index, content_->ScenePath(load.name), scene, error)) {
            lastLoadError_ = error;
            Log::Error(error);
            // A failed request is dropped, not retried, and the current scene stays.
            pendingLoad_.reset();
            return;
        }
        load.ready = std::move(scene);
        if (load.async) {
            // Built in the background of this frame; swapped in at the end of the next one, so a
            // loading screen gets at least one frame.
            load.operation->progress = 0.9f;
            return;
        }
    }
    // The built scene is held and this is asked again each frame until the flag allows the swap.
    if (load.async && !load.operation->allowSceneActivation) return;
    // Taken out of the slot before the swap, so a LoadScene call from the new scene's Awake is
    // stored as a fresh request and does not delete the one in use.
    std::unique_ptr<PendingLoad> done = std::move(pendingLoad_);
    SwapInScene(std::move(done->ready));
    if (done->operation) {
        // Reported after the swap, so the new scene's Awake and OnEnable have already run when
        // isDone turns true.
        done->operation->progress = 1;
        done->operation->isDone = true;
        finishedLoads_.push_back(std::move(done->operation));
        // Keep the last few operations readable by whoever holds them.
        if (finishedLoads_.size() > 8) finishedLoads_.erase(finishedLoads_.begin());
    }
}

// ---- queries -----------------------------------------------------------------------------------

void World::ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& fn) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // Nothing below an inactive object is active in the hierarchy, so the whole subtree is
        // skipped.
        if (!includeInactive && !o.activeInHierarchy()) return true;
        for (const auto& c : o.components()) {
            if (!fn(*c)) return false;
        }
        for (const auto& child : o.children()) {
            if (!walk(*child)) return false;
        }
        return true;
    };
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        for (const auto& root : scene->roots()) {
            // A false from `fn` ends the search over both scenes, not just this root.
            if (!walk(*root)) return;
        }
    }
}

GameObject* World::FindObject(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    // A name with a slash is a path: "Canvas/Panel/Title" looks for a root named "Canvas" and asks
    // its transform for "Panel/Title". If that root has no active match, the search goes on to
    // other roots of the same name.
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (const Scene* scene : {active_.get(), persistent_.get()}) {
            for (const auto& root : scene->roots()) {
                if (root->name() != rootName || !root->activeInHierarchy()) continue;
                Transform* t = root->transform().Find(nameOrPath.substr(slash + 1));
                if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
            }
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    // A plain name is searched depth first, parents before their children, and the first active
    // match wins.
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        if (o.name() == nameOrPath) {
            found = &o;
            return false;
        }
        for (const auto& child : o.children()) {
            if (!walk(*child)) return false;
        }
        return true;
    };
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        for (const auto& root : scene->roots()) {
            if (!walk(*root)) return found;
        }
    }
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (o.tag() == tag) out.push_back(&o);
        for (const auto& child : o.children()) walk(*child);
    };
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        for (const auto& root : scene->roots()) walk(*root);
    }
    return out;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto all = FindAllWithTag(tag);
    // The first in FindAllWithTag's order: the active scene before the persistent one, and parents
    // before their children.
    return all.empty() ? nullptr : all.front();
}

// ---- free functions ----------------------------------------------------------------------------

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation) {
    World* w = World::Current();
    // Without a current world, these functions return null or do nothing.
    return w ? w->Instantiate(original, position, rotation) : nullptr;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    World* w = World::Current();
    return w ? w->Instantiate(original, parent) : nullptr;
}

void Destroy(Object* target, float delay) {
    if (World* w = World::Current()) w->Destroy(target, delay);
}

void DontDestroyOnLoad(GameObject& root) {
    if (World* w = World::Current()) w->DontDestroyOnLoad(root);
}

void SceneManager::LoadScene(std::string_view name) {
    if (World* w = World::Current()) w->LoadScene(name);
}
void SceneManager::LoadScene(int buildIndex) {
    if (World* w = World::Current()) w->LoadScene(buildIndex);
}
AsyncOperation* SceneManager::LoadSceneAsync(std::string_view name) {
    World* w = World::Current();
    return w ? w->LoadSceneAsync(name) : nullptr;
}
AsyncOperation* SceneManager::LoadSceneAsync(int buildIndex) {
    World* w = World::Current();
    return w ? w->LoadSceneAsync(buildIndex) : nullptr;
}
const std::string& SceneManager::ActiveSceneName() {
    // Static, so the returned reference stays valid when there is no world.
    static const std::string none;
    World* w = World::Current();
    return w ? w->activeScene().name() : none;
}
int SceneManager::ActiveSceneBuildIndex() {
    World* w = World::Current();
    return w ? w->activeScene().buildIndex() : -1;
}

// ---- Time --------------------------------------------------------------------------------------

namespace {
const Clocks* CurrentClocks() {
    World* w = World::Current();
    return w ? &w->clocks() : nullptr;
}
} // namespace

float Time::deltaTime() {
    const Clocks* c = CurrentClocks();
    if (!c) return 0;
    // Inside a fixed step the answer is the constant step length, whatever timeScale is.
    return c->inFixedStep ? fixedDeltaTime : c->deltaTime;
}
float Time::unscaledDeltaTime() {
    const Clocks* c = CurrentClocks();
    return c ? c->unscaledDeltaTime : 0;
}
float Time::time() {
    const Clocks* c = CurrentClocks();
    if (!c) return 0;
    // The clocks are kept in double and narrowed only here, so rounding to float does not build up
    // from frame to frame.
    return float(c->inFixedStep ? c->fixedTime : c->time);
}
float Time::unscaledTime() {
    const Clocks* c = CurrentClocks();
    return c ? float(c->unscaledTime) : 0;
}
float Time::realtimeSinceStartup() {
    const Clocks* c = CurrentClocks();
    return c ? float(c->realtime) : 0;
}
float Time::fixedTime() {
    const Clocks* c = CurrentClocks();
    return c ? float(c->fixedTime) : 0;
}
float Time::timeScale() {
    const Clocks* c = CurrentClocks();
    return c ? c->timeScale : 1;
}
void Time::timeScale(float value) {
    World* w = World::Current();
    if (!w) return;
    // Written as a negated comparison so that NaN is refused as well; `value < 0` would be false
    // for it.
    if (!(value >= 0) || !std::isfinite(value)) {
        Log::Error("Time.timeScale must be a finite value of 0 or more; " + std::to_string(value) + " refused");
        return;
    }
    // Takes effect when the next Frame computes its delta; the current frame keeps the one it has.
    w->mutableClocks().timeScale = value;
}
int Time::frameCount() {
    const Clocks* c = CurrentClocks();
    return c ? int(c->frameCount) : 0;
}
bool Time::inFixedTimeStep() {
    const Clocks* c = CurrentClocks();
    return c && c->inFixedStep;
}

} // namespace engine

namespace engine {
// Physics first: the UI reads pointer events in BeginFrame, physics steps in FixedStep, so the
// order only matters for modules that share a phase.
void World::CreateBuiltinModules() {
    // The constructor calls this last, so a module that reaches back through the world finds
    // content, preferences and both scenes in place.
    AddModule(std::make_unique<PhysicsSystem>(*this));
    AddModule(CreateUISystem());
}
} // namespace engine
