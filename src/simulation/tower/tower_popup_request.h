#pragma once
// The popups the tower's objects want opened. A tapped room, the shaft, a side-room slot's button or
// a desk in the firing mode does not open its popup itself: it raises TowerPopupRequest::Wanted, and the interface
// (ui/rooms/tower_popup_opener.h) loads the template, opens the popup and binds it to the object.
#include "engine/core/event.h"
#include "engine/core/templates.h"

namespace engine {
class Component;
}

namespace game {

/// Whose popup: it tells the interface what the popup is bound to (the shaft's transport popups
/// are bound to nothing; a side-room slot's purchase popup goes with its button; a desk's firing
/// confirmation sells its employee and needs no template).
enum class TowerPopupKind { Office, NeedRoom, VendingMachine, Playground, Shaft, SideRoomSlot, DeskSale };

struct TowerPopupRequest {
    TowerPopupKind kind = TowerPopupKind::Office;
    /// The object asking (a room, the shaft's area, a side-room slot's button, a desk).
    engine::Component* room = nullptr;
    /// The template the object keeps; the interface loads it from path while it is empty.
    engine::TemplateRef* popupTemplate = nullptr;
    const char* path = "";

    /// Raised by the tower's objects; the interface subscribes.
    static inline engine::Event<const TowerPopupRequest&> Wanted;
};

}  // namespace game
