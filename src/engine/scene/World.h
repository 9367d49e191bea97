#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

class ContentLibrary;
class PrefsStore;
class RoutineScheduler;
class IAudioBackend;
class Project;

/// A part of the engine that takes part in the frame (physics, audio, UI). Modules run in the
/// order they were added.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    /// Step 1, after input: the UI turns pointer events into button presses here.
    virtual void BeginFrame() {}
    /// Step 2, inside each fixed step after the fixed updates: simulation and its callbacks.
    virtual void FixedStep(float /*dt*/) {}
    /// Step 7, after late update and destruction.
    virtual void EndFrame() {}
    /// Called before an object's components are deleted, so a module drops what it keeps of them.
    virtual void OnComponentDestroyed(Component& /*component*/) {}
};

/// A background scene load. `isDone` turns true in the frame the new scene is swapped in.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

/// The engine instance: scenes, clocks, the frame loop, routines, delayed calls, input, the
/// preference store and the modules. One world is current at a time (the static facades
/// `Time`, `Input`, `SceneManager`, `PlayerPrefs` read it); tests make a fresh one per case.
class World {
public:
    struct Options {
        /// The content folder (scenes/, templates/, project.json).
        std::filesystem::path contentDir;
        /// The preference file; empty keeps preferences in memory only.
        std::filesystem::path prefsFile;
        /// Screen size in pixels for cameras and UI.
        int screenWidth = 1280;
        int screenHeight = 720;
    };

    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    const Options& options() const { return options_; }
    const Project& project() const;
    ContentLibrary& content();
    InputState& input() { return input_; }
    const Clocks& clocks() const { return clocks_; }
    Clocks& mutableClocks() { return clocks_; }
    PrefsStore* prefs() { return prefs_.get(); }
    int screenWidth() const { return options_.screenWidth; }
    int screenHeight() const { return options_.screenHeight; }
    void SetScreenSize(int width, int height);

    // ---- the frame ------------------------------------------------------------------------
    /// Runs one frame of `unscaledDt` seconds (capped at Time::maximumDeltaTime for the
    /// simulation; real time advances by the full amount).
    void Frame(double unscaledDt);
    /// Called in step 7 before end-of-frame routines (the app draws here).
    std::function<void()> renderHook;

    // ---- scenes ---------------------------------------------------------------------------
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    /// Loads a scene now, before the first frame (replaces the active scene at once). Returns
    /// false with `error` filled when the content is bad; the old scene then stays.
    bool LoadSceneNow(std::string_view name, std::string* error = nullptr);
    bool LoadSceneFileNow(const std::filesystem::path& file, std::string* error = nullptr);
    /// Requests a load that replaces the active scene at the end of this frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    /// Requests a background load: swapped in at the end of a later frame, once ready.
    AsyncOperation* LoadSceneAsync(std::string_view name);
    AsyncOperation* LoadSceneAsync(int buildIndex);
    /// The error of the last failed load requested during play, if any.
    const std::string& lastLoadError() const { return lastLoadError_; }

    // ---- objects --------------------------------------------------------------------------
    /// Copies `original` and its hierarchy into the active scene (or under `parent`). References
    /// into the copied hierarchy are remapped to the copies. The copy is named after the
    /// original with "(Clone)" and, when active, gets Awake and OnEnable inside this call.
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Destroys an object (with its children) or one component at the end of this frame, or
    /// after `delay` seconds of game time.
    void Destroy(Object* target, float delay = 0);
    /// Moves a root object into the persistent scene so it survives scene loads.
    void DontDestroyOnLoad(GameObject& root);

    // ---- queries over the loaded scenes (active, then persistent) -------------------------
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponent(includeInactive, [&](Component& c) {
            if (!found) found = dynamic_cast<T*>(&c);
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent(includeInactive, [&](Component& c) {
            if (T* t = dynamic_cast<T*>(&c)) out.push_back(t);
            return true;
        });
        return out;
    }
    /// Calls `fn` for every component of the loaded scenes until it returns false.
    void ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& fn) const;
    GameObject* FindObject(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;

    // ---- modules --------------------------------------------------------------------------
    void AddModule(std::unique_ptr<WorldModule> module);
    template <class M>
    M* GetModule() const {
        for (const auto& m : modules_) {
            if (auto* typed = dynamic_cast<M*>(m.get())) return typed;
        }
        return nullptr;
    }
    IAudioBackend& audio();
    void SetAudioBackend(std::unique_ptr<IAudioBackend> backend);

    RoutineScheduler& routines() { return *routines_; }

    // ---- lifecycle plumbing used by GameObject, Component and the loader -------------------
    void OnHierarchyActivated(GameObject& object);
    /// Awake and OnEnable for an object and its descendants whose active flags are already set.
    void RunActivationCallbacks(GameObject& object);
    void OnHierarchyDeactivated(GameObject& object);
    void OnComponentEnabledChanged(Component& component);
    void OnComponentAdded(Component& component);

    // Delayed calls by name (Component::Invoke and friends forward here).
    void Invoke(Component& target, std::string_view method, float delay, float repeatRate);
    void CancelInvoke(const Component& target, std::string_view method);
    bool IsInvoking(const Component& target, std::string_view method) const;

    /// Number of components with a per-frame update callback currently live (benchmarks).
    size_t liveUpdaterCount() const;

private:
    struct DelayedCall;
    struct DelayedDestroy;
    struct PendingLoad;

    void RunFixedSteps();
    void RunStarts();
    void RunUpdates(std::vector<Component*>& list, void (Component::*callback)());
    void RunDelayed();
    void RunDestruction();
    void RunSceneReplacement();
    void FlushPrefs();

    void GoLive(Component& c);
    void GoDead(Component& c);
    void AddToList(std::vector<Component*>& list, int& slot, Component& c);
    void RemoveFromList(std::vector<Component*>& list, int& slot);
    void Compact(std::vector<Component*>& list, int Component::*slot);

    void DestroyNow(Object* target);
    void DestroyGameObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void DisableAndDestroyCallbacks(GameObject& object);
    void ForgetComponent(Component& component);

    void CreateBuiltinModules();
    void TearDownScene(std::unique_ptr<Scene>& scene);
    bool BuildScene(const std::string& name, int buildIndex, const std::filesystem::path& file,
                    std::unique_ptr<Scene>& out, std::string& error);
    void SwapInScene(std::unique_ptr<Scene> scene);
    bool ResolveSceneName(std::string_view name, int& buildIndex, std::string& error) const;

    Options options_;
    std::unique_ptr<Project> project_;
    std::unique_ptr<ContentLibrary> content_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<IAudioBackend> audio_;
    std::vector<std::unique_ptr<WorldModule>> modules_;
    InputState input_;
    Clocks clocks_;

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;

    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<ObjectId> pendingStarts_;
    bool updatersDirty_ = false;
    int passDepth_ = 0;

    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<ObjectId> destroyQueue_;
    std::unique_ptr<PendingLoad> pendingLoad_;
    std::vector<std::unique_ptr<AsyncOperation>> finishedLoads_;
    std::filesystem::path ownedPrefsDir_;
    std::string lastLoadError_;
    World* previous_ = nullptr;
};

// Free functions in the style game code expects; they act on the current world.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
/// Copies the template object that `component` sits on and returns the copy's matching
/// component.
template <class T>
T* Instantiate(const T& component, const Vector3& position, const Quaternion& rotation) {
    GameObject* copy = World::Current()->Instantiate(component.gameObject(), position, rotation);
    return copy ? copy->GetComponent<T>() : nullptr;
}
void Destroy(Object* target, float delay = 0);
void DontDestroyOnLoad(GameObject& root);

/// Scene loading as game code expects it.
class SceneManager {
public:
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static AsyncOperation* LoadSceneAsync(std::string_view name);
    static AsyncOperation* LoadSceneAsync(int buildIndex);
    static const std::string& ActiveSceneName();
    static int ActiveSceneBuildIndex();
};

} // namespace engine
