// The unit card over the toolkit's frame loop: paging through the types
// with wrap-round, the numbers and their labels, the description, the keys
// of the dialog form, the page in the help viewer, and the card drawn
// without a model.

#include "screens/game/XUnitCardCtrl.h"

#include <string>

#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "tests/ui/UIFrames.h"
#include "ui/XHelpCtrl.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XTextCtrl.h"

using namespace Windows;

namespace {

// The view's words in order.
std::string words(XMultiLineCtrl* view)
{
    std::string out;
    for (XCtrlItem* line : view->items)
        for (XCtrlItem* item : static_cast<XSimpleLineCtrl*>(line)->GetContainer()->items)
            out += item->GetHashString();
    return out;
}

// The texts of the numbers block's text controls, in child order.
std::vector<std::string> texts(XMiniInfoCard* card)
{
    std::vector<std::string> out;
    for (const XPtr<XWin>& child : card->win_list)
        if (auto* text = dynamic_cast<XTextCtrl*>(child.get()))
            out.push_back(text->GetText());
    return out;
}

XLocalButton* button(XWin* card, int left)
{
    for (const XPtr<XWin>& child : card->win_list)
        if (auto* b = dynamic_cast<XLocalButton*>(child.get()))
            if (b->rect.left - card->rect.left == left)
                return b;
    return nullptr;
}

XPoint centreOf(XWin* w)
{
    return {(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
}

using UnitCard = korvane_test::UIFrames;

TEST(UnitCardTypes, PagingWrapsRoundTheTwentySixTypes)
{
    struct Case {
        int type, next, prev;
    };
    const Case cases[] = {{0, 1, 25}, {1, 2, 0}, {12, 13, 11}, {24, 25, 23}, {25, 0, 24},
                          // Types past the table (a city, no unit) page back into it.
                          {26, 0, 25}, {28, 0, 25}};
    for (const Case& c : cases) {
        EXPECT_EQ(XUnitCardCtrl::NextType(UNIT_TYPE(c.type)), c.next) << c.type;
        EXPECT_EQ(XUnitCardCtrl::PrevType(UNIT_TYPE(c.type)), c.prev) << c.type;
    }
    char key[8];
    XUnitCardCtrl::DescriptionKey(UNIT_TYPE(0), key);
    EXPECT_STREQ(key, "ud_00");
    XUnitCardCtrl::DescriptionKey(UNIT_TYPE(25), key);
    EXPECT_STREQ(key, "ud_25");
}

TEST(UnitCardTypes, NumbersAreTheTypesHitPointsWholeHexesDamageRangeAndCost)
{
    struct Case {
        UNIT_TYPE type;
        int hp, hexes, damage, range, cost;
    };
    // Movement is in tenths of a hex: 50 shows as 5, 120 as 12.
    const Case cases[] = {{U_LBOT, 4, 1, 1, 1, 1},        {U_ARTILLERY, 3, 1, 3, 4, 4},
                          {U_LTRANSP, 3, 5, 0, 0, 2},     {U_GTOWER, 9, 0, 2, 4, 4},
                          {U_FIGHTER_A, 0, 12, 1, 6, 3},  {U_CARRIER_A, 7, 3, 0, 6, 6}};
    for (const Case& c : cases) {
        XMiniInfoCard::Row rows[XMiniInfoCard::ROWS];
        XMiniInfoCard::RowsOf(c.type, rows);
        const int want[] = {c.hp, c.hexes, c.damage, c.range, c.cost};
        for (int i = 0; i < XMiniInfoCard::ROWS; ++i)
            EXPECT_EQ(rows[i].value, want[i]) << "type " << c.type << " row " << i;
        EXPECT_STREQ(rows[0].icon, "8401.tga");
        EXPECT_STREQ(rows[2].icon, "8400.tga");
        EXPECT_STREQ(rows[4].label, "tt_05");
    }
}

TEST_F(UnitCard, EveryTypeHasADescriptionAndTheNumbersHaveLabels)
{
    for (int type = 0; type < XUnitCardCtrl::TYPES; ++type) {
        char key[8];
        XUnitCardCtrl::DescriptionKey(UNIT_TYPE(type), key);
        const char* text = XWin::TestString(key);
        ASSERT_NE(text, nullptr) << key;
        // Each description names its own unit.
        EXPECT_NE(std::string(text).find(XWin::GetString(XUnit::GetUnitName(UNIT_TYPE(type)))), std::string::npos) << key;
    }
    XMiniInfoCard card(U_LTRANSP);
    const std::vector<std::string> shown = texts(&card);
    EXPECT_EQ(shown, (std::vector<std::string>{"Hit points", "3", "Movement", "5", "Damage", "0",
                                               "Range", "0", "Cost", "2"}));
    EXPECT_EQ(card.win_list.size(), 15u);
}

TEST_F(UnitCard, ModalCardPagesWithArrowsAndClosesOnEscapeEnterAndSpace)
{
    XUnitCardCtrl* card = new XUnitCardCtrl(UNIT_TYPE(25), true);
    EXPECT_EQ(card->rect.left, (800 - 400) / 2);
    // Centred as tall as its backdrop, which holds the buttons.
    EXPECT_EQ(card->rect.top, (600 - 400) / 2);
    EXPECT_EQ(card->pMiniCard->rect.left - card->rect.left, 165);
    EXPECT_EQ(card->pText->rect.top - card->rect.top, 195);
    ASSERT_NE(button(card, XUnitCardCtrl::OK_X), nullptr);
    EXPECT_NE(words(card->pText).find("Mothership"), std::string::npos);

    key(XUnitCardCtrl::KEY_RIGHT);
    key(XUnitCardCtrl::KEY_ESCAPE);
    card->DoModal(false);
    EXPECT_EQ(card->nUnitType, 0);
    EXPECT_NE(words(card->pText).find("Trooper"), std::string::npos);
    EXPECT_TRUE(XWin::exclusive.empty());
    resetInput();

    key(XUnitCardCtrl::KEY_LEFT);
    key(XUnitCardCtrl::KEY_LEFT);
    key(XUnitCardCtrl::KEY_ENTER);
    card->DoModal(false);
    EXPECT_EQ(card->nUnitType, 24);
    resetInput();

    key(XUnitCardCtrl::KEY_SPACE);
    card->DoModal(false);
    EXPECT_EQ(card->nUnitType, 24);
    resetInput();

    // The OK button ends it too; the card goes with the loop.
    const XPoint ok = centreOf(button(card, XUnitCardCtrl::OK_X));
    click(ok.x, ok.y);
    card->DoModal(true);
    EXPECT_TRUE(XWin::exclusive.empty());
}

TEST_F(UnitCard, HelpPageIgnoresKeysAndPagesWithItsButtons)
{
    XUnitCardCtrl::InstallInHelp();
    XHelpCtrl* help = new XHelpCtrl("help.txt", TPM_FILE);
    help->on4();
    auto* card = dynamic_cast<XUnitCardCtrl*>(help->unitCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->rect.left - help->rect.left, 225);
    EXPECT_FALSE(card->bModal);
    EXPECT_EQ(card->pCardBackground, nullptr);
    EXPECT_EQ(card->nUnitType, 0);
    EXPECT_EQ(button(card, XUnitCardCtrl::OK_X), nullptr);
    EXPECT_EQ(card->onAnyKeyDown(), 0);

    // Previous from the first type shows the last; next goes back round.
    const XPoint prev = centreOf(button(card, XUnitCardCtrl::PREV_X));
    click(prev.x, prev.y);
    key(XHelpCtrl::KEY_ESCAPE);
    help->DoModal(false);
    EXPECT_EQ(card->nUnitType, 25);
    resetInput();
    const XPoint next = centreOf(button(card, XUnitCardCtrl::NEXT_X));
    click(next.x, next.y);
    click(next.x, next.y);
    key(XHelpCtrl::KEY_ESCAPE);
    help->DoModal(true);
    XHelpCtrl::makeUnitCard = nullptr;
}

// The unit models are not built yet: the factory makes none, and the card
// is drawn without one, also under a camera.
TEST_F(UnitCard, CardWithoutAModelIsDrawnWithoutIt)
{
    engine->pEffectsFactory = new enEffectsFactory();
    engine->pMainCamera = new enCamera();
    XUnitCardCtrl* card = new XUnitCardCtrl(U_TANK, true);
    EXPECT_EQ(card->pModel, nullptr);
    EXPECT_EQ(card->onDraw(), 0);
    card->onNext();
    EXPECT_EQ(card->pModel, nullptr);
    EXPECT_EQ(card->nUnitType, U_TANK + 1);
    key(XUnitCardCtrl::KEY_ESCAPE);
    card->DoModal(true);
}

} // namespace
