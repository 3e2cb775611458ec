#pragma once
// The popups the tower's rooms want opened. A tapped room does not open its popup itself: it
// raises TowerPopupRequest::Wanted, and the interface (ui/rooms/tower_popup_opener.h) loads the
// template, opens the popup and binds it to the room.
#include "engine/core/event.h"
#include "engine/core/templates.h"

namespace engine {
class Component;
}

namespace game {

/// Which room's popup: it tells the interface what the popup is bound to.
enum class TowerPopupKind { Office, NeedRoom, VendingMachine, Playground };

struct TowerPopupRequest {
    TowerPopupKind kind = TowerPopupKind::Office;
    /// The room asking.
    engine::Component* room = nullptr;
    /// The template the room keeps; the interface loads it from path while it is empty.
    engine::TemplateRef* popupTemplate = nullptr;
    const char* path = "";

    /// Raised by the rooms; the interface subscribes.
    static inline engine::Event<const TowerPopupRequest&> Wanted;
};

}  // namespace game
