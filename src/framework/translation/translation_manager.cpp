/*
 * Sets up the translation module when the boot component awakes and forwards static lookups to it,
 * so callers need no component of their own.
 */
#include "framework/translation/translation_manager.h"

#include "engine/io/settings.h"
#include "framework/registry/module_manager.h"

namespace game {

void TranslationManager::Awake() {
    instance_ = this;
    // A value already set on the component wins over the settings file.
    if (apiKey.empty()) apiKey = engine::Settings::GetString("translation.projectKey");
    if (languageVersion.empty()) languageVersion = engine::Settings::GetString("translation.version");
    TranslationModule* module = engine::Object::FindObjectOfType<TranslationModule>();
    if (!module) module = engine::GameObject::Create("TranslationModule")->AddComponent<TranslationModule>();
    module_ = module;
    engine::Object::DontDestroyOnLoad(module->gameObject());
    // Must come before the registration, whose loading routine builds its requests from these
    // values.
    module->SetTranslationModule(apiKey, languageVersion);
    ModuleManager::RegisterModule<TranslationModule>(module);
}

std::string TranslationManager::GetTranslation(std::string_view key) {
    TranslationModule* module = module_.get();
    // A module already marked for destruction counts as absent.
    if (!module || module->IsPendingDestroy()) return "translationModule not ready yet";
    return module->GetTranslation(key);
}

void TranslationManager::ResetForTests() {
    instance_.reset();
    module_.reset();
}

}  // namespace game
