#pragma once
// The tutorial played as a player plays it: every step is driven by taps on the bubble and presses
// on what the arrows point at, waiting for money the way a player waits (the tower earns it).
#include <string>

#include "tut_fixture.h"

namespace tut_test {

class TutorialPlayTest : public TutorialTest {
  protected:
    /// Steps 2 to 11 from a new player's launch; ends at step 12.
    ::testing::AssertionResult PlayOpening();
    /// Plays the current step until it changes (at most a generous number of frames).
    ::testing::AssertionResult PlayStep();
    /// Plays from the current step until the saved step reaches `to`.
    ::testing::AssertionResult PlayFromStep(int from, int to);

    /// Buys a room through the room panel's button of that name, once the money is there.
    ::testing::AssertionResult BuyRoom(const std::string& panelButton);
    /// Hires one of the role, buying an office first when every desk is taken; waits for money.
    ::testing::AssertionResult HireAnywhere(const std::string& role);
    /// Runs frames until the balance reaches the amount (the tower earns it).
    ::testing::AssertionResult WaitForMoney(double amount);
    /// Closes an open hire or purchase popup by its close button.
    void CloseHirePopup();
    /// Closes every popup but the bubble with the back key, as a player does in free play.
    void CloseEveryPopup();
    /// Claims an open quest reward.
    void ClaimRewardIfOpen();

    /// What the scripted purchases cost, as paid.
    double trainerPaid = -1, skipADayPaid = -1, premiumResetPaid = -1;
    bool resetReadyAtStep33 = false;
};

}  // namespace tut_test
