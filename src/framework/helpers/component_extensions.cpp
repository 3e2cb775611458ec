/*
 * Walks object trees and runs deferred calls as coroutines, which the header's templates start on
 * a component after binding the arguments.
 */
#include "framework/helpers/component_extensions.h"

#include "engine/core/world.h"

namespace game {

void SceneObjectExtension::SetLayerRecursively(engine::GameObject* obj, int newLayer) {
    if (!obj) return;
    obj->set_layer(newLayer);
    for (engine::GameObject* child : obj->children()) SetLayerRecursively(child, newLayer);
}

engine::Routine ComponentRoutineExtensions::AfterWait(engine::Wait wait, std::function<void()> call) {
    co_await std::move(wait);
    call();
}

namespace {
// Resuming a parent whose child is unfinished would carry it past its await too early, so the
// deepest unfinished routine is stepped; once a child is done, its parent is next.
engine::Routine::Handle Innermost(engine::Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}
}  // namespace

engine::Routine ComponentRoutineExtensions::AfterSteppedRoutine(engine::Routine routine, std::function<void()> call) {
    // Keep ownership in a Routine so that the frame is freed also when this routine is stopped.
    engine::Routine::Handle root = routine.Release();
    engine::Routine holder(root);
    if (root) {
        root.resume();
        while (!root.done()) {
            co_await engine::NextFrame();
            Innermost(root).resume();
        }
        // Rethrowing here keeps call from running after a routine that failed.
        if (root.promise().exception) std::rethrow_exception(root.promise().exception);
    }
    call();
}

std::vector<engine::GameObject*> ComponentRoutineExtensions::ActiveSceneRoots() {
    return engine::World::Get().activeScene().GetRootGameObjects();
}

}  // namespace game
