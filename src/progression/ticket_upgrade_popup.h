#pragma once
// A plain ticket upgrade popup: shows the ticket's name, level and cards and closes. Registered at
// the upgrade popup paths only while no richer popup is registered there.
#include <string>

#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"
#include "progression/ticket_service.h"

namespace game {

class TicketUpgradePopup : public UIPopup<>, public ITicketUpgradePopup {
  public:
    engine::Ref<engine::ui::Text> InfoText;
    Ticket* ShownTicket = nullptr;

    void SetTicket(Ticket* ticket) override;
    /// The text the popup shows for a ticket.
    static std::string Describe(const Ticket& ticket);

    /// Registers the plain popup at both upgrade paths unless something is registered there.
    static void RegisterTemplates();
};

}  // namespace game
