#pragma once
// What the popup module sees of a popup: its close event, its layer, its scene object, the close
// request and the hand-over of its data record on opening.
#include <memory>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

/// Marker of every popup data record.
class IPopupData {
  public:
    virtual ~IPopupData() = default;
};
using PopupDataPtr = std::shared_ptr<IPopupData>;

class IPopup {
  public:
    virtual ~IPopup() = default;

    /// Raised with the popup when it has finished closing.
    virtual engine::Event<IPopup*>& EventClose() = 0;
    /// The layer the module last opened the popup on; none before the first opening.
    virtual std::optional<int> Layer() const = 0;
    virtual void SetLayer(std::optional<int> layer) = 0;
    /// The popup's scene object.
    virtual engine::GameObject* GetGameObject() const = 0;
    /// The component that is the popup (its life decides whether the popup still exists).
    virtual engine::Component* PopupComponent() = 0;
    /// Asks the popup to close.
    virtual void OnClickClose() = 0;
    /// Hands the record (or none) over right after the popup's object was activated.
    virtual void OnOpen(PopupDataPtr data) = 0;
};

}  // namespace game
