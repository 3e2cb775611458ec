#pragma once
// Employee price formulas by role, kept for callers of the old interface: every one answers zero.
// The game prices employees through the sheet formulas (LoadPartsOfConfig::GetEmployeePrice).
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"

namespace Marlix::Modules::FormulaEvaluator {

class FormulaService {
  public:
    static game::HexavigesimalNumber ArtistPrice(int count);
    static game::HexavigesimalNumber DesignerPrice(int count);
    static game::HexavigesimalNumber JanitorPrice(int count);
    static game::HexavigesimalNumber LeadPrice(int count);
    static game::HexavigesimalNumber ProgrammerPrice(int count);
    static game::HexavigesimalNumber MarketingPrice(int count);
    static game::HexavigesimalNumber TechnicianPrice(int count);
    static game::HexavigesimalNumber TrainerPrice(int count);
    static game::HexavigesimalNumber SupportPrice(int count);
    static game::HexavigesimalNumber GetEmployeeFormula(game::Employee type, int count);
};

}  // namespace Marlix::Modules::FormulaEvaluator
