#pragma once
// Reply records of the save-game server. Fields are matched by name without regard to letter
// case; names a record does not know are ignored.
//
//   BaseResponse reply;
//   if (ReadServerReply(text, reply) && reply.Maintenance) ...
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"

namespace game {

/// A server notification; its payload stays JSON until its kind is known.
struct Notification {
    std::string Id;  // "nid" on the wire
    std::string Type;
    engine::json::Json Data;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("nid", &Notification::Id), Field("Type", &Notification::Type),
                               Field("Data", &Notification::Data));
    }
};

/// An item of a message or a payment.
struct Item {
    std::string Id;
    std::int32_t Amount = 0;
    std::string GameUniqueData;
    std::string UniqueIdentifier;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Id", &Item::Id), Field("Amount", &Item::Amount),
                               Field("GameUniqueData", &Item::GameUniqueData),
                               Field("UniqueIdentifier", &Item::UniqueIdentifier));
    }
};

/// A store payment the payment server confirmed, as a payment notification carries it.
struct Payment {
    std::string User;
    std::int32_t Coins = 0;
    std::string Free;
    /// The ticket id a ticket package was bought for (the purchase's option), else anything.
    std::string Action;
    /// The store product id.
    std::string Package;
    std::string Option;
    std::string TransactionId;
    std::vector<Item> Items;
    std::int32_t EventBonus = 0;
    bool First_Pay = false;
    std::string AdditionalAction;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("User", &Payment::User), Field("Coins", &Payment::Coins),
                               Field("Free", &Payment::Free), Field("Action", &Payment::Action),
                               Field("Package", &Payment::Package), Field("Option", &Payment::Option),
                               Field("TransactionId", &Payment::TransactionId), Field("Items", &Payment::Items),
                               Field("EventBonus", &Payment::EventBonus), Field("First_Pay", &Payment::First_Pay),
                               Field("AdditionalAction", &Payment::AdditionalAction));
    }
};

/// The payload of a "payment_coins_received" notification.
struct NotificationPayItem {
    ::game::Payment Payment;
    static auto Fields() { return std::make_tuple(engine::json::Field("Payment", &NotificationPayItem::Payment)); }
};

/// What every reply is read for.
struct BaseResponse {
    std::vector<Notification> Notifications;
    bool Success = false;
    bool Maintenance = false;
    bool LockedByDevice = false;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(
            Field("Notifications", &BaseResponse::Notifications), Field("Success", &BaseResponse::Success),
            Field("Maintenance", &BaseResponse::Maintenance), Field("LockedByDevice", &BaseResponse::LockedByDevice));
    }
};

struct BlockResponse : BaseResponse {
    bool block = false;
    std::string SgId;
    std::string Name;
    static auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(BaseResponse::Fields(), std::make_tuple(Field("block", &BlockResponse::block),
                                                                      Field("SgId", &BlockResponse::SgId),
                                                                      Field("Name", &BlockResponse::Name)));
    }
};

struct Form_Errors {
    std::vector<std::string> UserName;
    /// Each text followed by a line break.
    std::string ToString() const;
    static auto Fields() { return std::make_tuple(engine::json::Field("UserName", &Form_Errors::UserName)); }
};

struct Error {
    std::string Message;
    std::string Trace;
    std::int32_t IntCode = 0;
    std::string StringCode;
    std::int32_t ResponseCode = 0;
    ::game::Form_Errors Form_Errors;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Message", &Error::Message), Field("Trace", &Error::Trace),
                               Field("IntCode", &Error::IntCode), Field("StringCode", &Error::StringCode),
                               Field("ResponseCode", &Error::ResponseCode), Field("Form_Errors", &Error::Form_Errors));
    }
};

struct ErrorResponse {
    ::game::Error Error;
    static auto Fields() { return std::make_tuple(engine::json::Field("Error", &ErrorResponse::Error)); }
};

struct GameTimeInfo {
    std::string DateString;
    std::int32_t TimeStamp = 0;
    std::string TimeZone;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("DateString", &GameTimeInfo::DateString),
                               Field("TimeStamp", &GameTimeInfo::TimeStamp),
                               Field("TimeZone", &GameTimeInfo::TimeZone));
    }
};

/// The game's record at the server ("api/game/info"); kept, not read.
struct GameInfo : BaseResponse {
    std::string ID;
    std::string Name;
    GameTimeInfo Created;
    std::string ConfigApiKey;
    std::int32_t ProjectID = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(
            BaseResponse::Fields(),
            std::make_tuple(Field("ID", &GameInfo::ID), Field("Name", &GameInfo::Name),
                            Field("Created", &GameInfo::Created), Field("ConfigApiKey", &GameInfo::ConfigApiKey),
                            Field("ProjectID", &GameInfo::ProjectID)));
    }
};

/// The reply of the meta request; only ForcedReload is acted on.
struct LoadMetaData {
    bool InconsistentSaveGame = false;
    bool PreviousDeviceSavingProblem = false;
    std::string SgId;
    std::string SignKey;
    std::string SupportKey;
    std::int32_t LastSave = 0;
    std::string UserName;
    std::string PaymentId;
    bool Blocked = false;
    std::string ClientSignature;
    bool ForcedReload = false;
    bool LockedByDevice = false;
    bool Success = false;
    bool Maintenance = false;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(
            Field("InconsistentSaveGame", &LoadMetaData::InconsistentSaveGame),
            Field("PreviousDeviceSavingProblem", &LoadMetaData::PreviousDeviceSavingProblem),
            Field("SgId", &LoadMetaData::SgId), Field("SignKey", &LoadMetaData::SignKey),
            Field("SupportKey", &LoadMetaData::SupportKey), Field("LastSave", &LoadMetaData::LastSave),
            Field("UserName", &LoadMetaData::UserName), Field("PaymentId", &LoadMetaData::PaymentId),
            Field("Blocked", &LoadMetaData::Blocked), Field("ClientSignature", &LoadMetaData::ClientSignature),
            Field("ForcedReload", &LoadMetaData::ForcedReload), Field("LockedByDevice", &LoadMetaData::LockedByDevice),
            Field("Success", &LoadMetaData::Success), Field("Maintenance", &LoadMetaData::Maintenance));
    }
};

/// Reads a reply text into a record, ignoring the letter case of names. False (the reason in
/// *error) unless the text is a JSON object whose fields fit.
template <class T>
bool ReadServerReply(std::string_view text, T& out, std::string* error = nullptr) {
    auto j = engine::json::TryParse(text, error);
    if (!j) return false;
    if (!j->is_object()) {
        if (error) *error = std::string("the reply is ") + engine::json::KindName(*j) + ", not an object";
        return false;
    }
    return engine::json::TryRead(*j, out, error, engine::json::Match::CaseInsensitive);
}

}  // namespace game
