#pragma once
// Binds the UI text on the same object to a translation key. The text is set when the object
// becomes active once a table exists, and by the language-loaded event while it is subscribed:
// the event drops its subscribers on each raise, so a bound text is refreshed by it at most once
// per subscription, and a deactivated text loses its subscription for good.
#include <string>

#include "engine/core/object.h"

namespace game {

class TranslationText : public engine::Component {
  public:
    /// The translation key (set in the layout).
    std::string Key;
    /// A note for the layout's author; the code never reads it.
    std::string Translation;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Sets the sibling text to the registered module's text of Key; nothing without a module.
    void SetText();
};

}  // namespace game
