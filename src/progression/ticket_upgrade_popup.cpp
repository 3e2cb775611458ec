/*
 * Builds a plain ticket upgrade popup in code and registers it for both upgrade paths.
 * RegisterTemplates stores one builder per path; when run, the builder creates the panel and wires
 * up its text and close button, and SetTicket fills that text through Describe.
 */
#include "progression/ticket_upgrade_popup.h"

#include "config/load_parts_of_config.h"
#include "engine/core/templates.h"
#include "engine/ui/factory.h"

namespace game {

namespace ui = engine::ui;

// The text is a snapshot: later changes to the ticket show only after another call. A null ticket
// leaves the old text standing.
void TicketUpgradePopup::SetTicket(Ticket* ticket) {
    ShownTicket = ticket;
    if (InfoText && ticket) InfoText->set_text(Describe(*ticket));
}

std::string TicketUpgradePopup::Describe(const Ticket& ticket) {
    std::string text = ticket.Name + "\nLevel " + std::to_string(ticket.Level) + "/" +
                       std::to_string(Ticket::MaxLevel) + "\n";
    // At the top level there is no next upgrade, so no cost is looked up and the card count stands
    // alone.
    if (ticket.Level >= Ticket::MaxLevel)
        text += std::to_string(ticket.CurrentAmount) + " cards";
    else
        text += std::to_string(ticket.CurrentAmount) + "/" +
                std::to_string(LoadPartsOfConfig::GetTicketUpgradeCost(ticket.Level)) + " cards";
    return text;
}

namespace {

engine::GameObject* BuildPopup(const std::string& name, engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject(name, parent);
    static_cast<engine::RectTransform*>(root->transform())->StretchToParent();
    ui::Image* panel = ui::NewImage("Panel", root->transform(), engine::Color{0.98f, 0.95f, 0.88f, 1});
    panel->rectTransform()->set_sizeDelta({420, 320});
    ui::Text* info = ui::NewText("InfoText", panel->transform(), "", 24);
    info->rectTransform()->StretchToParent();
    ui::Button* close = ui::NewButton("CloseButton", panel->transform(), "X");
    auto* popup = root->AddComponent<TicketUpgradePopup>();
    popup->InfoText = info;
    close->onClick.Add(popup, &TicketUpgradePopup::OnClickClose);
    return root;
}

}  // namespace

void TicketUpgradePopup::RegisterTemplates() {
    for (std::string path : {TicketService::UpgradePopupPath, TicketService::UpgradeMaxPopupPath}) {
        if (engine::Templates::Load(path)) continue;
        std::string name = path.substr(path.rfind('/') + 1);
        // The name is captured by value because the builder outlives this pass of the loop.
        engine::Templates::Register(path, [name](engine::Transform* parent) { return BuildPopup(name, parent); });
    }
}

}  // namespace game
