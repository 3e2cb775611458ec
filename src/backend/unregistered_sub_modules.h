#pragma once
// Optional sub-modules of the backend that this game never registers: moving a save between
// devices, friends, messages and high scores. A game that wants them registers them with
// BackendCoreModule::RegisterSubModule<T>(); the backend then sets their enable flag and calls into
// them. Every request is a gzip POST through the backend's request routine; every value of a body
// is written as an escaped JSON string, since names and texts typed by players travel in them.
//
//   BackendCoreModule::RegisterSubModule<HighscoreSubModul>();
//   HighscoreSubModul::OnHighscoreLoaded().Add([](const HighscoreResponse& r) { ... });
//   HighscoreSubModul::LoadTopTenRanked("tower");
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_responses.h"
#include "backend/i_sub_module.h"
#include "backend/save_game.h"
#include "backend/types/user_type.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace game {

// ---------------------------------------------------------------- replies

struct TokenResponse : BaseResponse {
    std::string TransferToken;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(),
                              std::make_tuple(engine::json::Field("TransferToken", &TokenResponse::TransferToken)));
    }
};

struct NameResponse : BaseResponse {
    std::string UserName;
    std::int32_t BattleTag = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(BaseResponse::Fields(), std::make_tuple(Field("UserName", &NameResponse::UserName),
                                                                      Field("BattleTag", &NameResponse::BattleTag)));
    }
};

/// A user record of the server.
struct Friend {
    UserType Type = UserType::Nothing;
    std::string SgId;
    std::string Name;
    /// 1 once a friend request is accepted.
    std::int32_t Status = 0;
    std::int32_t Created = 0;
    std::int32_t LastUpdated = 0;
    bool Success = false;
    bool Maintenance = false;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Type", &Friend::Type), Field("SgId", &Friend::SgId), Field("Name", &Friend::Name),
                               Field("Status", &Friend::Status), Field("Created", &Friend::Created),
                               Field("LastUpdated", &Friend::LastUpdated), Field("Success", &Friend::Success),
                               Field("Maintenance", &Friend::Maintenance));
    }
};

/// The payload of a friend notification.
struct FriendRequest {
    std::string SentBy;
    std::int32_t Status = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("SentBy", &FriendRequest::SentBy), Field("Status", &FriendRequest::Status));
    }
};

struct FriendResponse : BaseResponse {
    ::game::Friend Friend;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(),
                              std::make_tuple(engine::json::Field("Friend", &FriendResponse::Friend)));
    }
};

struct FriendsResponse : BaseResponse {
    std::optional<std::vector<::game::Friend>> Users;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(),
                              std::make_tuple(engine::json::Field("Users", &FriendsResponse::Users)));
    }
};

struct Message {
    std::string SenderId, SenderName, ReceiverId, ReceiverName;
    bool Read = false;
    std::string Title, Text;
    bool SystemMessage = false;
    std::string MessageId;
    bool IsInboxMessage = false, IsOutboxMessage = false, IsSystemBoxMessage = false;
    bool ItemsDelievered = false;
    std::vector<Item> Items;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(
            Field("SenderId", &Message::SenderId), Field("SenderName", &Message::SenderName),
            Field("ReceiverId", &Message::ReceiverId), Field("ReceiverName", &Message::ReceiverName),
            Field("Read", &Message::Read), Field("Title", &Message::Title), Field("Text", &Message::Text),
            Field("SystemMessage", &Message::SystemMessage), Field("MessageId", &Message::MessageId),
            Field("IsInboxMessage", &Message::IsInboxMessage), Field("IsOutboxMessage", &Message::IsOutboxMessage),
            Field("IsSystemBoxMessage", &Message::IsSystemBoxMessage),
            Field("ItemsDelievered", &Message::ItemsDelievered), Field("Items", &Message::Items));
    }
};

struct MessageCount : BaseResponse {
    std::int32_t Count = 0;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(),
                              std::make_tuple(engine::json::Field("Count", &MessageCount::Count)));
    }
};

struct MessageListResponse : BaseResponse {
    std::vector<Message> Messages;
    std::int32_t Page = 0, Limit = 0, PageToShow = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(
            BaseResponse::Fields(),
            std::make_tuple(Field("Messages", &MessageListResponse::Messages),
                            Field("Page", &MessageListResponse::Page), Field("Limit", &MessageListResponse::Limit),
                            Field("PageToShow", &MessageListResponse::PageToShow)));
    }
};

struct MessageDeletionResponse : BaseResponse {
    std::string MessageId;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(),
                              std::make_tuple(engine::json::Field("MessageId", &MessageDeletionResponse::MessageId)));
    }
};

struct MessagesDeletionResponse : BaseResponse {
    std::vector<std::string> MessageIds;
    static auto Fields() {
        return std::tuple_cat(BaseResponse::Fields(), std::make_tuple(engine::json::Field(
                                                          "MessageIds", &MessagesDeletionResponse::MessageIds)));
    }
};

/// A message waiting while its receiver's id is searched.
struct UnknownUserMessage {
    std::string UserName, subject, Message, ItemJson;
    std::function<void(const std::string&)> successMethod;
};

struct HighscoreData {
    std::string SgId, UserName, Score;
    std::int32_t Ranking = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("SgId", &HighscoreData::SgId), Field("UserName", &HighscoreData::UserName),
                               Field("Score", &HighscoreData::Score), Field("Ranking", &HighscoreData::Ranking));
    }
};

struct HighscoreResponse : BaseResponse {
    HighscoreData MyRank;
    std::vector<HighscoreData> Ranking;
    static auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(BaseResponse::Fields(), std::make_tuple(Field("MyRank", &HighscoreResponse::MyRank),
                                                                      Field("Ranking", &HighscoreResponse::Ranking)));
    }
};

// ---------------------------------------------------------------- multi-device

/// Playing one save on several devices: a transfer token fetched on the old device loads the save
/// on the new one; offline play on such an account is marked; save conflicts and a previous
/// device's saving problems are reported; the current save swaps with "backup.dat".
class MultiDeviceSubModule : public ISubModule {
  public:
    /// The device plays offline on a multi-device account.
    static inline bool ModuleOfflineMultiDevice = false;

    static engine::Event<>& OnTokenSaveReady() { return onTokenSaveReady_; }
    static engine::Event<>& OnTokenSaveNotLoaded() { return onTokenSaveNotLoaded_; }
    static engine::Event<>& OnPreviousDeviceSavingProblem() { return onPreviousDeviceSavingProblem_; }
    /// The local save record (none when there is none) and the server's.
    static engine::Event<const std::optional<LocalSaveGame>&, const std::optional<SaveGame>&>& OnSaveConflict() {
        return onSaveConflict_;
    }
    static engine::Event<const std::string&>& OnTokenLoaded() { return onTokenLoaded_; }

    /// Offline at registration: starts the offline check.
    void OnRegister() override;
    void OnUnRegister() override { Dispose(); }
    void CheckOnImportantEvents() override;
    /// Clears the five events and the offline flag.
    static void Dispose();

    static void StartGettingTransferToken();
    static void CallOnTokenLoaded(const std::string& json);
    /// Marks the player as multi-device, then loads the save of the token.
    static void StartSaveTransferLoading(const std::string& token);
    static void LoadTokenSave(const std::string& json);
    static void DeleteDevice();
    /// A successful removal deletes the local save and the identity and quits.
    static void DeleteAndClose(const std::string& response);
    /// Starts the offline check; the backend calls it when a POST finds no network, times out or
    /// gets 404. Does nothing while the sub-module is not registered.
    static void StartMultiDeviceCheck();
    void CallOnPreviousDeviceSaveProblem();
    void CallOnSaveConflict();

    /// The outcome of a backup swap: set when it ended; error empty unless a step failed.
    struct BackupResult {
        bool done = false;
        std::string error;
    };
    /// Swaps the current save with "backup.dat" (without the file it finishes at once and does
    /// not call afterLoadingMethod), saves, then calls afterLoadingMethod.
    static engine::Routine LoadBackup(std::function<void()> afterLoadingMethod, std::shared_ptr<BackupResult> result);

  private:
    static engine::Routine CheckOnMultiDeviceSaving();
    static inline engine::Event<> onTokenSaveReady_, onTokenSaveNotLoaded_, onPreviousDeviceSavingProblem_;
    static inline engine::Event<const std::optional<LocalSaveGame>&, const std::optional<SaveGame>&> onSaveConflict_;
    static inline engine::Event<const std::string&> onTokenLoaded_;
    /// Counts disposals, so that an offline check of an earlier registration ends untouched.
    static inline int generation_ = 0;
};

// ---------------------------------------------------------------- friends

class FriendsSubModule : public ISubModule {
  public:
    using BlockCallback = std::function<void(bool blocked, bool success, const std::string& userName)>;
    using ListCallback = std::function<void(const std::vector<Friend>&)>;
    using FriendCallback = std::function<void(const FriendResponse&)>;
    using TextCallback = std::function<void(const std::string&)>;

    static engine::Event<>& OnFriendsUpdatesReceived() { return onFriendsUpdatesReceived_; }
    static engine::Event<>& OnNameCheckSuccess() { return onNameCheckSuccess_; }
    static engine::Event<const std::string&>& OnNameCheckFailed() { return onNameCheckFailed_; }
    static engine::Event<>& OnNameChangeSuccess() { return onNameChangeSuccess_; }
    static engine::Event<const std::string&>& OnNameChangeFailed() { return onNameChangeFailed_; }

    void OnRegister() override;
    void OnUnRegister() override;
    void CheckOnImportantEvents() override;

    static const std::vector<Friend>& Friends() { return friends_; }
    static const std::vector<Friend>& SearchedUsers() { return searchedUsers_; }
    static const std::vector<Friend>& BlockedUsers() { return blockedUsers_; }

    /// An empty name, or the last searched one, sends nothing.
    static void SearchForUser(const std::string& userName, ListCallback callback);
    /// With a callback and friends already loaded, answers from the list without a request.
    static void LoadFriends(ListCallback callback);
    static void GetBlockedUsers(ListCallback callback);
    static void GetBlockedByUsers(ListCallback callback);
    static void AddFriend(const std::string& friendSgId, FriendCallback callback);
    static void DeleteFriend(const std::string& friendSgId, FriendCallback callback);
    static void RespondToFriendRequest(const std::string& friendSgId, int accepted, TextCallback callback,
                                       const std::string& notificationId);
    void LoadFriendSave(const std::string& friendSgId, std::function<void()> callback);
    static void BlockUser(const std::string& userId, BlockCallback callback);
    static void UnblockUser(const std::string& userId, BlockCallback callback);
    static void StartCheckingName(const std::string& userName);
    static void StartSettingName(const std::string& userName);

    /// Status of the friend with that save-game id, -1 when there is none.
    static std::int32_t GetFriendStatus(const std::string& sgid);
    /// The save-game id of the friend of exactly that name (friendly true), or none.
    static std::string IsUserFriendlyWithMessageReceiver(const std::string& name, bool& friendly);
    static void SocialUpdatesReceived() { onFriendsUpdatesReceived_.Invoke(); }
    /// A "friend_updated" notification: copies its status to the friend who sent it.
    static void UpdateFriendStatus(const Notification& notification);
    static void AddToFriendsList(const std::string& notificationId);

    // Reply handlers (public for the backend's callbacks and tests).
    static void OnListReply(const std::string& reply);
    static void OnFriendReply(const std::string& reply);
    void HandleFriendSave(const std::string& reply);
    static void OnBlockReply(const std::string& reply);
    /// Throws std::logic_error when the event it has to raise has no subscriber.
    static void NameCheck(const std::string& reply);
    static void SetNameAndCallEvent(const std::string& reply);

    const std::optional<SaveGame>& FriendSave() const { return friendSave_; }
    void SetFriendSave(std::optional<SaveGame> save) { friendSave_ = std::move(save); }
    bool OwnSaveInUse() const { return ownSave_; }

  private:
    static void MoveBlockedUser(const std::string& name, bool blocked);
    static void Acknowledge(const std::string& notificationId);

    static inline engine::Event<> onFriendsUpdatesReceived_, onNameCheckSuccess_, onNameChangeSuccess_;
    static inline engine::Event<const std::string&> onNameCheckFailed_, onNameChangeFailed_;
    static inline BlockCallback blockCallback_;
    static inline ListCallback listCallback_;
    static inline FriendCallback friendCallback_;
    static inline std::vector<Friend> friends_, searchedUsers_, blockedUsers_;
    static inline std::string lastCheckedName_, lastSearchedName_;

    std::function<void()> friendSaveCallback_;
    std::optional<SaveGame> friendSave_;
    bool ownSave_ = false;
};

// ---------------------------------------------------------------- messages

class MessageSubModule : public ISubModule {
  public:
    using ResultCallback = std::function<void(bool success)>;
    using ListCallback = std::function<void(const std::vector<Message>&)>;
    using TextCallback = std::function<void(const std::string&)>;

    static engine::Event<>& OnMessageUpdatesReceived() { return onMessageUpdatesReceived_; }

    /// Asks for the count, then page 0 with 50 messages into Messages.
    void OnRegister() override;
    void OnUnRegister() override;
    void CheckOnImportantEvents() override;

    static const std::vector<Message>& Messages() { return messages_; }
    static std::int32_t MessageAmount() { return messageAmount_; }
    static void SetMessageAmount(std::int32_t amount) { messageAmount_ = amount; }
    static const std::optional<UnknownUserMessage>& ParkedMessage() { return parked_; }

    static void GetMessageCount();
    static void LoadMessages(int page, int messageLimit, ListCallback callback);
    static void LoadMessage(const std::string& messageId, TextCallback callback);
    static void SetMessageToRead(const std::string& messageId, TextCallback callback);
    /// Without a receiver id and with friends enabled, a receiver who is no friend is searched
    /// first and the message sent to the found id afterwards (without the callback).
    static void SendMessage(const std::string& receiverName, const std::string& subject, const std::string& message,
                            const std::string& itemJson, const std::string& receiverId, ResultCallback callback);
    static void DeleteMessage(const std::string& messageId, ResultCallback callback);
    /// messageIds is sent as one text, as the caller gives it.
    static void DeleteMessages(const std::string& messageIds, ResultCallback callback);
    static void SetMessageItemToDelivered(const std::string& messageId);
    static void SearchForUser(const std::string& userName);
    /// The "items" member of a send body.
    static std::string GenerateItemJson(const std::vector<Item>& items);
    static void MessageUpdatesReceived() { onMessageUpdatesReceived_.Invoke(); }
    static void LoadMessagesIntoList(const std::vector<Message>& list);

  private:
    static void OnResultReply(const std::string& reply);
    static void OnListReply(const std::string& reply);
    static void OnSearchReply(const std::string& reply);
    static void OnDeletionReply(const std::string& reply);
    static void OnDeletionsReply(const std::string& reply);

    static inline engine::Event<> onMessageUpdatesReceived_;
    static inline ResultCallback resultCallback_;
    static inline ListCallback listCallback_;
    static inline std::vector<Message> messages_;
    static inline std::optional<UnknownUserMessage> parked_;
    static inline std::int32_t messageAmount_ = 0;
};

// ---------------------------------------------------------------- high scores

class HighscoreSubModul : public ISubModule {
  public:
    static engine::Event<const HighscoreResponse&>& OnHighscoreLoaded() { return onHighscoreLoaded_; }
    static engine::Event<>& OnHighscoreLoadFailed() { return onHighscoreLoadFailed_; }

    void OnRegister() override {}
    void OnUnRegister() override;
    void CheckOnImportantEvents() override;

    static void AddHighScore(const std::string& type, std::int64_t score);
    static void LoadMyRank(const std::string& type);
    static void LoadTopTenRanked(const std::string& type);
    static void DeserializeHighscores(const std::string& reply);

  private:
    static void OnRequestFailed();
    static inline engine::Event<const HighscoreResponse&> onHighscoreLoaded_;
    static inline engine::Event<> onHighscoreLoadFailed_;
};

}  // namespace game
