#pragma once
// Scenes: named scenes built by registered builders (our stand-in for scene files).
// LoadScene replaces the current scene at the end of the frame; LoadSceneAsync completes on a
// later frame. Objects marked DontDestroyOnLoad live in a scene of their own and survive.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

struct Scene {
    std::string name;
    int handle = 0;
    int buildIndex = -1;
    bool isLoaded = false;
    std::vector<GameObject*> roots;
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots; }
    bool IsValid() const { return handle != 0; }
};

/// Progress of an asynchronous scene load; awaitable in a routine.
class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.f : 0.9f; }
    Event<AsyncOperation*>& completed() { return completed_; }
    Wait AsWait() const;

  private:
    friend class World;
    bool done_ = false;
    Event<AsyncOperation*> completed_;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    /// Registers a scene by name (kept across World::Reset).
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    /// Replaces the active scene at the end of this frame. An unknown name logs an error.
    static void LoadScene(const std::string& name);
    /// Replaces the active scene on a later frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Loads a scene now (used to start the first scene).
    static void LoadSceneImmediate(const std::string& name);
    static Scene& GetActiveScene();
    static int sceneCount();
    /// Raised after a scene has been built, with the scene and the mode.
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
};

}  // namespace engine
