#pragma once
// The screen kit: the pieces every screen of the game is built from, in code, on the engine's
// user interface. Sizes are canvas units of the popup canvas (540 x 960 reference).
//
//   kit::Panel panel = kit::BuildPanel("UIMyPopup", parent, {460, 420}, kit::HeaderColour::Orange);
//   panel.title->set_text(...);
//   kit::Label(panel.body, "BodyText", 24, kit::kInk, kit::Wrap::Lines);   // shrinks to fit, wraps
//   auto* ok = kit::NewButton(panel.body, "ConfirmButton", kit::ButtonColour::Green, {260, 80});
//   kit::PriceButton* buy = kit::NewPriceButton(panel.body, "BuyButton");
//   buy->Show(price, OfferType::SoftCurrencyOffer, userService->CanAfford(price, ...));
//
// Every text box shrinks its text to fit (down to its smallest size) and, when it holds lines,
// wraps; prices up to "999.999 ZZ" and long translations stay inside their boxes.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/offer_type.h"

namespace game::kit {

// The palette of the screens (the art's colours).
inline constexpr engine::Color kInk{0.169f, 0.176f, 0.259f, 1};    // #2b2d42
inline constexpr engine::Color kCream{0.965f, 0.933f, 0.863f, 1};  // #f6eedc
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kDim{0.04f, 0.05f, 0.09f, 0.55f};  // behind a popup

enum class Wrap { OneLine, Lines };
enum class HeaderColour { Orange, Blue, Red };
enum class ButtonColour { Green, Red, Orange, Blue, Grey };

/// A sprite of the kit's art ("Graphics/UI/<name>"), set up for nine-slice drawing.
engine::SpritePtr KitSprite(const std::string& name);

/// Places a rectangle: anchors (min, max), pivot, position and size.
engine::RectTransform* Place(engine::RectTransform* rect, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size);
/// Stretches a rectangle over its parent with insets (left, bottom, right, top).
engine::RectTransform* Inset(engine::RectTransform* rect, float left, float bottom, float right, float top);

/// A text box that takes no taps, centred by default. Its text shrinks down to minSize to fit;
/// Wrap::Lines breaks it into lines at the box's width.
engine::ui::Text* Label(engine::Transform* parent, const std::string& name, int size, engine::Color colour,
                        Wrap wrap = Wrap::OneLine, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                        int minSize = 12);
/// Makes an existing text behave as a kit text box.
engine::ui::Text* StyleText(engine::ui::Text* text, int size, engine::Color colour, Wrap wrap,
                            engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, int minSize = 12);

/// A button with the kit's look and a one-line label (its child "Label").
engine::ui::Button* NewButton(engine::Transform* parent, const std::string& name, ButtonColour colour,
                              engine::Vector2 size, const std::string& label = {});
/// The label of a kit button (or of any button with a text child).
engine::ui::Text* ButtonLabel(engine::ui::Button* button);
/// Switches a kit button's look and interactivity (a grey look while off).
void SetButtonEnabled(engine::ui::Button* button, bool enabled, ButtonColour onColour);

/// The parts of a popup panel: the panel centred over the popup's stretched root, a header with
/// its title and close button, and the body below the header.
struct Panel {
    engine::GameObject* root = nullptr;  // stretched over the layer (the popup's object)
    engine::RectTransform* frame = nullptr;
    engine::RectTransform* header = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Button* close = nullptr;  // "CloseButton"
    engine::RectTransform* body = nullptr;
};
/// Builds the panel under parent; withClose false leaves the close button out.
Panel BuildPanel(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                 HeaderColour header = HeaderColour::Orange, bool withClose = true);
/// The opening pop and the closing shrink of a popup, on the object "Frame" below the animator:
/// states "Open" and "Close", trigger "Open" and "Close"; the end of "Close" calls
/// OnCloseAnimFinished. Popups run it on unscaled time.
engine::AnimatorControllerPtr PopupAnimation();

/// A price on a button: green (affordable) or red, with the currency's button picture and outline.
class PriceButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Text> priceText;
    engine::Ref<engine::ui::Outline> outline;

    void Show(const HexavigesimalNumber& price, OfferType currency, bool affordable);
    void Show(const std::string& price, OfferType currency, bool affordable);
    bool affordable() const { return affordable_; }
    OfferType currency() const { return currency_; }

  private:
    bool affordable_ = true;
    OfferType currency_ = OfferType::SoftCurrencyOffer;
};
PriceButton* NewPriceButton(engine::Transform* parent, const std::string& name, engine::Vector2 size = {200, 80});

/// A row of tabs; one is selected at a time.
class TabBar : public engine::Component {
  public:
    std::vector<engine::Ref<engine::ui::Button>> tabs;
    /// Raised with the index when the player picks another tab.
    engine::Event<int> EventTabChanged;
    int selected() const { return selected_; }
    /// Selects a tab (notify raises EventTabChanged when it changes).
    void Select(int index, bool notify = true);

  private:
    void Refresh();
    int selected_ = 0;
};
TabBar* NewTabBar(engine::Transform* parent, const std::string& name, const std::vector<std::string>& labels,
                  engine::Vector2 size);

/// Cards in a grid inside a vertical scroll view; drags and the mouse wheel scroll it.
class CardGrid : public engine::Component {
  public:
    engine::Ref<engine::ui::ScrollRect> scroll;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::ui::GridLayoutGroup> grid;
    /// A new card (the kit's card picture) at the end of the grid.
    engine::RectTransform* AddCard(const std::string& name);
    /// Removes every card.
    void Clear();
    int count() const;
};
CardGrid* NewCardGrid(engine::Transform* parent, const std::string& name, engine::Vector2 cellSize, int columns);

/// A bar that fills from the left, with an optional text over it.
class Bar : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> fillImage;
    engine::Ref<engine::ui::Text> label;
    /// 0..1; anything else is clamped, not a number shows empty.
    void SetFill(double value);
    float fill() const;
};
Bar* NewBar(engine::Transform* parent, const std::string& name, engine::Vector2 size, engine::Color fillColour);

/// A row of stars, the first filled() of them lit.
class Stars : public engine::Component {
  public:
    std::vector<engine::Ref<engine::ui::Image>> stars;
    void Set(int lit);
    int lit() const { return lit_; }

  private:
    int lit_ = 0;
};
Stars* NewStars(engine::Transform* parent, const std::string& name, int count, float starSize);

}  // namespace game::kit
