#pragma once
// The request addresses of the save-game server: BaseUrl (chosen when the backend module gets its
// keys, ending in "/") followed by each path. An empty BaseUrl means no server is configured.
#include <string>

namespace game {

struct ApiCalls {
    static inline std::string BaseUrl;

    // The game's own requests.
    static inline std::string GameInfos, Time, LoadMeta, LoadSave, LoadSupportSave, Save, LoadLocal,
        GetAllNotifications, NotificationDelivered, PaymentMobilePackages, PaymentItems, PaymentPayEvents, BulkLogging,
        Logging, AchievementLogging, UserSessionLogging, UserLevelLogging;
    // Requests of sub-modules the game does not register.
    static inline std::string CheckUserName, SetUserName, SearchUser, AddFriend, LoadFriends, LoadFriendSave,
        RespondToFriendRequest, DeleteFriend, MessageCount, SendMessage, SetRedStatus, LoadMessage, LoadListOfMessages,
        DeleteMessage, DeleteListOfMessage, MessageItemsDelivered, BlockUser, UnblockUser, GetBlockedUsers,
        GetBlockedByList, DeleteDevice, GenerateToken, LoadByToken, AddHighscore, MyRank, TopTen, ReplaceSave;

    /// Sets every address to BaseUrl followed by its path.
    static void Initialize();
};

}  // namespace game
