#pragma once
// What the tutorial lets the simulation do yet. The simulation owns these values and reads them,
// and so do the screens that wait for the tutorial's end; the tutorial (tutorial/tutorial_service.h)
// derives them from the saved step at every launch and sets them as its script runs, never setting
// one back. All are false at program start.
#include "framework/types/room_type.h"

namespace game {

class UserData;

struct TutorialGates {
    /// The tutorial is finished: taps open the rooms' popups, happiness may fall freely, a new
    /// tower gets its starting floors, the gift box and the shops' buttons show.
    static inline bool Done = false;
    /// Whether the clock's day plan may schedule dirt spots and computer breakdowns.
    static inline bool SpawnDirt = false;
    static inline bool BreakComputer = false;
    /// Whether employees may use the kitchen, the bathroom and the fun zone yet.
    static inline bool NeedKitchen = false;
    static inline bool NeedBathroom = false;
    static inline bool NeedFunZone = false;

    /// Sets every gate, as for a finished tutorial.
    static void SetAll() { Done = SpawnDirt = BreakComputer = NeedKitchen = NeedBathroom = NeedFunZone = true; }

    /// Whether employees may use need rooms of the type yet.
    static bool CanUseNeedRoom(RoomType type) {
        switch (type) {
            case RoomType::Diner:
                return NeedKitchen;
            case RoomType::Toilet:
                return NeedBathroom;
            case RoomType::Funzone:
                return NeedFunZone;
            default:
                return true;
        }
    }

    /// Whether the player's tutorial is finished, as the parts that read the profile's mark ask
    /// it (the offline earnings, hiring during a restore).
    static bool IsDone(const UserData& user);
};

}  // namespace game
