#pragma once
// What the game shows when a formula cannot be evaluated: every popup closes and the
// formula-error popup opens on the topmost layer with a code naming the failing formula. The popups
// themselves live in the popup module; it plugs in through FormulaErrorPresenter.
#include <functional>
#include <string>
#include <string_view>

#include "framework/popup/i_popup_module.h"

namespace Marlix::Modules::FormulaEvaluator {

/// Where and with what the formula-error popup opens.
struct FormulaErrorPopupRequest {
    static constexpr const char* DefaultTemplate = "Prefabs/Popups/FormulaError";
    static constexpr const char* DefaultErrorTextKey = "formula_error";

    std::string Formula;                             // the call text that failed
    std::string ErrorCode;                           // FormulaErrorCode(Formula)
    std::string ErrorTextKey = DefaultErrorTextKey;  // translated into the popup's error text
    std::string Template = DefaultTemplate;
    int Layer = game::popup_layer::kTopmost;
    bool CloseOthers = game::kCloseOthers;
    bool ShowClickBlocker = game::kShowBlocker;
};

/// The popup module's side of the error path; either hook may be empty.
struct FormulaErrorPresenter {
    std::function<void()> CloseAllPopups;
    std::function<void(const FormulaErrorPopupRequest&)> OpenPopup;
};

/// The formula's name: the text before the first "(" (all of it without one).
std::string_view FormulaErrorName(std::string_view formula);
/// "E_" + role number + "P" for the nine employee price formulas ("ArtistPrice" 1 ...
/// "SupportPrice" 9), "B_E" for "BossShopScienceBoost", "B_S" for "BossShopMoneyCost" and "D_U"
/// for any other name. Names compare exactly.
std::string FormulaErrorCode(std::string_view formula);

/// Installs the presenter used by ShowFormulaError (an empty one turns the popup off).
void SetFormulaErrorPresenter(FormulaErrorPresenter presenter);
/// The presenter installed now.
FormulaErrorPresenter GetFormulaErrorPresenter();
/// Closes all popups, then opens the formula-error popup for formula. A presenter that fails is
/// logged and otherwise ignored, so the formula's own error is what reaches the caller.
void ShowFormulaError(std::string_view formula);

}  // namespace Marlix::Modules::FormulaEvaluator
