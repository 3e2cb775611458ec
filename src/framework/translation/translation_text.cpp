/*
 * Copies the text of a key into the UI text beside it, either at once on enabling or later through
 * the language-loaded event. Lookups go to the registered module, while the event is static, so
 * subscribing works before a module exists.
 */
#include "framework/translation/translation_text.h"

#include "engine/ui/graphic.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_module.h"

namespace game {

void TranslationText::OnEnable() {
    TranslationModule* module = ModuleManager::GetModule<TranslationModule>();
    if (module && module->IsTranslationLoaded()) SetText();
}

// Removing first keeps a single subscription if this runs again.
void TranslationText::Start() { TranslationModule::OnLanguageLoaded().RemoveThenAdd(this, &TranslationText::SetText); }

void TranslationText::OnDisable() { TranslationModule::OnLanguageLoaded().Remove(this, &TranslationText::SetText); }

void TranslationText::OnDestroy() { TranslationModule::OnLanguageLoaded().Remove(this, &TranslationText::SetText); }

void TranslationText::SetText() {
    TranslationModule* module = ModuleManager::GetModule<TranslationModule>();
    if (!module) return;
    if (auto* text = GetComponent<engine::ui::Text>()) text->set_text(module->GetTranslation(Key));
}

}  // namespace game
