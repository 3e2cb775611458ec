/*
 * Keeps builders in one process-wide map by path and runs them inside a World build bracket, so
 * the components they add wait for Awake until the outermost bracket closes.
 */
#include "engine/core/templates.h"

#include <map>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {
namespace {
std::map<std::string, TemplateRef>& Registry() {
    static std::map<std::string, TemplateRef> r;
    return r;
}
}  // namespace

GameObject* Template::Instantiate(Transform* parent) const {
    World& w = World::Get();
    w.BeginBuild();
    GameObject* root = nullptr;
    try {
        root = builder_(parent);
    } catch (...) {
        // The build depth must come back down on a throw too, or components added later would go
        // on waiting for Awake.
        w.EndBuild();
        throw;
    }
    w.EndBuild();
    return root;
}

void Templates::Register(const std::string& path, Template::Builder builder) {
    Registry()[path] = std::make_shared<Template>(path, std::move(builder));
}
TemplateRef Templates::Load(const std::string& path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second;
}
GameObject* Templates::Instantiate(const std::string& path, Transform* parent) {
    auto t = Load(path);
    return t ? t->Instantiate(parent) : nullptr;
}

}  // namespace engine
