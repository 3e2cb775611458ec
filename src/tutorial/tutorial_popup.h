#pragma once
// The tutorial's speech bubble ("Prefabs/Popups/TutorialPopup", layer 6): a list of texts shown
// one tap at a time, anywhere on the screen, with an optional picture in a second bubble beside
// each text. One instance is reused for every list, so its texts-done handlers survive from one
// opening to the next. The back key leaves it open (tagged "IgnoreEscClose"): only tapping the
// texts away ends a list.
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_popup.h"

namespace game {

class TutorialPopup : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/TutorialPopup";
    static constexpr int kLayer = popup_layer::kTutorial;

    engine::Ref<engine::ui::Text> TutorialTextBox;
    /// The screen-wide tap area; switched on by SetTexts.
    engine::Ref<engine::GameObject> ClickArea;
    engine::Ref<engine::GameObject> SecondBubble;
    engine::Ref<engine::ui::Image> IconBubble;

    std::vector<std::string> allTexts;
    int textCounter = 0;
    bool receivedNewText = false;
    std::map<int, engine::SpritePtr> SecondBubbleQueue;

    /// The last text of a list was tapped away.
    engine::Event<> EventTextsDone;
    /// After every tap.
    engine::Event<> EventOnScreenClick;
    /// A tap closed the bubble (its screen point): what it was aimed at may take it as well.
    engine::Event<engine::Vector2> EventClosedByTap;

    /// Starts a list; the queued pictures are shown at their indexes of it.
    void SetTexts(std::vector<std::string> texts);
    void OnScreenClick();
    /// Queues a picture for a text index (null hides the second bubble there). An index already
    /// queued is an error: logged, the first picture stays.
    void SetImage(engine::SpritePtr sprite, int index);
    void ClearImages();
    void CheckForImage();
    void ShowSecondBubble(bool value);
    /// Sizes the bubble to its text and puts it (and the second bubble) where it covers neither
    /// what an arrow points at nor the texts and buttons of an open popup: above the bottom bar
    /// when that is free, else the free place nearest to it. Where no place is free (a shop's
    /// full grid) the bubble takes the place that covers least and dims the screen behind it, so
    /// that what it covers is plainly not what the player reads now.
    void PlaceBubble();
    /// Places the bubble again every few frames while it shows (popups open, arrows come and go).
    void LateUpdate() override;
    /// A closed bubble leaves no shade and no lifted target behind.
    void OnDisable() override;

    /// The bubble's bottom edge above the screen's, in the popup's units, where nothing is in the way.
    static constexpr float kUsualBottom = 150;

    /// The registered template; registers the shipped one first when none is.
    static engine::TemplateRef LoadTemplate();

    /// The picture behind the bubble that dims the screen where the bubble cannot keep clear.
    engine::Ref<engine::GameObject> Shade;

  private:
    /// While the shade is on, what the arrows point at is drawn over it (the taps still reach the
    /// bubble first, as without the shade); off, everything is put back.
    void LiftTargets(const std::vector<engine::GameObject*>& targets);
    std::vector<engine::Ref<engine::ui::Canvas>> lifted_;
    engine::Ref<engine::ui::Canvas> clickCanvas_;
    int placedAtFrame_ = -1000;
    std::string placedText_;
};

}  // namespace game
