/*
 * Maps a failing formula to a short code and drives the installed presenter's two hooks. All
 * functions that need the presenter share one instance through Presenter().
 */
#include "config/formula/formula_error.h"

#include <array>
#include <exception>
#include <utility>

#include "engine/core/log.h"

namespace Marlix::Modules::FormulaEvaluator {

namespace {

FormulaErrorPresenter& Presenter() {
    // Created on first call, so it can be installed even during static initialization.
    static FormulaErrorPresenter presenter;
    return presenter;
}

// Swallows every exception: FormulaEvaluatorModule::Evaluate calls ShowFormulaError inside its
// catch block and then rethrows the original error. A failed close also doesn't prevent the open.
void Guarded(const char* step, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Formula error popup: ") + step + " failed: " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("Formula error popup: ") + step + " failed");
    }
}

}  // namespace

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view FormulaErrorName(std::string_view formula) { return formula.substr(0, formula.find('(')); }

std::string FormulaErrorCode(std::string_view formula) {
    // The role prices in the order of the Employee numbers 1 to 9.
    static constexpr std::array<std::string_view, 9> rolePrices = {
        "ArtistPrice",     "DesignerPrice",   "JanitorPrice", "LeadPrice",   "MarketingPrice",
        "ProgrammerPrice", "TechnicianPrice", "TrainerPrice", "SupportPrice"};
    std::string_view name = FormulaErrorName(formula);
    for (std::size_t i = 0; i < rolePrices.size(); ++i) {
        // "LeadPrice(3)" matches index 3 and gives "E_4P"; "LeadPrice (3)" keeps the blank in its
        // name and falls through to "D_U".
        if (name == rolePrices[i]) return "E_" + std::to_string(i + 1) + "P";
    }
    if (name == "BossShopScienceBoost") return "B_E";
    if (name == "BossShopMoneyCost") return "B_S";
    return "D_U";
}

void SetFormulaErrorPresenter(FormulaErrorPresenter presenter) { Presenter() = std::move(presenter); }

FormulaErrorPresenter GetFormulaErrorPresenter() { return Presenter(); }

void ShowFormulaError(std::string_view formula) {
    // Copied: a hook may replace the presenter while it runs.
    FormulaErrorPresenter presenter = Presenter();
    if (presenter.CloseAllPopups) Guarded("closing the popups", presenter.CloseAllPopups);
    // Without an open hook the other popups have still been closed.
    if (!presenter.OpenPopup) return;
    FormulaErrorPopupRequest request;
    request.Formula = std::string(formula);
    request.ErrorCode = FormulaErrorCode(formula);
    Guarded("opening the popup", [&] { presenter.OpenPopup(request); });
}

}  // namespace Marlix::Modules::FormulaEvaluator
