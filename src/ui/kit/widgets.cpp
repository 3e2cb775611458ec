/*
 * Builds the kit's user interface pieces as object trees: a factory function creates the images
 * and texts, adds the component that drives them, fills in its references and then calls its
 * setter once so that the first look matches its state. Later changes go through those setters,
 * which swap sprites, texts or fill amounts and skip a reference that is empty. Kit pictures come
 * from KitSprite, which also supplies the nine-slice borders, and texts share the settings of
 * StyleText. Callbacks run from a tab's button to its TabBar, and from there to listeners of
 * EventTabChanged.
 */
#include "ui/kit/widgets.h"

#include <algorithm>
#include <map>

#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "framework/resources/resources_helper.h"
#include "ui/kit/format.h"

namespace game::kit {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

// Nine-slice borders (left, bottom, right, top) of the kit's pictures, in their pixels.
const std::map<std::string, engine::Vector4>& Borders() {
    // Built once, on the first call. A picture drawn through SlicedImage needs an entry here to
    // get its borders; names without one, such as "star_on" or "button_close", keep whatever
    // border they were loaded with.
    static const std::map<std::string, engine::Vector4> borders = {
        {"panel", {30, 30, 30, 30}},        {"card", {24, 24, 24, 24}},        {"header_orange", {26, 4, 26, 26}},
        {"header_blue", {26, 4, 26, 26}},   {"header_red", {26, 4, 26, 26}},   {"bar_back", {14, 13, 14, 13}},
        {"bar_fill", {8, 8, 8, 8}},         {"tab_on", {22, 20, 22, 20}},      {"tab_off", {22, 20, 22, 20}},
        {"button_green", {26, 26, 26, 26}}, {"button_red", {26, 26, 26, 26}},  {"button_orange", {26, 26, 26, 26}},
        {"button_blue", {26, 26, 26, 26}},  {"button_grey", {26, 26, 26, 26}},
    };
    return borders;
}

const char* ButtonSprite(ButtonColour c) {
    switch (c) {
        case ButtonColour::Green:
            return "button_green";
        case ButtonColour::Red:
            return "button_red";
        case ButtonColour::Orange:
            return "button_orange";
        case ButtonColour::Blue:
            return "button_blue";
        case ButtonColour::Grey:
            return "button_grey";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new colour lacks a case.
    return "button_grey";
}

ui::Image* SlicedImage(const std::string& name, engine::Transform* parent, const std::string& sprite) {
    ui::Image* img = ui::NewImage(name, parent, Color::white(), KitSprite(sprite));
    img->type = ui::Image::Type::Sliced;
    return img;
}

}  // namespace

engine::SpritePtr KitSprite(const std::string& name) {
    engine::SpritePtr sprite = engine::Sprites::Load("Graphics/UI/" + name);
    auto it = Borders().find(name);
    // The borders are measured on the real pictures, so a placeholder is left as it is. The border
    // is written to the sprite object itself, so whoever holds the same object sees it too.
    if (sprite && !sprite->isPlaceholder && it != Borders().end()) sprite->border = it->second;
    return sprite;
}

RectTransform* Place(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                     Vector2 size) {
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_pivot(pivot);
    // The size is relative to the anchors: on an axis where both anchors coincide it is the full
    // length, and where they differ it is added to the span between them. The panel header uses
    // this, with anchors 0 to 1 and width 0 for exactly the frame's width.
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(position);
    return rect;
}

RectTransform* Inset(RectTransform* rect, float left, float bottom, float right, float top) {
    rect->StretchToParent();
    rect->set_offsetMin({left, bottom});
    // The upper offset is measured from the parent's top right corner, so insets are negated to
    // point inwards: 16 and 8 become {-16, -8}.
    rect->set_offsetMax({-right, -top});
    return rect;
}

ui::Text* StyleText(ui::Text* text, int size, Color colour, Wrap wrap, engine::TextAnchor alignment, int minSize) {
    text->fontSize = size;
    text->color = colour;
    text->alignment = alignment;
    text->raycastTarget = false;
    text->horizontalOverflow = wrap == Wrap::Lines ? ui::HorizontalWrapMode::Wrap : ui::HorizontalWrapMode::Overflow;
    text->verticalOverflow = ui::VerticalWrapMode::Truncate;
    text->resizeTextForBestFit = true;
    // Keeps the range valid for small texts: size 10 with the default minimum of 12 gets 10 as
    // both limits, not a minimum above the maximum.
    text->resizeTextMinSize = std::min(minSize, size);
    text->resizeTextMaxSize = size;
    return text;
}

ui::Text* Label(engine::Transform* parent, const std::string& name, int size, Color colour, Wrap wrap,
                engine::TextAnchor alignment, int minSize) {
    ui::Text* text = ui::NewText(name, parent, "", size, colour);
    StyleText(text, size, colour, wrap, alignment, minSize);
    // Fills the parent at first; callers that want margins call Inset on the result, which
    // replaces these offsets.
    text->rectTransform()->StretchToParent();
    return text;
}

ui::Button* NewButton(engine::Transform* parent, const std::string& name, ButtonColour colour, Vector2 size,
                      const std::string& label) {
    ui::Image* img = SlicedImage(name, parent, ButtonSprite(colour));
    img->rectTransform()->set_sizeDelta(size);
    auto* button = img->gameObject()->AddComponent<ui::Button>();
    // The image made above serves as both the button's picture and its target graphic.
    // SetButtonEnabled relies on it being on the same object as the button.
    button->targetGraphic = img;
    ui::Text* text = Label(img->transform(), "Label", 28, kWhite, Wrap::OneLine);
    Inset(text->rectTransform(), 16, 8, 16, 8);
    text->fontStyle = engine::FontStyle::Bold;
    text->set_text(label);
    auto* outline = text->gameObject()->AddComponent<ui::Outline>();
    outline->effectColor = Color{kInk.r, kInk.g, kInk.b, 0.8f};
    outline->effectDistance = {1.5f, -1.5f};
    return button;
}

ui::Text* ButtonLabel(ui::Button* button) { return button ? button->GetComponentInChildren<ui::Text>(true) : nullptr; }

// The button does not remember its colour, so the caller passes the enabled colour on each call,
// even when disabling. A null button is ignored, and one without an image still has its
// interactivity changed.
void SetButtonEnabled(ui::Button* button, bool enabled, ButtonColour onColour) {
    if (!button) return;
    button->set_interactable(enabled);
    if (auto* img = button->GetComponent<ui::Image>())
        img->sprite = KitSprite(ButtonSprite(enabled ? onColour : ButtonColour::Grey));
}

// ---------------------------------------------------------------- panel

Panel BuildPanel(const std::string& name, engine::Transform* parent, Vector2 size, HeaderColour header,
                 bool withClose) {
    Panel p;
    p.root = ui::NewUiObject(name, parent);
    static_cast<RectTransform*>(p.root->transform())->StretchToParent();
    ui::Image* frame = SlicedImage("Frame", p.root->transform(), "panel");
    p.frame = frame->rectTransform();
    // Only the size is set here; the frame keeps the anchors and position it was created with.
    p.frame->set_sizeDelta(size);
    constexpr float kHeader = 84;
    const char* headerSprite = header == HeaderColour::Blue  ? "header_blue"
                               : header == HeaderColour::Red ? "header_red"
                                                             : "header_orange";
    ui::Image* band = SlicedImage("Header", p.frame, headerSprite);
    // Anchored along the frame's top edge with its pivot at the top, so the 84 units of height
    // extend downwards into the frame.
    p.header = Place(band->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeader});
    band->raycastTarget = false;
    p.title = Label(p.header, "HeadText", 32, kWhite, Wrap::OneLine, engine::TextAnchor::MiddleCenter, 12);
    p.title->fontStyle = engine::FontStyle::Bold;
    // 72 is the close button's width of 60 plus its 12 units of distance from the right edge. The
    // same inset is used on the left, so the title stays centred on the header and not merely in
    // the space left over.
    Inset(p.title->rectTransform(), withClose ? 72 : 24, 10, withClose ? 72 : 24, 8);
    auto* shadow = p.title->gameObject()->AddComponent<ui::Shadow>();
    shadow->effectColor = Color{kInk.r, kInk.g, kInk.b, 0.7f};
    shadow->effectDistance = {2, -2};
    if (withClose) {
        ui::Image* x = ui::NewImage("CloseButton", p.header, Color::white(), KitSprite("button_close"));
        Place(x->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 2}, {60, 60});
        p.close = x->gameObject()->AddComponent<ui::Button>();
        p.close->targetGraphic = x;
    }
    // The top inset is the header's 84 plus a gap of 12. A 460 x 420 panel therefore has a body of
    // 412 x 300: 460 - 24 - 24 wide and 420 - 24 - 96 high.
    p.body = Inset(ui::NewRect("Body", p.frame, {0, 0}, {1, 1}, {0, 0}, {0, 0}), 24, 24, 24, kHeader + 12);
    // Without a close button p.close is still null, so callers must test it before adding a click
    // handler.
    return p;
}

engine::AnimatorControllerPtr PopupAnimation() {
    // The controller is built on the first call and shared by later ones, so changing it would
    // affect each popup that uses it.
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("KitPopup");
        // "Open" is the default state, so every showing of the popup pops it in.
        c->AddState("Open", 0.16f)
            .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::EaseInOut(0, 0.85f, 0.16f, 1),
                   "Frame");
        c->AddState("Idle", 1, true)
            .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::Constant(0, 1, 1), "Frame");
        // The state's length, the curve's end and the event's time are all 0.12 and belong
        // together. An event placed beyond the state's end could be missed, and one placed earlier
        // would cut the shrink short.
        c->AddState("Close", 0.12f)
            .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::EaseInOut(0, 1, 0.12f, 0.8f),
                   "Frame")
            .Event(0.12f, "OnCloseAnimFinished");
        c->AddExitTransition("Open", "Idle");
        // Idle holds the scale at 1, so after Close the frame goes from 0.8 back to full size. The
        // handler of OnCloseAnimFinished is the place to hide or remove the popup.
        c->AddExitTransition("Close", "Idle");
        c->AddTriggerTransition("", "Open", "Open");
        c->AddTriggerTransition("", "Close", "Close");
        return c;
    }();
    return controller;
}

// ---------------------------------------------------------------- price button

void PriceButton::Show(const HexavigesimalNumber& price, OfferType currency, bool affordable) {
    // The number is only formatted here; the text overload does the work, so both leave the same
    // state behind.
    Show(Amount(price), currency, affordable);
}

void PriceButton::Show(const std::string& price, OfferType currency, bool affordable) {
    // Stored before the widgets are touched, so affordable() and currency() report the last call
    // even if a reference is empty.
    affordable_ = affordable;
    currency_ = currency;
    if (ui::Text* t = priceText.get()) t->set_text(price);
    const auto& table = affordable ? ResourcesHelper::OfferButtonsGreen() : ResourcesHelper::OfferButtonsRed();
    if (ui::Image* img = image.get()) {
        auto it = table.find(currency);
        // A currency missing from the chosen table gets the grey picture, while the outline below
        // still shows whether the price is affordable.
        img->sprite = it != table.end() ? it->second : ResourcesHelper::GrayButton();
    }
    if (ui::Outline* o = outline.get())
        o->effectColor = affordable ? ResourcesHelper::PurchaseGreen() : ResourcesHelper::PurchaseRed();
}

PriceButton* NewPriceButton(engine::Transform* parent, const std::string& name, Vector2 size) {
    ui::Image* img = ui::NewImage(name, parent, Color::white(), ResourcesHelper::GrayButton());
    img->rectTransform()->set_sizeDelta(size);
    img->preserveAspect = false;
    auto* button = img->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = img;
    auto* price = img->gameObject()->AddComponent<PriceButton>();
    price->button = button;
    price->image = img;
    // The currency picture sits on the left fifth of the button art; the price takes the rest.
    ui::Text* text =
        Label(img->transform(), "PriceText", 28, kWhite, Wrap::OneLine, engine::TextAnchor::MiddleCenter, 12);
    // The left inset grows with the button: at the default width of 200 it is 72, which leaves 200
    // - 72 - 12 = 116 units for the price.
    Inset(text->rectTransform(), size.x * 0.36f, 8, 12, 8);
    text->fontStyle = engine::FontStyle::Bold;
    price->priceText = text;
    price->outline = text->gameObject()->AddComponent<ui::Outline>();
    price->outline->effectDistance = {2, -2};
    // Must follow the assignments above, because Show skips empty references. It replaces the grey
    // starting picture and gives the outline its colour, with no price text yet.
    price->Show(std::string(), OfferType::SoftCurrencyOffer, true);
    return price;
}

// ---------------------------------------------------------------- tabs

void TabBar::Select(int index, bool notify) {
    // An index outside the row changes nothing, which also covers a bar built with no labels.
    if (index < 0 || index >= static_cast<int>(tabs.size())) return;
    // Compared before selected_ is overwritten; afterwards the two would always be equal and the
    // event would never be raised.
    const bool changed = index != selected_;
    selected_ = index;
    // Repaints even when the index is unchanged. NewTabBar depends on this: selected_ starts at 0,
    // so its Select(0, false) is no change, yet the first tab still has to lose its "tab_off"
    // picture.
    Refresh();
    // Raised last, so a listener that reads selected() gets the new index and the tabs are already
    // repainted.
    if (changed && notify) EventTabChanged.Invoke(index);
}

void TabBar::Refresh() {
    // A tab's place in the vector is its index, so an empty reference is skipped but still counts
    // as a position.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (ui::Button* b = tabs[i].get())
            if (auto* img = b->GetComponent<ui::Image>())
                img->sprite = KitSprite(static_cast<int>(i) == selected_ ? "tab_on" : "tab_off");
}

TabBar* NewTabBar(engine::Transform* parent, const std::string& name, const std::vector<std::string>& labels,
                  Vector2 size) {
    RectTransform* row = ui::NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    auto* layout = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    layout->spacing = 6;
    layout->childForceExpandWidth = true;
    layout->childForceExpandHeight = true;
    auto* bar = row->gameObject()->AddComponent<TabBar>();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ui::Image* img = SlicedImage("Tab" + std::to_string(i), row, "tab_off");
        auto* button = img->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = img;
        ui::Text* text = Label(img->transform(), "Label", 24, kInk, Wrap::OneLine);
        Inset(text->rectTransform(), 10, 6, 10, 6);
        text->fontStyle = engine::FontStyle::Bold;
        text->set_text(labels[i]);
        const int index = static_cast<int>(i);
        // The index is captured by value, so each button keeps its own number. The bar is captured
        // as a plain pointer; it sits on the row that is the parent of these buttons and must live
        // as long as they can be clicked.
        button->onClick.Add([bar, index] { bar->Select(index); });
        bar->tabs.emplace_back(button);
    }
    // Silent, because no player picked this tab; screens show their own first page.
    bar->Select(0, false);
    return bar;
}

// ---------------------------------------------------------------- card grid

RectTransform* CardGrid::AddCard(const std::string& name) {
    RectTransform* parent = content.get();
    // Without a content object there is nowhere to put a card, so callers have to allow for null.
    if (!parent) return nullptr;
    ui::Image* card = SlicedImage(name, parent, "card");
    return card->rectTransform();
}

void CardGrid::Clear() {
    RectTransform* parent = content.get();
    if (!parent) return;
    // The children are gathered first, so that the list being walked by index cannot change while
    // cards are removed.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
    for (engine::GameObject* child : children) {
        // Destruction may take effect only later, so the card is switched off at once. count()
        // looks at active cards, and therefore gives 0 straight after Clear.
        child->SetActive(false);
        engine::Object::Destroy(child);
    }
}

int CardGrid::count() const {
    const RectTransform* parent = content.get();
    if (!parent) return 0;
    // Counts cards that are themselves active, so one hidden by a screen is left out as well.
    int n = 0;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->gameObject()->activeSelf()) ++n;
    return n;
}

CardGrid* NewCardGrid(engine::Transform* parent, const std::string& name, Vector2 cellSize, int columns) {
    RectTransform* view = ui::NewRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The view takes drags and the wheel also between cards.
    view->gameObject()->AddComponent<ui::Image>()->color = Color{0, 0, 0, 0};
    // Clips the cards that are scrolled beyond the view's edges.
    view->gameObject()->AddComponent<ui::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    // Tied to the card height, so the wheel moves tall and small cards by a similar share: cells
    // 200 high give 100.
    scroll->scrollSensitivity = cellSize.y * 0.5f;
    // Hung from the top edge with its pivot there, so the content grows downwards as rows are
    // added and the first row stays in place.
    RectTransform* content =
        Place(ui::NewRect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 0}), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* grid = content->gameObject()->AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = cellSize;
    grid->spacing = {12, 12};
    grid->padding = {8, 8, 8, 8};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Zero or negative column counts become one, as the grid cannot be laid out without a column.
    grid->constraintCount = std::max(1, columns);
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    auto* fitter = content->gameObject()->AddComponent<ui::ContentSizeFitter>();
    // Takes the content's height from the grid, which gives the scroll view its range. Seven cards
    // in three columns with cells 100 high make three rows: 300, plus two gaps of 12 and padding
    // of 16, is 340.
    fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    scroll->viewport = view;
    auto* cards = view->gameObject()->AddComponent<CardGrid>();
    cards->scroll = scroll;
    cards->content = content;
    cards->grid = grid;
    return cards;
}

// ---------------------------------------------------------------- bar and stars

void Bar::SetFill(double value) {
    if (ui::Image* img = fillImage.get()) img->fillAmount = Fill(value);
}

float Bar::fill() const {
    const ui::Image* img = fillImage.get();
    // Read back from the image, which holds the only copy of the value; a bar without its image
    // reads as empty.
    return img ? img->fillAmount : 0.f;
}

Bar* NewBar(engine::Transform* parent, const std::string& name, Vector2 size, Color fillColour) {
    ui::Image* back = SlicedImage(name, parent, "bar_back");
    back->rectTransform()->set_sizeDelta(size);
    back->raycastTarget = false;
    ui::Image* fill = ui::NewImage("Fill", back->transform(), fillColour, KitSprite("bar_fill"));
    Inset(fill->rectTransform(), 4, 4, 4, 4);
    // The fill amount has an effect only on a filled image, so this one is not sliced like the
    // back. The rectangle keeps its size and a part of the picture is drawn.
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->raycastTarget = false;
    auto* bar = back->gameObject()->AddComponent<Bar>();
    bar->fillImage = fill;
    // The text follows the bar's height but starts no smaller than 12: a height of 30 gives 18,
    // while 15 would give 9 and is raised to 12.
    ui::Text* text = Label(back->transform(), "Label", static_cast<int>(std::max(12.f, size.y * 0.6f)), kWhite);
    text->fontStyle = engine::FontStyle::Bold;
    auto* outline = text->gameObject()->AddComponent<ui::Outline>();
    outline->effectColor = Color{kInk.r, kInk.g, kInk.b, 0.9f};
    bar->label = text;
    bar->SetFill(0);
    return bar;
}

void Stars::Set(int lit) {
    // Limited to the stars that exist, so lit() matches what is drawn: with three stars, Set(5)
    // stores 3 and Set(-1) stores 0.
    lit_ = std::clamp(lit, 0, static_cast<int>(stars.size()));
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (ui::Image* img = stars[i].get())
            img->sprite = KitSprite(static_cast<int>(i) < lit_ ? "star_on" : "star_off");
}

Stars* NewStars(engine::Transform* parent, const std::string& name, int count, float starSize) {
    const int n = std::max(0, count);
    // The row is as wide as its stars and the gaps between them: three stars of 40 need 120 + 2 *
    // 4 = 128. The 4 must match the layout's spacing below, and the inner max keeps an empty row
    // from getting a negative width.
    RectTransform* row =
        ui::NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                    {starSize * static_cast<float>(n) + 4.f * static_cast<float>(std::max(0, n - 1)), starSize});
    auto* layout = row->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    layout->spacing = 4;
    auto* stars = row->gameObject()->AddComponent<Stars>();
    for (int i = 0; i < n; ++i) {
        ui::Image* img = ui::NewImage("Star" + std::to_string(i), row, Color::white(), KitSprite("star_off"));
        img->raycastTarget = false;
        img->preserveAspect = true;
        stars->stars.emplace_back(img);
    }
    stars->Set(0);
    return stars;
}

}  // namespace game::kit
