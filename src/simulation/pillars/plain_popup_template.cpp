/*
 * Returns the template registered at a path, registering a bare popup first if there is none.
 */
#include "simulation/pillars/plain_popup_template.h"

#include "engine/ui/factory.h"

namespace game {

engine::TemplateRef LoadPopupTemplateOrPlain(const std::string& path) {
    if (auto existing = engine::Templates::Load(path)) return existing;
    engine::Templates::Register(path, [path](engine::Transform* parent) {
        // Names the object after the last path segment; without a slash, rfind's npos plus 1 wraps
        // to 0 and the whole path is used.
        engine::GameObject* go = engine::ui::NewUiObject(path.substr(path.rfind('/') + 1), parent);
        go->AddComponent<PlainPopup>()->path = path;
        return go;
    });
    return engine::Templates::Load(path);
}

}  // namespace game
