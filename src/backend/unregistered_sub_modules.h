#pragma once
// Sub-modules of the backend that this game never registers. They exist so that the backend's
// code serving them has a class to name; that code runs only while their enable flag is set.
#include "backend/i_sub_module.h"

namespace game {

class MultiDeviceSubModule : public ISubModule {
  public:
    /// Looks whether the player plays on several devices; a request that fails starts it.
    static void StartMultiDeviceCheck() {}
};
class FriendsSubModule : public ISubModule {};
class MessageSubModule : public ISubModule {};
class HighscoreSubModul : public ISubModule {};

}  // namespace game
