#pragma once
// The store payment module. A scene component of the boot scene, registered under IPaymentModule.
#include <string>

#include "engine/core/object.h"
#include "framework/registry/i_module.h"

namespace game {

class IPaymentModule : public IModule {
  public:
    /// The "option" of the next receipt validation (a ticket package's ticket id); empty for none.
    virtual const std::string& AdditionalOptionParameter() const = 0;
    virtual void set_AdditionalOptionParameter(std::string option) = 0;
};

class PaymentModule : public engine::Component, public IPaymentModule {
  public:
    const std::string& AdditionalOptionParameter() const override { return additionalOption_; }
    void set_AdditionalOptionParameter(std::string option) override { additionalOption_ = std::move(option); }

  private:
    std::string additionalOption_;
};

}  // namespace game
