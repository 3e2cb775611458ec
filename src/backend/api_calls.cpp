/*
 * Builds the full request addresses of the save-game server. A single pass over a table of string
 * and path pairs writes BaseUrl plus the path into each shared static string. BaseUrl must
 * therefore be set first, and a later change to it reaches the addresses only when Initialize runs
 * again.
 */
#include "backend/api_calls.h"

namespace game {

void ApiCalls::Initialize() {
    struct Path {
        std::string* field;
        const char* path;
    };
    // A new request needs both a member in the header and a row here; without the row its address
    // stays empty.
    const Path paths[] = {
        {&GameInfos, "api/game/info"},
        {&Time, "api/user/time"},
        {&LoadMeta, "api/savegame/load/meta"},
        {&LoadSave, "api/savegame/load"},
        {&LoadSupportSave, "api/savegame/load/support"},
        {&Save, "api/savegame/save"},
        {&LoadLocal, "api/savegame/load/local"},
        {&GetAllNotifications, "api/savegame/notifications"},
        {&NotificationDelivered, "api/savegame/notifications/delivered"},
        {&PaymentMobilePackages, "api/payment/mobilepackages"},
        {&PaymentItems, "api/payment/payitems"},
        {&PaymentPayEvents, "api/payment/payevents"},
        {&BulkLogging, "api/savegame/log/bulk"},
        {&Logging, "api/savegame/log/add"},
        {&AchievementLogging, "api/savegame/achievementlog/add"},
        {&UserSessionLogging, "api/savegame/usersessionlog/add"},
        {&UserLevelLogging, "api/savegame/userlevellog/add"},
        {&CheckUserName, "api/user/name/valid"},
        {&SetUserName, "api/savegame/name/update"},
        {&SearchUser, "api/savegame/searchuser"},
        {&AddFriend, "api/friends/add"},
        {&LoadFriends, "api/friends/load"},
        {&LoadFriendSave, "api/friends/load/savegame"},
        {&RespondToFriendRequest, "api/friends/respond"},
        {&DeleteFriend, "api/friends/delete"},
        {&MessageCount, "api/message/count"},
        {&SendMessage, "api/message/write"},
        {&SetRedStatus, "api/message/read"},
        {&LoadMessage, "api/message/load"},
        {&LoadListOfMessages, "api/message/list"},
        {&DeleteMessage, "api/message/delete/one"},
        {&DeleteListOfMessage, "api/message/delete/many"},
        {&MessageItemsDelivered, "api/message/items/delivered"},
        {&BlockUser, "api/message/block/block"},
        {&UnblockUser, "api/message/block/unblock"},
        {&GetBlockedUsers, "api/message/block/list"},
        {&GetBlockedByList, "api/message/blockedby/list"},
        {&DeleteDevice, "api/savegame/device/delete"},
        {&GenerateToken, "api/savegame/transferticket/generate"},
        {&LoadByToken, "api/savegame/loadbytoken"},
        {&AddHighscore, "api/highscore/add"},
        {&MyRank, "api/highscore/load/myrank"},
        {&TopTen, "api/highscore/load"},
        {&ReplaceSave, "api/savegame/replace"},
    };
    // Nothing is put between the two parts, so BaseUrl must bring its own final "/". Assigning
    // rather than appending lets a second call replace the old addresses. With an empty BaseUrl
    // the strings become bare paths such as "api/user/time", so whether a server is configured has
    // to be asked of BaseUrl, not of an address.
    for (const Path& p : paths) *p.field = BaseUrl + p.path;
}

}  // namespace game
