// The screen kit: one formatter for what screens show, text boxes that keep their text inside,
// the widgets' states, and the screen check that catches texts a player could not read.
#include <cmath>
#include <limits>
#include <ostream>

#include "engine/ui/factory.h"
#include "framework/resources/resources_helper.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// A NaN compares false with every number, so a clamp written with < and > can let it slip through.
// The cases below hand it to Percent, Countdown, Count, Fill and SetFill, and each must answer
// with zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity is treated differently by texts and fills: Percent and Countdown show zero for it,
// while Fill takes it as full.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The formatter runs while the parameter list is built, so a case carries a finished string and
// one test body can compare formatters that take seconds, a TimeSpan, a date or a big number. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct FormatCase {
    const char* name;
    std::string shown, expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, ShowsWhatAPlayerCanRead) { EXPECT_EQ(GetParam().shown, GetParam().expected); }

// Percent rounds a half to the even neighbour: 0.125 is 12.5 and gives 12%, 0.015 is 1.5 and gives
// 2%. Countdown drops the fraction of a second, so 3723.9 is one hour, two minutes and three
// seconds. Hours do not wrap at a day: 25 * 3600 + 61 seconds read 25:01:01, and seven days are 7
// * 24 = 168 hours. A time already past shows zero, not a minus sign.
INSTANTIATE_TEST_SUITE_P(
    Kit, FormatTest,
    ::testing::Values(FormatCase{"PercentRoundsHalfToEven", kit::Percent(0.125), "12%"},
                      FormatCase{"PercentOfOneAndAHalf", kit::Percent(0.015), "2%"},
                      FormatCase{"PercentNotANumber", kit::Percent(kNaN), "0%"},
                      FormatCase{"PercentInfinite", kit::Percent(kInf), "0%"},
                      FormatCase{"CountdownWithinADay", kit::Countdown(3723.9), "01:02:03"},
                      FormatCase{"CountdownBeyondADayKeepsCounting", kit::Countdown(25 * 3600.0 + 61), "25:01:01"},
                      FormatCase{"CountdownOfAWeek", kit::Countdown(engine::TimeSpan(7, 0, 0, 5)), "168:00:05"},
                      FormatCase{"CountdownPastIsZero", kit::Countdown(-5.0), "00:00:00"},
                      FormatCase{"CountdownNotANumber", kit::Countdown(kNaN), "00:00:00"},
                      FormatCase{"CountdownInfinite", kit::Countdown(kInf), "00:00:00"},
                      FormatCase{"Count", kit::Count(12500), "12,500"},
                      FormatCase{"CountNotANumber", kit::Count(kNaN), "0"},
                      FormatCase{"Amount", kit::Amount(game::HexavigesimalNumber(999.999, "ZZ")), "999.999 ZZ"},
                      FormatCase{"Date", kit::Date(engine::DateTime(2026, 3, 5, 14, 0, 0)), "3/5/2026"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillTest, AFillIsAlwaysBetweenEmptyAndFull) {
    // The loop accepts either end, and exact comparison suits it because a clamped value is the
    // end itself. The checks after it settle which end NaN and infinity take.
    for (const double v : {kNaN, kInf, -kInf, -0.5, 1.5}) EXPECT_TRUE(kit::Fill(v) == 0.f || kit::Fill(v) == 1.f) << v;
    EXPECT_EQ(kit::Fill(kNaN), 0.f);
    EXPECT_EQ(kit::Fill(kInf), 1.f);
    EXPECT_FLOAT_EQ(kit::Fill(0.25), 0.25f);
}

class KitTest : public UiTest {
  protected:
    // Both anchors are the canvas's middle, so the box does not stretch with the canvas and its
    // size is exactly the one asked for.
    engine::RectTransform* Box(engine::Vector2 size) {
        engine::RectTransform* r = engine::ui::NewRect("Box", HudCanvas(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        return r;
    }
};

// The title is one long word with no space to break at, the body is several lines of running text,
// and the price is the widest amount the formatter cases use. All of them share one panel, so a
// text that spills over its box shows up in the single screen check.
TEST_F(KitTest, TheLongestPriceAndLongTranslationsStayInsideTheirBoxes) {
    kit::Panel panel = kit::BuildPanel("Panel", HudCanvas(), {460, 420});
    panel.title->set_text("Schreibtischumgestaltungsmaßnahmen");
    engine::ui::Text* body = kit::Label(panel.body, "Body", 24, kit::kInk, kit::Wrap::Lines);
    kit::Inset(body->rectTransform(), 0, 100, 0, 0);
    body->set_text(
        "Each of your offices can be specialised to one role and upgraded three times; every level "
        "makes the staff of that role work faster, and a specialised office keeps its level when "
        "the company moves to a new town.");
    kit::PriceButton* buy = kit::NewPriceButton(panel.body, "BuyButton");
    buy->Show(game::HexavigesimalNumber(999.999, "ZZ"), game::OfferType::SoftCurrencyOffer, true);
    engine::ui::Button* ok =
        kit::NewButton(panel.body, "OkButton", kit::ButtonColour::Green, {160, 70}, "Zusammenfassen");
    // The three {1, 0} pairs all name the lower right corner, so the button grows from that corner
    // into the panel and cannot stick out of it to the right.
    kit::Place(static_cast<engine::RectTransform*>(ok->transform()), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {160, 70});
    EXPECT_TRUE(ui.ScreenIsClean());
    int size = 0;
    // Layout reports the font size it settled on through the pointer. A clean screen alone would
    // also pass with a short price; a size below 28 shows that shrinking is what kept this one
    // inside.
    buy->priceText->Layout(buy->priceText->PixelsPerUnit(), &size);
    EXPECT_LT(size, 28) << "the price shrank to fit";
}

TEST_F(KitTest, TheScreenCheckNamesTextsAPlayerCouldNotRead) {
    struct Case {
        const char* text;
        engine::Vector2 box;
        const char* problem;
    };
    // The boxes for the missing translations are 600 wide so that a long text fits and only its
    // wording is at fault. The last box, 80 by 20, is the reverse: harmless words in too little
    // room.
    const Case cases[] = {
        {"NaN", {200, 40}, "not a number"},
        {"+ inf money", {200, 40}, "not a number"},
        {"translation not found for offline_head", {600, 40}, "missing translation"},
        {"no translation found for: Kitchen", {600, 40}, "missing translation"},
        {"A label that was never made to shrink", {80, 20}, "leaves its box"},
    };
    for (const Case& c : cases) {
        // This is the engine's plain text, not kit::Label, so nothing fits it to its box and the
        // last case can spill over.
        engine::ui::Text* t = engine::ui::NewText("Plain", Box(c.box), c.text, 24);
        t->rectTransform()->StretchToParent();
        const std::vector<std::string> problems = ui.TextProblems();
        ASSERT_EQ(problems.size(), 1u) << c.text << ::testing::PrintToString(problems);
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        // A hidden text is no longer reported. Were it left on, the next round would find two
        // problems and the count of one would fail.
        t->gameObject()->SetActive(false);
    }
    // Words that only hold the letters pass.
    engine::ui::Text* fine = kit::Label(Box({400, 40}), "Fine", 24, kit::kInk);
    // "Information" and "infrared" hold "inf" and "nano" holds "nan", so a plain search for those
    // letters would wrongly report this text.
    fine->set_text("Information: nano-infrared");
    EXPECT_TRUE(ui.ScreenIsClean());
}

TEST_F(KitTest, APriceShowsGreenWhenAffordableAndRedWhenNot) {
    // One button serves all eight combinations, so each Show must replace the sprite and outline
    // left by the one before; a colour that stuck would fail on the next turn.
    kit::PriceButton* buy = kit::NewPriceButton(Box({300, 200}), "BuyButton");
    for (const game::OfferType currency : {game::OfferType::BossPointOffer, game::OfferType::HardCurrencyOffer,
                                           game::OfferType::SoftCurrencyOffer, game::OfferType::OlympiaOffer}) {
        for (const bool affordable : {true, false}) {
            buy->Show("1.250 A", currency, affordable);
            const auto& table =
                affordable ? game::ResourcesHelper::OfferButtonsGreen() : game::ResourcesHelper::OfferButtonsRed();
            EXPECT_EQ(buy->image->sprite, table.at(currency));
            EXPECT_EQ(buy->outline->effectColor,
                      affordable ? game::ResourcesHelper::PurchaseGreen() : game::ResourcesHelper::PurchaseRed());
            EXPECT_EQ(buy->priceText->text(), "1.250 A");
        }
    }
}

TEST_F(KitTest, TabsBarsAndStarsKeepTheirStates) {
    kit::TabBar* tabs = kit::NewTabBar(Box({480, 70}), "Tabs", {"Boss", "Offices", "Premium"}, {480, 70});
    std::vector<int> changes;
    tabs->EventTabChanged.Add([&](int i) { changes.push_back(i); });
    ui.Frames(2);
    ASSERT_TRUE(ui.Press("Tabs/Tab2"));
    ASSERT_TRUE(ui.Press("Tabs/Tab2"));
    ASSERT_TRUE(ui.Press("Tabs/Tab0"));
    // Three presses give two reports: the second press on Tab2 chooses the tab already chosen and
    // must stay silent.
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    EXPECT_EQ(tabs->selected(), 0);
    EXPECT_EQ(tabs->tabs[0]->GetComponent<engine::ui::Image>()->sprite, kit::KitSprite("tab_on"));

    kit::Bar* bar = kit::NewBar(Box({300, 30}), "Bar", {300, 30}, engine::Color{0.5f, 0.7f, 0.3f, 1});
    bar->SetFill(kNaN);
    EXPECT_EQ(bar->fill(), 0.f);
    bar->SetFill(0.4);
    EXPECT_FLOAT_EQ(bar->fill(), 0.4f);

    kit::Stars* stars = kit::NewStars(Box({200, 40}), "Stars", 5, 36);
    // Seven is more than the five stars there are, so the lit count stops at five.
    stars->Set(7);
    EXPECT_EQ(stars->lit(), 5);
    stars->Set(2);
    // With two lit, indexes 0 and 1 are on and index 2 is the first one off, so these two checks
    // pin both sides of the border.
    EXPECT_EQ(stars->stars[1]->sprite, kit::KitSprite("star_on"));
    EXPECT_EQ(stars->stars[2]->sprite, kit::KitSprite("star_off"));
}

}  // namespace
}  // namespace ui_test
