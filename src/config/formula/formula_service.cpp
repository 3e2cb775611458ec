/*
 * Answers each role's price request with a default-constructed HexavigesimalNumber, reading no
 * state and calling nothing else.
 */
#include "config/formula/formula_service.h"

namespace Marlix::Modules::FormulaEvaluator {

using game::HexavigesimalNumber;

// The parameters are unnamed because none is read: a negative count and a huge one give the same
// answer, and GetEmployeeFormula does not dispatch on its employee.
HexavigesimalNumber FormulaService::ArtistPrice(int) { return {}; }
HexavigesimalNumber FormulaService::DesignerPrice(int) { return {}; }
HexavigesimalNumber FormulaService::JanitorPrice(int) { return {}; }
HexavigesimalNumber FormulaService::LeadPrice(int) { return {}; }
HexavigesimalNumber FormulaService::ProgrammerPrice(int) { return {}; }
HexavigesimalNumber FormulaService::MarketingPrice(int) { return {}; }
HexavigesimalNumber FormulaService::TechnicianPrice(int) { return {}; }
HexavigesimalNumber FormulaService::TrainerPrice(int) { return {}; }
HexavigesimalNumber FormulaService::SupportPrice(int) { return {}; }
HexavigesimalNumber FormulaService::GetEmployeeFormula(game::Employee, int) { return {}; }

}  // namespace Marlix::Modules::FormulaEvaluator
