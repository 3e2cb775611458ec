#pragma once
// The boot scene's translation component: finds or creates the translation module, keeps it across
// scene loads, gives it the project key and version and registers it (which starts the loading).
// GetTranslation is the lookup every screen uses.
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "framework/translation/translation_module.h"

namespace game {

class TranslationManager : public engine::Component {
  public:
    /// The translation project's key and version; empty values take "translation.projectKey" and
    /// "translation.version" of the settings file.
    std::string apiKey;
    std::string languageVersion;

    void Awake() override;

    /// The text of a key in the current language, or "translationModule not ready yet" while no
    /// module exists.
    static std::string GetTranslation(std::string_view key);
    /// A null key reads as an empty one.
    static std::string GetTranslation(const char* key) {
        return GetTranslation(key ? std::string_view(key) : std::string_view());
    }
    static std::string GetTranslation(const std::string& key) { return GetTranslation(std::string_view(key)); }

    static TranslationManager* Instance() { return instance_.get(); }
    /// The module created or found by the component (none once it is destroyed).
    static TranslationModule* Module() { return module_.get(); }
    /// Tests: forget the component and the module.
    static void ResetForTests();

  private:
    static inline engine::Ref<TranslationManager> instance_;
    static inline engine::Ref<TranslationModule> module_;
};

}  // namespace game
