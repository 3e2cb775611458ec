#pragma once
// The currency kinds, with the codes the configuration sheets carry.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// Boss points, premium (hard) currency, money (soft), olympia currency, science points, other.
enum class OfferType : std::int32_t {
    BossPointOffer = 0,
    HardCurrencyOffer = 1,
    SoftCurrencyOffer = 2,
    OlympiaOffer = 3,
    ScienceOffer = 4,
    OtherOffer = 5,
};

template <>
struct EnumInfo<OfferType> {
    static constexpr EnumEntry<OfferType> entries[] = {
        {OfferType::BossPointOffer, "BossPointOffer"},       {OfferType::HardCurrencyOffer, "HardCurrencyOffer"},
        {OfferType::SoftCurrencyOffer, "SoftCurrencyOffer"}, {OfferType::OlympiaOffer, "OlympiaOffer"},
        {OfferType::ScienceOffer, "ScienceOffer"},           {OfferType::OtherOffer, "OtherOffer"},
    };
};

/// The sheet code of a currency: "BP", "HC", "SC", "OC", "SP", "O" ("" for an undefined value).
constexpr std::string_view OfferTypeCode(OfferType type) {
    switch (type) {
        case OfferType::BossPointOffer:
            return "BP";
        case OfferType::HardCurrencyOffer:
            return "HC";
        case OfferType::SoftCurrencyOffer:
            return "SC";
        case OfferType::OlympiaOffer:
            return "OC";
        case OfferType::ScienceOffer:
            return "SP";
        case OfferType::OtherOffer:
            return "O";
    }
    return {};
}

/// The currency of a sheet code, compared exactly (letter case counts); nullopt for any other text.
/// The balancing tables log their configuration error and take money for that case.
constexpr std::optional<OfferType> OfferTypeFromCode(std::string_view code) {
    for (auto t : {OfferType::BossPointOffer, OfferType::HardCurrencyOffer, OfferType::SoftCurrencyOffer,
                   OfferType::OlympiaOffer, OfferType::ScienceOffer, OfferType::OtherOffer})
        if (OfferTypeCode(t) == code) return t;
    return std::nullopt;
}

}  // namespace game
