/*
 * Fills an error popup on the shared message panel and turns a tap on either of its buttons into a
 * request to the popup module. Awake writes the fixed texts, OnOpen those carried by
 * FormulaErrorData. OnClickClose does not call the base class's close.
 */
#include "ui/popups/formula_error_popup.h"

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/message_popups.h"

namespace game {

void FormulaError::Awake() {
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::FormulaErrorHead));
    if (RestartAppText) RestartAppText->set_text(TranslationManager::GetTranslation(TranslationKeys::RestartApp));
    UIPopup<IPopupData>::Awake();
}

void FormulaError::OnOpen(PopupDataPtr data) {
    // Null data or data of another type makes the cast yield null, and the labels then keep their
    // text. data_ shares ownership, so it stays valid after data is moved into the base call.
    data_ = std::dynamic_pointer_cast<FormulaErrorData>(data);
    if (data_) {
        if (ErrorText) ErrorText->set_text(data_->ErrorText);
        if (ErrorCode) ErrorCode->set_text(data_->ErrorCode);
    }
    UIPopup<IPopupData>::OnOpen(std::move(data));
}

void FormulaError::OnClickClose() {
    // OpenClosePopup is reached through FactoryPopups, hence the downcast; with no module, or one
    // of another type, the tap does nothing.
    if (auto* popups = dynamic_cast<FactoryPopups*>(ModuleManager::GetModule<IPopupModule>())) popups->OpenClosePopup();
}

engine::TemplateRef FormulaError::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath))
        engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
            MessagePanel p = BuildMessagePanel("FormulaError", parent, engine::Color{0.70f, 0.20f, 0.25f, 1});
            auto* popup = p.root->AddComponent<FormulaError>();
            popup->HeadText = p.title;
            popup->ErrorText = p.body;
            popup->ErrorCode = p.footnote;
            popup->RestartAppText = p.buttonLabel;
            p.button->onClick.Add(popup, &FormulaError::OnClickClose);
            p.close->onClick.Add(popup, &FormulaError::OnClickClose);
            return p.root;
        });
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
