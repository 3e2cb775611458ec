/*
 * Talks to the save server for device transfer, friends, messages and high scores. A request is
 * built as a JSON body and goes through Post; its reply arrives later at a handler, which parses
 * it with ReadServerReply, updates the cached lists or the player's identity and then tells the
 * waiting callback or the event's subscribers. Callbacks are kept in single slots, so a newer
 * request of the same kind replaces the callback of one still under way. Unregistering empties
 * lists and events, and handlers therefore check for a callback before calling it.
 */
#include "backend/unregistered_sub_modules.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "backend/backend_core_module.h"
#include "backend/json_builder.h"
#include "backend/notification_sub_module.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/files.h"

namespace game {

namespace files = engine::files;

namespace {

std::string DeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

/// A flat body of escaped JSON strings, in the order given.
std::string Body(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    JsonBuilder b;
    // Escaping happens here, so callers pass raw text. Numbers come in through std::to_string and
    // travel as JSON strings.
    for (const auto& [key, value] : fields) b.AppendValue(key, StringConvert::EscapeString(value));
    return b.Close();
}

// Compresses the body and starts the request without waiting for it. `success` gets the reply's
// text, `fail` gets nothing; a null `success` is for requests whose reply is of no interest, such
// as Acknowledge.
void Post(const std::string& body, const std::string& url, BackendCoreModule::SuccessCallback success,
          BackendCoreModule::Callback fail = nullptr) {
    BackendCoreModule::StartRoutineToPostToServer(BackendCoreModule::CompressGZip(body), url, std::move(success),
                                                  std::move(fail), nullptr);
}

/// A notification's payload read as a record: an object as it stands, a text holding JSON parsed.
template <class T>
bool ReadPayload(const engine::json::Json& data, T& out) {
    // Dumping a text would wrap it in quotes and escape it again, so the reader would meet a JSON
    // string where it needs the object inside. A text is therefore taken out as it is.
    if (data.is_string()) return ReadServerReply(data.get<std::string>(), out);
    return ReadServerReply(data.dump(), out);
}

// Removes the first match only, so later entries that also match stay. Returns false when nothing
// matched.
template <class List, class Pred>
bool EraseFirst(List& list, Pred pred) {
    auto it = std::find_if(list.begin(), list.end(), pred);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// ================================================================ multi-device

void MultiDeviceSubModule::OnRegister() {
    // Only an offline start needs the check; the routine itself waits until the player's identity
    // is there.
    if (BackendCoreModule::Offline) BackendCoreModule::StartModuleRoutine(CheckOnMultiDeviceSaving());
}

void MultiDeviceSubModule::Dispose() {
    onTokenSaveReady_.Clear();
    onTokenSaveNotLoaded_.Clear();
    onPreviousDeviceSavingProblem_.Clear();
    onSaveConflict_.Clear();
    onTokenLoaded_.Clear();
    ModuleOfflineMultiDevice = false;
    // Routines started earlier compare their own copy of this number after waiting and end when it
    // differs. Without the step, one of them could go on working after the module is registered
    // again.
    ++generation_;
}

// Gathers the events without a subscriber into one log line; the bare prefix means that all of
// them have one.
void MultiDeviceSubModule::CheckOnImportantEvents() {
    std::string line = "MultiDeviceSubModule : ";
    if (onTokenSaveReady_.empty()) line += "Event OnTokenSaveReady not subscribed || ";
    if (onTokenSaveNotLoaded_.empty()) line += "Event OnTokenSaveNotLoaded not subscribed || ";
    if (onPreviousDeviceSavingProblem_.empty()) line += "Event OnPreviousDeviceSavingProblem not subscribed || ";
    if (onSaveConflict_.empty()) line += "Event OnSaveConflict not subscribed || ";
    if (onTokenLoaded_.empty()) line += "Event OnTokenLoaded not subscribed";
    engine::Log::Error(line);
}

void MultiDeviceSubModule::StartGettingTransferToken() {
    Post(Body({{"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}), ApiCalls::GenerateToken,
         &MultiDeviceSubModule::CallOnTokenLoaded);
}

// A reply that does not read changes nothing. Otherwise subscribers get the token first, and then
// the player is marked as using several devices, which CheckOnMultiDeviceSaving looks at when the
// game is offline.
void MultiDeviceSubModule::CallOnTokenLoaded(const std::string& json) {
    TokenResponse reply;
    if (!ReadServerReply(json, reply)) return;
    if (!onTokenLoaded_.empty()) onTokenLoaded_.Invoke(reply.TransferToken);
    if (BackendCoreModule::PlayerData) BackendCoreModule::PlayerData->MultiDevice = true;
}

void MultiDeviceSubModule::StartSaveTransferLoading(const std::string& token) {
    if (BackendCoreModule::PlayerData) BackendCoreModule::PlayerData->MultiDevice = true;
    const std::string body = Body({{"transferToken", token},
                                   {"deviceId", DeviceId()},
                                   {"deviceName", engine::SystemInfo::deviceName()},
                                   {"deviceModel", engine::SystemInfo::deviceModel()},
                                   {"deviceType", engine::SystemInfo::deviceType()},
                                   {"operatingSystem", engine::SystemInfo::operatingSystem()},
                                   {"operatingSystemFamily", engine::SystemInfo::operatingSystemFamily()},
                                   {"platform", engine::SystemInfo::platform()}});
    // A failed request is passed on as an empty reply, so that it ends like a refusal: Success
    // starts as false in SaveGame, and OnTokenSaveNotLoaded is raised.
    Post(body, ApiCalls::LoadByToken, &MultiDeviceSubModule::LoadTokenSave, [] { LoadTokenSave(std::string()); });
}

// Takes over the save of another device. Nothing is touched until the reply has been read and
// reports success, so a bad token leaves the current save and identity in place.
void MultiDeviceSubModule::LoadTokenSave(const std::string& json) {
    SaveGame save;
    if (!ReadServerReply(json, save) || !save.Success) {
        if (!onTokenSaveNotLoaded_.empty()) onTokenSaveNotLoaded_.Invoke();
        return;
    }
    // The container and the identity are set before SaveCloudToLocal, which is given no save as an
    // argument and has to find them in the module.
    BackendCoreModule::CloudSaveContainer = save;
    if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
    BackendCoreModule::PlayerData->SignKey = save.SignKey;
    BackendCoreModule::PlayerData->Sgid = save.SgId;
    BackendCoreModule::PlayerData->SupportKey = save.SupportKey;
    std::string error;
    // A failed write is logged and does not stop the transfer: the preferences are still saved and
    // OnTokenSaveReady is still raised.
    if (!BackendCoreModule::SaveCloudToLocal(&error))
        engine::Log::Error("MultiDeviceSubModule : the loaded save could not be written: " + error);
    BackendCoreModule::SavePlayerPrefs();
    if (!onTokenSaveReady_.empty()) onTokenSaveReady_.Invoke();
}

void MultiDeviceSubModule::DeleteDevice() {
    Post(Body({{"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}), ApiCalls::DeleteDevice,
         &MultiDeviceSubModule::DeleteAndClose);
}

// The save is deleted and the game closed only after the server has confirmed. A refused or
// unreadable reply leaves both as they are.
void MultiDeviceSubModule::DeleteAndClose(const std::string& response) {
    BaseResponse reply;
    if (!ReadServerReply(response, reply) || !reply.Success) return;
    BackendCoreModule::DeleteSaveGame(false);
    engine::Application::Quit();
}

void MultiDeviceSubModule::StartMultiDeviceCheck() {
    // Without a registered sub-module there is no Dispose to end the routine, so none is started.
    if (!BackendCoreModule::GetSubModule<MultiDeviceSubModule>()) return;
    BackendCoreModule::StartModuleRoutine(CheckOnMultiDeviceSaving());
}

void MultiDeviceSubModule::CallOnPreviousDeviceSaveProblem() {
    if (!onPreviousDeviceSavingProblem_.empty()) onPreviousDeviceSavingProblem_.Invoke();
}

// Hands both saves, local first and cloud second, to the subscribers; nothing is decided here.
void MultiDeviceSubModule::CallOnSaveConflict() {
    if (!onSaveConflict_.empty())
        onSaveConflict_.Invoke(BackendCoreModule::LocalSaveContainer, BackendCoreModule::CloudSaveContainer);
}

// Waits for the player's identity, then sorts out one case: several devices and no connection.
// Only there is ModuleOfflineMultiDevice raised and the routine kept alive, checking once per
// frame. A player with one device, or a connected one, gets OfflineMultiDevice reset and the
// routine ends.
engine::Routine MultiDeviceSubModule::CheckOnMultiDeviceSaving() {
    const int generation = generation_;
    while (!BackendCoreModule::PlayerData) {
        co_await engine::WaitForSeconds(1);
        // Compared right after the wait, because Dispose can run during that second and the
        // identity found next could belong to a new registration.
        if (generation != generation_) co_return;
    }
    if (BackendCoreModule::PlayerData->MultiDevice && BackendCoreModule::Offline) {
        ModuleOfflineMultiDevice = true;
    } else {
        BackendCoreModule::PlayerData->OfflineMultiDevice = false;
        co_return;
    }
    while (ModuleOfflineMultiDevice) co_await engine::WaitForEndOfFrame();
    // Only a disposal clears the flag, and it drops the identity too: that one is left untouched.
    if (generation != generation_ || !BackendCoreModule::PlayerData) co_return;
    BackendCoreModule::PlayerData->OfflineMultiDevice = true;
}

// Swaps the live save with the backup file: with A live and B in the file, B is live afterwards
// and A is in the file, so a second call undoes the first. `result` is shared with the caller, who
// can watch `done`; it is set on every way out, with `error` filled on failure. A missing backup
// file counts as done without an error, and then afterLoadingMethod is not called.
engine::Routine MultiDeviceSubModule::LoadBackup(std::function<void()> afterLoadingMethod,
                                                 std::shared_ptr<BackupResult> result) {
    if (!result) result = std::make_shared<BackupResult>();
    const char* backup = BackendCoreModule::kBackupFile;
    if (files::KindOf(backup) != files::PathKind::File) {
        result->done = true;
        co_return;
    }
    std::string error;
    auto bytes = files::ReadBytes(backup, &error);
    if (!bytes) {
        result->error = "backup.dat could not be read: " + error;
        result->done = true;
        co_return;
    }
    SaveGame current;
    // Only the blobs and the time go into the new backup; the identity texts of this record stay
    // unset. The dictionary is shared, not copied, but its JSON text is made before the wait
    // below, so blobs stored in the meantime do not get into the backup.
    current.Blobs = BackendCoreModule::SaveGame && BackendCoreModule::SaveGame->Blobs
                        ? BackendCoreModule::SaveGame->Blobs
                        : std::make_shared<BlobDictionary>();
    current.LastSave = static_cast<std::int32_t>(engine::DateTime::UtcNow().ToUnixSeconds());
    // Created on first use and kept for later calls.
    if (!BackendCoreModule::compressor) BackendCoreModule::compressor = std::make_shared<BackendModuleGZipCompressor>();
    CompressTask task = BackendCoreModule::compressor->CompressAsync(ToJsonText(current));
    co_await task.AsWait();
    const engine::Bytes packed = task.Take();
    SaveGame restored;
    // The backup is read before it is replaced: a backup that does not read stays as it is.
    if (!engine::json::TryFromText(BackendCoreModule::DecompressGZip(*bytes), restored, &error)) {
        result->error = "backup.dat does not read: " + error;
        result->done = true;
        co_return;
    }
    // The file is written before the live save is replaced. If compression or writing fails, the
    // routine ends here and the player goes on with the save in memory. Empty output is never
    // written, as it would wipe the only copy of the old backup.
    if (packed.empty() || !files::WriteText(backup, engine::AsText(packed), &error, engine::FileAccess::OwnerOnly)) {
        result->error =
            "backup.dat could not be written: " + (packed.empty() ? std::string("compression failed") : error);
        result->done = true;
        co_return;
    }
    // A backup without blobs becomes an empty dictionary, so the live save always has one to store
    // into.
    if (!restored.Blobs) restored.Blobs = std::make_shared<BlobDictionary>();
    BackendCoreModule::SaveGame = std::move(restored);
    // The old hash does not belong to the restored blobs. It is dropped and the change flag is
    // raised before StartSaving, so that the restored state is treated as new data.
    BackendCoreModule::SaveHash.clear();
    BackendCoreModule::LocalSaveDataChanged = true;
    if (auto* module = BackendCoreModule::Module()) module->StartSaving(false);
    // Runs after the swap and before `done` is set, so whoever waits for `done` finds the
    // callback's work finished.
    if (afterLoadingMethod) afterLoadingMethod();
    result->done = true;
}

// ================================================================ friends

void FriendsSubModule::OnRegister() {
    ownSave_ = true;
    friends_.clear();
    searchedUsers_.clear();
    blockedUsers_.clear();
}

void FriendsSubModule::OnUnRegister() {
    // These three events share one type and fit in one loop; the two failure events carry a text
    // and are cleared on their own.
    for (auto* e : {&onFriendsUpdatesReceived_, &onNameCheckSuccess_, &onNameChangeSuccess_}) e->Clear();
    onNameCheckFailed_.Clear();
    onNameChangeFailed_.Clear();
    // Replies still under way then find no callback, which their handlers test for before calling.
    blockCallback_ = nullptr;
    listCallback_ = nullptr;
    friendCallback_ = nullptr;
    friends_.clear();
    searchedUsers_.clear();
    blockedUsers_.clear();
    lastCheckedName_.clear();
    // SearchForUser skips a name equal to the last one, so without this reset the same search
    // would do nothing after registering again.
    lastSearchedName_.clear();
}

void FriendsSubModule::CheckOnImportantEvents() {
    std::string line = "FriendSubModule : ";
    if (onNameCheckSuccess_.empty()) line += "Event OnNameChecked not subscribed || ";
    if (onNameChangeFailed_.empty()) line += "Event OnNameChangeFailed not subscribed || ";
    if (onNameChangeSuccess_.empty()) line += "Event OnNameChangeSuccess not subscribed || ";
    if (onNameCheckFailed_.empty()) line += "Event OnNameChanged not subscribed";
    engine::Log::Error(line);
}

void FriendsSubModule::SearchForUser(const std::string& userName, ListCallback callback) {
    // An empty name or a repeat of the last one sends nothing, and the callback is not called.
    // Searching "Anna" twice sends one request; "Anna", "Bert", "Anna" sends three.
    if (userName.empty() || userName == lastSearchedName_) return;
    lastSearchedName_ = userName;
    listCallback_ = std::move(callback);
    Post(Body({{"username", userName}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::SearchUser, &FriendsSubModule::OnListReply);
}

namespace {
void LoadList(const std::vector<Friend>& cached, FriendsSubModule::ListCallback callback,
              FriendsSubModule::ListCallback& pending, const std::string& url) {
    // A filled cache answers at once, without a request. An empty cache looks the same as one
    // never loaded and is asked for again. Calling without a callback goes to the server in either
    // case, which makes it the way to refresh the list.
    if (callback && !cached.empty()) {
        callback(cached);
        return;
    }
    pending = std::move(callback);
    Post(Body({{"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}), url, &FriendsSubModule::OnListReply);
}
}  // namespace

void FriendsSubModule::LoadFriends(ListCallback callback) {
    LoadList(friends_, std::move(callback), listCallback_, ApiCalls::LoadFriends);
}

void FriendsSubModule::GetBlockedUsers(ListCallback callback) {
    LoadList(blockedUsers_, std::move(callback), listCallback_, ApiCalls::GetBlockedUsers);
}

void FriendsSubModule::GetBlockedByUsers(ListCallback callback) {
    LoadList(blockedUsers_, std::move(callback), listCallback_, ApiCalls::GetBlockedByList);
}

// One handler serves friend, block and search requests. It tells them apart by words in the raw
// text, tested in this order: "created" means friends, "blockSince" means blocked users, and any
// other reply with a user list is a search result. The matching cache is replaced as a whole, not
// merged.
void FriendsSubModule::OnListReply(const std::string& reply) {
    FriendsResponse r;
    if (!ReadServerReply(reply, r)) return;
    std::vector<Friend>* list = nullptr;
    if (reply.find("created") != std::string::npos) {
        // A reply without users empties the cache instead of keeping old entries.
        friends_ = r.Users.value_or(std::vector<Friend>{});
        list = &friends_;
    } else if (reply.find("blockSince") != std::string::npos) {
        blockedUsers_ = r.Users.value_or(std::vector<Friend>{});
        list = &blockedUsers_;
    } else if (r.Users) {
        searchedUsers_ = *r.Users;
        // The player can turn up in their own search and is taken out before anyone sees the list.
        const std::string own = BackendCoreModule::SgId();
        EraseFirst(searchedUsers_, [&](const Friend& f) { return f.SgId == own; });
        list = &searchedUsers_;
    } else {
        return;
    }
    // The callback gets the cached list itself and stays in its slot afterwards. A reference kept
    // beyond the call would change with the next reply.
    if (listCallback_) listCallback_(*list);
}

void FriendsSubModule::AddFriend(const std::string& friendSgId, FriendCallback callback) {
    // AddFriend and DeleteFriend share this slot, so starting one before the other has answered
    // sends both replies to the newer callback.
    friendCallback_ = std::move(callback);
    Post(Body({{"sgidFriend", friendSgId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::AddFriend, &FriendsSubModule::OnFriendReply);
}

void FriendsSubModule::DeleteFriend(const std::string& friendSgId, FriendCallback callback) {
    friendCallback_ = std::move(callback);
    Post(Body({{"sgidFriend", friendSgId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::DeleteFriend, &FriendsSubModule::OnFriendReply);
}

void FriendsSubModule::OnFriendReply(const std::string& reply) {
    FriendResponse r;
    // Called for each reply that reads, so the callback has to look into the response to learn
    // whether the server agreed.
    if (ReadServerReply(reply, r) && friendCallback_) friendCallback_(r);
}

// Tells the server that a notification has arrived; its reply is not used.
void FriendsSubModule::Acknowledge(const std::string& notificationId) {
    Post(Body({{"sgid", BackendCoreModule::SgId()}, {"nid", notificationId}, {"deviceId", DeviceId()}}),
         ApiCalls::NotificationDelivered, nullptr);
}

// The callback receives the server's raw reply text. The notification is acknowledged without
// waiting for that reply, and only an `accepted` of exactly 1 touches the cached friends.
void FriendsSubModule::RespondToFriendRequest(const std::string& friendSgId, int accepted, TextCallback callback,
                                              const std::string& notificationId) {
    Post(Body({{"sgidFriend", friendSgId},
               {"sgid", BackendCoreModule::SgId()},
               {"accepted", std::to_string(accepted)},
               {"deviceId", DeviceId()}}),
         ApiCalls::RespondToFriendRequest, std::move(callback));
    Acknowledge(notificationId);
    if (accepted == 1) AddToFriendsList(notificationId);
}

// Adds no entry: it sets the status to 1 on the friend already cached whose id is the sender of
// the request. A notification no longer in the list, an empty friend cache or an unreadable
// payload ends it early, before the acknowledgement.
void FriendsSubModule::AddToFriendsList(const std::string& notificationId) {
    const Notification* it = NotificationSubModule::GetNotificationFromList(notificationId);
    if (!it || friends_.empty()) return;
    FriendRequest request;
    if (!ReadPayload(it->Data, request)) return;
    for (Friend& f : friends_) {
        if (f.SgId == request.SentBy) {
            f.Status = 1;
            break;
        }
    }
    Acknowledge(notificationId);
}

// Copies the status in the payload to the cached friend who sent it; with sender "a" and status 2,
// the entry "a" gets 2. A sender not in the list changes nothing but is still acknowledged. While
// no friends are cached the notification is left unacknowledged.
void FriendsSubModule::UpdateFriendStatus(const Notification& notification) {
    if (friends_.empty()) return;
    FriendRequest request;
    if (!ReadPayload(notification.Data, request)) return;
    for (Friend& f : friends_) {
        if (f.SgId == request.SentBy) {
            f.Status = request.Status;
            break;
        }
    }
    Acknowledge(notification.Id);
}

void FriendsSubModule::LoadFriendSave(const std::string& friendSgId, std::function<void()> callback) {
    friendSaveCallback_ = std::move(callback);
    // The handler keeps `this`, so the sub-module has to outlive the request.
    Post(Body({{"sgidFriend", friendSgId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::LoadFriendSave, [this](const std::string& reply) { HandleFriendSave(reply); });
}

void FriendsSubModule::HandleFriendSave(const std::string& reply) {
    ownSave_ = false;
    SaveGame save;
    const bool parsed = ReadServerReply(reply, save);
    // Mirrors the latest reply: one that does not read empties the stored save, so that an earlier
    // friend's save is not mistaken for this one. A reply that reads but reports no success is
    // stored, yet the callback is not called.
    friendSave_ = parsed ? std::optional<SaveGame>(std::move(save)) : std::nullopt;
    if (parsed && friendSave_->Success && friendSaveCallback_) friendSaveCallback_();
}

void FriendsSubModule::BlockUser(const std::string& userId, BlockCallback callback) {
    // Shared with UnblockUser; the reply itself says through its `block` member which of the two
    // it answers.
    blockCallback_ = std::move(callback);
    Post(Body({{"blockSaveGameId", userId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::BlockUser, &FriendsSubModule::OnBlockReply);
}

void FriendsSubModule::UnblockUser(const std::string& userId, BlockCallback callback) {
    blockCallback_ = std::move(callback);
    Post(Body({{"blockSaveGameId", userId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::UnblockUser, &FriendsSubModule::OnBlockReply);
}

void FriendsSubModule::OnBlockReply(const std::string& reply) {
    BlockResponse r;
    // Without a waiting callback the reply is ignored, lists included, so a late one cannot put
    // entries back after OnUnRegister has cleared them.
    if (reply.empty() || !blockCallback_ || !ReadServerReply(reply, r)) return;
    if (!r.Success) {
        // A refusal leaves the lists alone and passes on the direction that was asked for, with
        // false as the outcome.
        blockCallback_(r.block, false, r.Name);
        return;
    }
    // Done before the callback, so that a screen redrawn from it already shows the changed lists.
    MoveBlockedUser(r.Name, r.block);
    blockCallback_(r.block, true, r.Name);
}

// Entries are found by name, which is what the block reply supplies. Unblocking only drops the
// entry from the blocked list; it does not return to friends or search results. Blocking looks
// through the friends first, then the search results, and moves the first match. A name found in
// neither changes nothing.
void FriendsSubModule::MoveBlockedUser(const std::string& name, bool blocked) {
    auto byName = [&](const Friend& f) { return f.Name == name; };
    if (!blocked) {
        EraseFirst(blockedUsers_, byName);
        return;
    }
    for (auto* list : {&friends_, &searchedUsers_}) {
        auto it = std::find_if(list->begin(), list->end(), byName);
        if (it == list->end()) continue;
        // Copied before the erase, which invalidates the iterator.
        blockedUsers_.push_back(*it);
        list->erase(it);
        return;
    }
}

void FriendsSubModule::StartCheckingName(const std::string& userName) {
    if (BackendCoreModule::Offline) {
        // Offline the check fails at once with a key in place of a server message, and no request
        // is sent.
        onNameCheckFailed_.Invoke("NameCheck_Offline");
        return;
    }
    lastCheckedName_ = userName;
    Post(Body({{"username", userName}}), ApiCalls::CheckUserName, &FriendsSubModule::NameCheck,
         [] { NameCheck(std::string()); });
}

// Reads the same text in up to two forms: first as a plain success, then as an error report. Both
// events need a subscriber before a check is started, as a result without one throws. An error
// without a message ends silently.
void FriendsSubModule::NameCheck(const std::string& reply) {
    BaseResponse base;
    if (ReadServerReply(reply, base) && base.Success) {
        if (onNameCheckSuccess_.empty()) throw std::logic_error("OnNameChecked Event has not been subscribed to");
        onNameCheckSuccess_.Invoke();
        return;
    }
    ErrorResponse error;
    if (!ReadServerReply(reply, error) || error.Error.Message.empty()) return;
    if (onNameCheckFailed_.empty()) throw std::logic_error("OnNameCheckFailed Event not subscribed to");
    // Only complaints about the user name reach the subscribers; another kind of error raises
    // nothing.
    if (!error.Error.Form_Errors.UserName.empty()) onNameCheckFailed_.Invoke(error.Error.Form_Errors.ToString());
}

void FriendsSubModule::StartSettingName(const std::string& userName) {
    Post(Body({{"username", userName}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::SetUserName, &FriendsSubModule::SetNameAndCallEvent);
}

// Ends in exactly one of two events. A reply that does not read fails with "no_response", a
// refusal without details on the user name with "no_error_response", and a refusal with them
// passes on the server's own text.
void FriendsSubModule::SetNameAndCallEvent(const std::string& reply) {
    NameResponse r;
    std::string failure = "no_response";
    if (ReadServerReply(reply, r)) {
        if (r.Success) {
            // The name is stored as the server returns it, together with its BattleTag, and saved
            // before the event, so subscribers find the new identity in place.
            if (!BackendCoreModule::PlayerData) BackendCoreModule::PlayerData.emplace();
            BackendCoreModule::PlayerData->PlayerName = r.UserName;
            BackendCoreModule::PlayerData->BattleTag = r.BattleTag;
            BackendCoreModule::SavePlayerData();
            onNameChangeSuccess_.Invoke();
            return;
        }
        ErrorResponse error;
        failure = "no_error_response";
        if (ReadServerReply(reply, error) && !error.Error.Message.empty() && !error.Error.Form_Errors.UserName.empty())
            failure = error.Error.Form_Errors.ToString();
    }
    onNameChangeFailed_.Invoke(failure);
}

// Looks only at the cached friends, so -1 also comes back while the list has not been loaded.
std::int32_t FriendsSubModule::GetFriendStatus(const std::string& sgid) {
    for (const Friend& f : friends_)
        if (f.SgId == sgid) return f.Status;
    return -1;
}

// `friendly` is set on both ways out, so callers need not initialise it. The name has to match
// exactly, letter case included; without a match the id is empty.
std::string FriendsSubModule::IsUserFriendlyWithMessageReceiver(const std::string& name, bool& friendly) {
    for (const Friend& f : friends_) {
        if (f.Name == name) {
            friendly = true;
            return f.SgId;
        }
    }
    friendly = false;
    return {};
}

// ================================================================ messages

void MessageSubModule::OnRegister() {
    GetMessageCount();
    // Fetches the first page, up to 50 messages, and lets LoadMessagesIntoList collect them.
    LoadMessages(0, 50, &MessageSubModule::LoadMessagesIntoList);
}

void MessageSubModule::OnUnRegister() {
    onMessageUpdatesReceived_.Clear();
    resultCallback_ = nullptr;
    listCallback_ = nullptr;
    messages_.clear();
    // OnSearchReply does nothing without a parked message, so a search still under way cannot send
    // one after this point.
    parked_.reset();
}

void MessageSubModule::CheckOnImportantEvents() {
    std::string line = "MessageSubModule : ";
    if (onMessageUpdatesReceived_.empty()) line += "Event OnSocialUpdatesReceived not subscribed || ";
    engine::Log::Error(line);
}

void MessageSubModule::GetMessageCount() {
    Post(Body({{"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}), ApiCalls::MessageCount,
         [](const std::string& reply) {
             MessageCount r;
             // A reply that does not read keeps the former count.
             if (ReadServerReply(reply, r)) messageAmount_ = r.Count;
         });
}

void MessageSubModule::LoadMessages(int page, int messageLimit, ListCallback callback) {
    listCallback_ = std::move(callback);
    // Built by hand because Body takes only texts, while page and limit are numbers. The texts
    // therefore have to be escaped here.
    JsonBuilder b;
    b.AppendValue("page", page);
    b.AppendValue("sgid", StringConvert::EscapeString(BackendCoreModule::SgId()));
    b.AppendJson("limit", std::to_string(messageLimit));
    b.AppendValue("deviceId", StringConvert::EscapeString(DeviceId()));
    Post(b.Close(), ApiCalls::LoadListOfMessages, &MessageSubModule::OnListReply);
}

void MessageSubModule::OnListReply(const std::string& reply) {
    MessageListResponse r;
    if (ReadServerReply(reply, r) && listCallback_) listCallback_(r.Messages);
}

void MessageSubModule::LoadMessagesIntoList(const std::vector<Message>& list) {
    // Pages loaded one after another add up. A page loaded twice is in the list twice.
    messages_.insert(messages_.end(), list.begin(), list.end());
}

void MessageSubModule::LoadMessage(const std::string& messageId, TextCallback callback) {
    Post(Body({{"messageId", messageId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::LoadMessage, std::move(callback));
}

void MessageSubModule::SetMessageToRead(const std::string& messageId, TextCallback callback) {
    Post(Body({{"messageId", messageId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::SetRedStatus, std::move(callback));
}

// Sends at once when the receiver's id is given or a cached friend has that name. Otherwise, with
// friends enabled, the message is parked and the name is searched on the server; OnSearchReply
// then calls this method again with the id it found, which skips the lookup. With friends disabled
// the name is not looked up.
void MessageSubModule::SendMessage(const std::string& receiverName, const std::string& subject,
                                   const std::string& message, const std::string& itemJson,
                                   const std::string& receiverId, ResultCallback callback) {
    std::string receiver = receiverId;
    if (receiver.empty() && BackendCoreModule::FriendsEnabled) {
        bool friendly = false;
        receiver = FriendsSubModule::IsUserFriendlyWithMessageReceiver(receiverName, friendly);
        if (!friendly) {
            // There is one parking place: a second message to an unknown name replaces the first.
            parked_ = UnknownUserMessage{receiverName, subject, message, itemJson, nullptr};
            SearchForUser(receiverName);
            return;
        }
    }
    // Sending and deleting share this slot, so a newer call takes over the callback of one still
    // under way.
    resultCallback_ = std::move(callback);
    JsonBuilder b;
    b.AppendValue("receiverId", StringConvert::EscapeString(receiver));
    b.AppendValue("sgid", StringConvert::EscapeString(BackendCoreModule::SgId()));
    b.AppendValue("title", StringConvert::EscapeString(subject));
    b.AppendValue("text", StringConvert::EscapeString(message));
    b.AppendValue("deviceId", StringConvert::EscapeString(DeviceId()));
    std::string body = b.Close();
    // The item member is one JSON member of its own, as GenerateItemJson writes it.
    body.pop_back();
    // The closing brace was removed to make room for one more member, so {"text":"hi"} would
    // become {"text":"hi","items":"[]"} when no items are given. An itemJson from the caller needs
    // the same shape: name and value, without braces around them or a comma in front.
    body += "," + (itemJson.empty() ? GenerateItemJson({}) : itemJson) + "}";
    Post(body, ApiCalls::SendMessage, &MessageSubModule::OnResultReply);
}

void MessageSubModule::SearchForUser(const std::string& userName) {
    Post(Body({{"username", userName}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::SearchUser, &MessageSubModule::OnSearchReply);
}

void MessageSubModule::OnSearchReply(const std::string& reply) {
    FriendsResponse r;
    if (!parked_ || !ReadServerReply(reply, r) || !r.Users) return;
    for (const Friend& f : *r.Users) {
        // The search can return several users; only an exact match of the name may receive the
        // message.
        if (f.Name == parked_->UserName) {
            // Copied because SendMessage takes its texts by reference and can itself assign
            // parked_.
            const UnknownUserMessage m = *parked_;
            SendMessage(m.UserName, m.subject, m.Message, m.ItemJson, f.SgId, nullptr);
            return;
        }
    }
}

// The list travels as text inside a JSON string, not as a JSON array, and so is escaped once more
// at the end. One item with id 7 and amount 3 first gives [{"id":7,"amount":3}] and then
// "items":"[{\"id\":7,\"amount\":3}]". No items give an empty array.
std::string MessageSubModule::GenerateItemJson(const std::vector<Item>& items) {
    std::string array = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) array += ",";
        // The id goes in as it stands: the receiving game reads it as a number.
        array += "{\"id\":" + items[i].Id + ",\"amount\":" + std::to_string(items[i].Amount) + "}";
    }
    array += "]";
    return "\"items\":\"" + StringConvert::EscapeString(array) + "\"";
}

void MessageSubModule::OnResultReply(const std::string& reply) {
    if (!resultCallback_) return;
    BaseResponse r;
    if (ReadServerReply(reply, r)) resultCallback_(r.Success);
}

void MessageSubModule::DeleteMessage(const std::string& messageId, ResultCallback callback) {
    resultCallback_ = std::move(callback);
    Post(Body({{"messageId", messageId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::DeleteMessage, &MessageSubModule::OnDeletionReply);
}

void MessageSubModule::DeleteMessages(const std::string& messageIds, ResultCallback callback) {
    resultCallback_ = std::move(callback);
    // The ids go out as the one text the caller put together; nothing here splits or checks it.
    Post(Body({{"messageIds", messageIds}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::DeleteListOfMessage, &MessageSubModule::OnDeletionsReply);
}

void MessageSubModule::OnDeletionReply(const std::string& reply) {
    MessageDeletionResponse r;
    if (!ReadServerReply(reply, r)) return;
    // Called before the message is removed, so the callback can still find it in the list.
    if (resultCallback_) resultCallback_(r.Success);
    // The id comes from the reply, so what leaves the cache is what the server says it deleted.
    // After a refusal the message stays.
    if (r.Success) EraseFirst(messages_, [&](const Message& m) { return m.MessageId == r.MessageId; });
}

void MessageSubModule::OnDeletionsReply(const std::string& reply) {
    MessagesDeletionResponse r;
    if (!ReadServerReply(reply, r)) return;
    if (resultCallback_) resultCallback_(r.Success);
    if (!r.Success) return;
    // Ids that are not cached, for instance from a page never loaded, are passed over.
    for (const std::string& id : r.MessageIds)
        EraseFirst(messages_, [&](const Message& m) { return m.MessageId == id; });
}

void MessageSubModule::SetMessageItemToDelivered(const std::string& messageId) {
    for (Message& m : messages_) {
        if (m.MessageId == messageId) {
            // Marked before the request goes out and without regard to the reply, so readers of
            // the list see the items as delivered straight away. The server is told even when the
            // message is not cached.
            m.ItemsDelievered = true;
            break;
        }
    }
    Post(Body({{"messageId", messageId}, {"sgid", BackendCoreModule::SgId()}, {"deviceId", DeviceId()}}),
         ApiCalls::MessageItemsDelivered, &MessageSubModule::OnResultReply);
}

// ================================================================ high scores

void HighscoreSubModul::OnUnRegister() {
    onHighscoreLoaded_.Clear();
    onHighscoreLoadFailed_.Clear();
}

void HighscoreSubModul::CheckOnImportantEvents() {
    std::string line = "HighscoreSubmodul : ";
    if (onHighscoreLoaded_.empty()) line += "Event OnHighscoreLoaded not subscribed";
    engine::Log::Error(line);
}

void HighscoreSubModul::AddHighScore(const std::string& type, std::int64_t score) {
    Post(Body({{"sgid", BackendCoreModule::SgId()},
               {"type", type},
               {"score", std::to_string(score)},
               {"deviceId", DeviceId()}}),
         ApiCalls::AddHighscore, nullptr);
}

void HighscoreSubModul::LoadMyRank(const std::string& type) {
    Post(Body({{"sgid", BackendCoreModule::SgId()}, {"type", type}, {"deviceId", DeviceId()}}), ApiCalls::MyRank,
         &HighscoreSubModul::DeserializeHighscores, &HighscoreSubModul::OnRequestFailed);
}

void HighscoreSubModul::LoadTopTenRanked(const std::string& type) {
    Post(Body({{"sgid", BackendCoreModule::SgId()}, {"type", type}, {"deviceId", DeviceId()}}), ApiCalls::TopTen,
         &HighscoreSubModul::DeserializeHighscores, &HighscoreSubModul::OnRequestFailed);
}

void HighscoreSubModul::DeserializeHighscores(const std::string& reply) {
    HighscoreResponse r;
    // A reply that is refused or does not read raises no event at all; OnHighscoreLoadFailed is
    // only for requests that fail.
    if (ReadServerReply(reply, r) && r.Success && !onHighscoreLoaded_.empty()) onHighscoreLoaded_.Invoke(r);
}

void HighscoreSubModul::OnRequestFailed() {
    if (!onHighscoreLoadFailed_.empty()) onHighscoreLoadFailed_.Invoke();
}

}  // namespace game
