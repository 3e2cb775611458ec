#include "simulation/transport/transport_templates.h"

namespace game {

void RegisterTransportTemplates() {}

}  // namespace game
