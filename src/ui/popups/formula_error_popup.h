#pragma once
// The formula-error popup: a head text, the translated error, its code and a hint to restart.
// Closing it asks for the quit confirmation.
#include <string>

#include "engine/core/templates.h"
#include "framework/popup/ui_popup.h"

namespace engine::ui {
class Text;
}

namespace game {

class FormulaErrorData : public IPopupData {
  public:
    std::string ErrorText;
    std::string ErrorCode;
};

class FormulaError : public UIPopup<IPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/FormulaError";
    static engine::TemplateRef LoadTemplate();

    engine::Ref<engine::ui::Text> HeadText, ErrorText, ErrorCode, RestartAppText;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnClickClose() override;
    const std::shared_ptr<FormulaErrorData>& data() const { return data_; }

  private:
    std::shared_ptr<FormulaErrorData> data_;
};

}  // namespace game
