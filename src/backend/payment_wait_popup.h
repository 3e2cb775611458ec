#pragma once
// The popup that shows the wait for a store payment, as the payments drive it. The interface's
// popup (ui/popups/system_popups.h) implements it and registers its template at kTemplatePath.
#include <string>

namespace game {

class PaymentWaitPopup {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIWaitingForPayment";

    virtual ~PaymentWaitPopup() = default;
    /// Shows the error and the confirm button instead of the waiting animation.
    virtual void PaymentError(const std::string& error) = 0;
};

}  // namespace game
