/*
 * Checks the byte form of game commands and the changes some of them make to a game. A table pairs
 * a maker function for a command with its type number, hand-written payload and unit ids. One test
 * stores the made commands and restores the same bytes through XHistory, another compares their
 * classes with what CreateCommand builds. Further tests feed Restore short, oversized or older
 * payloads to fix what is refused and what is left in the fields. The last one applies set-up
 * commands to a real model and deletes them, since their destructors take units out of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/XCommands.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "support/HistoryAccess.h"
#include "support/HistoryTestRecords.h"
#include "support/CommandTestGame.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Returns the whole record, so the payload starts after a 12-byte header. A failed Store is only
// an EXPECT here, because gtest's ASSERT macros cannot be used in a function that returns a value.
std::string storedCommand(const XBasicCmd& cmd)
{
    XMemoryStream stream;
    EXPECT_TRUE(cmd.Store(&stream));
    return korvane_test::streamBytes(stream);
}

// Elements run from 0.5 to 15.5 row by row. They all differ, so a swapped row or column shows up
// in the bytes, and halves are exact in a float, so comparing bytes is sound.
D3DXMATRIX countingMatrix()
{
    D3DXMATRIX m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = static_cast<float>(r * 4 + c) + 0.5f;
    return m;
}

// The maker returns a raw pointer that the caller must delete. The payload excludes the header,
// which record() adds from the type.
struct RecordCase {
    const char* name;
    std::function<XBasicCmd*()> make;
    int type;
    std::string payload;
    unsigned active;
    unsigned passive;
};

// Payloads list the fields in stored order, which can differ from constructor order: the fire
// command is built from (4097, 3) but stored as 3, 4097. Commands without a unit report 0 as the
// active one, except the end of phase, which reports 0xFFFFFFFF.
std::vector<RecordCase> recordCases()
{
    // The player message maker captures this by value, because the returned functions outlive the
    // local variable.
    const D3DXMATRIX cam = countingMatrix();
    Bytes camBytes;
    // Element k is row k / 4, column k % 4 of the matrix above, so this is its row-by-row byte
    // form.
    for (int k = 0; k < 16; ++k)
        camBytes.f(static_cast<float>(k) + 0.5f);

    return {
        {"move with a stored path",
         [] {
             // Cost, step count and path are filled in by hand, and the count must agree with the
             // path. The payload is seven fixed ints ending in the count 2, then three ints for
             // each step, 13 ints in all.
             auto* c = new XMoveCmd(7, 2, 4, 4, 6);
             c->nCost = 20;
             c->nHexListSize = 2;
             c->path.push_back({3, 5, 10});
             c->path.push_back({4, 6, 10});
             return c;
         },
         1, Bytes().i(7).i(2).i(4).i(4).i(6).i(20).i(2).i(3).i(5).i(10).i(4).i(6).i(10).bytes, 7, 0},
        {"move still to be planned", [] { return new XMoveCmd(4100, 1, 1, 3, 1); }, 1,
         Bytes().i(4100).i(1).i(1).i(3).i(1).i(0).i(0).bytes, 4100, 0},
        {"fire", [] { return new XFireCmd(4097, 3); }, 2, Bytes().i(3).i(4097).bytes, 3, 4097},
        {"purchase set-up",
         [] {
             // The unit id is no constructor argument, so it is set afterwards. It is stored
             // second, right after the country number 5.
             auto* c = new XSetupCmd(U_TANK, 5, 2, 4, GPH_DEPLOYMENT, -1);
             c->unit_id = 12;
             return c;
         },
         3, Bytes().i(5).i(12).i(2).i(5).i(2).i(4).i(-1).i(0).bytes, 12, 0},
        {"capital colour", [] { return new XChangeCapColorCmd(7, GREEN); }, 9,
         Bytes().i(7).i(2).bytes, 0, 0},
        {"bomb", [] { return new XBombCmd(13256, 2, 4100); }, 14,
         Bytes().i(13256).i(2).i(4100).bytes, 13256, 4100},
        {"plane transfer", [] { return new XTransferCmd(13256, 4099, GREEN, 1, 3); }, 15,
         Bytes().i(13256).i(4099).i(1).i(3).i(2).bytes, 4099, 13256},
        {"load", [] { return new XLoadCmd(3, 9); }, 16, Bytes().i(9).i(3).bytes, 3, 9},
        {"unload", [] { return new XUnloadCmd(3, 9, 6, 8); }, 17, Bytes().i(9).i(3).i(6).i(8).bytes,
         3, 9},
        {"message with camera position",
         [] {
             auto* c = new XMessageCmd();
             c->vPos = D3DXVECTOR3(1.5f, -2.0f, 300.25f);
             c->vDir = D3DXVECTOR3(0.0f, 1.0f, -0.5f);
             std::strcpy(c->szText, "hi");
             return c;
         },
         20, Bytes().f(1.5f).f(-2.0f).f(300.25f).f(0.0f).f(1.0f).f(-0.5f).text("hi").bytes, 0, 0},
        {"reload", [] { return new XReloadCmd(3, 10, 9); }, 21, Bytes().i(10).i(3).i(9).bytes, 3,
         10},
        {"disclosure", [] { return new XDiscloseCountryCmd(12, RED); }, 32,
         Bytes().i(12).i(1).bytes, 0, 0},
        {"guerilla set-up", [] { return new XSetupGuerillaCmd(4, 8, U_LBOT_A, 2, 2, -1); }, 33,
         Bytes().i(4).i(8).i(13).i(2).i(2).i(-1).bytes, 8, 0},
        {"end of phase", [] { return new XEndPhaseCmd(GPH_COMBAT, GPH_DEPLOYMENT, GREEN); }, 34,
         Bytes().i(2).i(5).i(2).bytes, 0xFFFFFFFFu, 0},
        {"end of turn", [] { return new XEndTurnCmd(RED); }, 64, Bytes().i(1).bytes, 0, 0},
        {"scenario set-up", [] { return new XDumbSetupCmd(3, 4097, U_CARRIER, 6, 2, 0); }, 147,
         Bytes().i(3).i(4097).i(12).i(6).i(2).i(0).i(0).bytes, 4097, 0},
        {"money", [] { return new XMoneyCmd(3, MT_BANK, 250); }, 148,
         Bytes().i(3).i(6).i(250).bytes, 0, 0},
        {"victory record",
         [] {
             auto* c = new XVictoryCmd();
             c->nWord1 = 5;
             c->nWord2 = -7;
             return c;
         },
         151, Bytes().i(5).i(-7).bytes, 0, 0},
        {"player message", [cam] { return new XMessageCmd2("go", cam); }, 162,
         Bytes(camBytes).text("go").bytes, 0, 0},
    };
}

} // namespace

// ---------------------------------------------------------------- the records

TEST(CommandRecords, EveryTypeStoresItsFieldsInOrderAndReadsBackByteForByte)
{
    for (const RecordCase& rc : recordCases()) {
        SCOPED_TRACE(rc.name);
        std::unique_ptr<XBasicCmd> cmd(rc.make());
        // A wrong type ends the whole test, as the expected record below is built from the table's
        // type.
        ASSERT_EQ(cmd->nType, rc.type);
        EXPECT_EQ(cmd->GetActiveUnit(), rc.active);
        EXPECT_EQ(cmd->GetPassiveUnit(), rc.passive);
        const std::string expected = record(rc.type, rc.payload);
        EXPECT_EQ(storedCommand(*cmd), expected);

        // The history has no game behind it, so restoring has to work from the bytes alone.
        XHistory history(nullptr);
        ASSERT_EQ(restoreFrom(history, expected), 1);
        ASSERT_EQ(korvane_test::Commands(history).size(), 1u);
        XBasicCmd* back = korvane_test::Commands(history).front();
        EXPECT_EQ(back->nType, rc.type);
        EXPECT_EQ(back->GetActiveUnit(), rc.active);
        EXPECT_EQ(back->GetPassiveUnit(), rc.passive);
        // A history of one command stores exactly that command's record, with nothing before or
        // after it.
        EXPECT_EQ(storedHistory(history), expected);
    }
}

TEST(CommandRecords, FactoryMakesTheClassOfEveryTypeAndNoneForAnUnknownId)
{
    for (const RecordCase& rc : recordCases()) {
        std::unique_ptr<XBasicCmd> made(CreateCommand(rc.type));
        ASSERT_TRUE(made) << rc.name;
        std::unique_ptr<XBasicCmd> model(rc.make());
        // typeid on the dereferenced pointers compares run-time classes, so an object with the
        // right type number but the wrong class would fail.
        EXPECT_EQ(typeid(*made), typeid(*model)) << rc.name;
    }
    // Several of these ids sit right beside a valid one, such as 4 after 3, 63 before 64 and 163
    // after 162, so a range test in place of exact ids would be caught.
    for (int unknown : {0, 4, 63, 150, 163, -1})
        EXPECT_EQ(CreateCommand(unknown), nullptr) << unknown;
}

TEST(CommandRecords, EmptyCommandsCarryTheDefaultsOfARecordNotYetRead)
{
    std::unique_ptr<XEndTurnCmd> turn(static_cast<XEndTurnCmd*>(CreateCommand(CMD_END_TURN)));
    // -1 differs from both RED (1) and GREEN (2), so a turn record that was not read cannot pass
    // for a player's.
    EXPECT_EQ(turn->color, -1);
    std::unique_ptr<XSetupCmd> setup(static_cast<XSetupCmd*>(CreateCommand(CMD_SETUP)));
    EXPECT_EQ(setup->unit_id, 0u);
    EXPECT_EQ(setup->reserved, 0);
    std::unique_ptr<XMoveCmd> move(static_cast<XMoveCmd*>(CreateCommand(CMD_MOVE)));
    EXPECT_TRUE(move->path.empty());
    EXPECT_EQ(move->nHexListSize, 0);
    EXPECT_EQ(move->nCost, 0);
    EXPECT_EQ(move->nVersion, 1);
}

TEST(CommandRecords, OldPlayerMessageTypeReadsBackAsTheNewOneAndIsStoredSo)
{
    Bytes identity;
    // k = 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix stored row by row.
    for (int k = 0; k < 16; ++k)
        identity.f(k % 5 == 0 ? 1.0f : 0.0f);
    const std::string payload = identity.text("old").bytes;
    XHistory history(nullptr);
    ASSERT_EQ(restoreFrom(history, record(161, payload)), 1);
    ASSERT_EQ(korvane_test::Commands(history).size(), 1u);
    EXPECT_EQ(korvane_test::Commands(history).front()->nType, 162);
    EXPECT_STREQ(static_cast<XMessageCmd2*>(korvane_test::Commands(history).front())->szText, "old");
    // Type 161 has the same payload as 162, so loading and saving an old record changes the type
    // in its header and nothing else.
    EXPECT_EQ(storedHistory(history), record(162, payload));
}

TEST(CommandRecords, EmptyMessageStoresLengthOneAndOneZeroByte)
{
    XMessageCmd2 msg("", countingMatrix());
    const std::string bytes = storedCommand(msg);
    // Header 12, sixteen floats 64, length 4 and one text byte. The length counts the closing
    // zero, which is why an empty text stores 1 and not 0.
    ASSERT_EQ(bytes.size(), 12u + 64u + 4u + 1u);
    EXPECT_EQ(korvane_test::intAt(bytes, 12 + 64), 1);
    EXPECT_EQ(bytes.back(), '\0');
}

// A text length the 256-byte field cannot hold is refused; every accepted
// text ends up terminated inside the field.
TEST(CommandRecords, MessageTextLengthIsBoundedByItsField)
{
    const std::string camera(64, '\0');
    // The 257 case supplies all of its 257 bytes, so its refusal comes from the length limit and
    // not from a short stream.
    struct Case {
        int length;
        std::string text;
        bool ok;
        size_t readLength;
    } cases[] = {
        {256, std::string(255, 'a') + '\0', true, 255},
        {256, std::string(256, 'b'), true, 255},    // no zero stored: cut to 255
        {5, "abcde", true, 5},                         // no zero stored: ends after L
        {0, "", true, 0},
        {257, std::string(256, 'c') + '\0', false, 0},
        {-1, "", false, 0},
        {0x7FFFFFFF, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        XMessageCmd2 msg;
        // Filling the field with 'x' shows whether Restore wrote the terminator: for "abcde"
        // without one, strlen would run on to 255 instead of 5. The zero in the last byte keeps
        // strlen inside the field even then.
        std::memset(msg.szText, 'x', sizeof msg.szText);
        msg.szText[sizeof msg.szText - 1] = 0;
        XMemoryStream in;
        const std::string payload = camera + Bytes().i(c.length).raw(c.text).bytes;
        in.Write(payload.data(), static_cast<int>(payload.size()));
        in.Seek(0, SM_BEGIN);
        EXPECT_EQ(msg.Restore(&in), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::strlen(msg.szText), c.readLength);
        }
    }
}

TEST(CommandRecords, MessageConstructorCutsALongText)
{
    const std::string longText(400, 'z');
    XMessageCmd2 msg(longText.c_str(), countingMatrix());
    // The 256-byte field leaves room for 255 characters and the closing zero.
    EXPECT_EQ(std::strlen(msg.szText), 255u);
}

TEST(CommandRecords, MovePathCountIsBoundedAndAFailedStepEndsTheRead)
{
    // These six ints come before the step count. Cases extend their own copy of them.
    const Bytes fixed = Bytes().i(7).i(2).i(4).i(4).i(6).i(20);
    struct Case {
        const char* name;
        std::string payload;
        bool ok;
        size_t steps;
    } cases[] = {
        {"no steps", Bytes(fixed).i(0).bytes, true, 0},
        {"negative count reads no steps", Bytes(fixed).i(-3).bytes, true, 0},
        {"count above what a record holds",
         Bytes(fixed).i(XMoveCmd::MAX_STORED_STEPS + 1).bytes, false, 0},
        {"a step cut short", Bytes(fixed).i(2).i(3).i(5).i(10).i(4).i(6).bytes, false, 1},
        {"fixed fields cut short", Bytes().i(7).i(2).bytes, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMoveCmd move;
        XMemoryStream in;
        in.Write(c.payload.data(), static_cast<int>(c.payload.size()));
        in.Seek(0, SM_BEGIN);
        EXPECT_EQ(move.Restore(&in), c.ok);
        // Complete steps stay in the path even when the read fails. With a count of 2 and five
        // ints, step (3, 5, 10) is kept, while the second lacks its third int and is not added.
        EXPECT_EQ(move.path.size(), c.steps);
    }
}

TEST(CommandRecords, AFailedReadKeepsTheFieldsNotYetRead)
{
    XTransferCmd transfer(1, 2, RED, 3, 3);
    XMemoryStream in;
    // Two of the five stored ints. Restore writes straight into the fields, so 40 and 50 replace 1
    // and 2 before the third read fails, and the rest keep their constructor values.
    const std::string payload = Bytes().i(40).i(50).bytes;
    in.Write(payload.data(), static_cast<int>(payload.size()));
    in.Seek(0, SM_BEGIN);
    EXPECT_FALSE(transfer.Restore(&in));
    EXPECT_EQ(transfer.source_id, 40u);
    EXPECT_EQ(transfer.destination_id, 50u);
    EXPECT_EQ(transfer.nPlane, 3);
    EXPECT_EQ(transfer.color, RED);
}

// ---------------------------------------------------------------- set-ups

TEST(SetupCommands, DestroyingASetupTakesItsUnitOutOfTheModel)
{
    // Declared before the game so that it is destroyed after it.
    UnitStatics keep;
    korvane_test::CommandTestGame game;
    XUnit* other = game.placeWithID(U_LBOT, 4103, 6, 2);
    ASSERT_TRUE(other);

    // The units the set-ups placed themselves.
    auto* setup = new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1);
    setup->unit_id = 4101;
    setup->pGameData = &game.data;
    ASSERT_TRUE(setup->ApplyCommand(false));
    // The unit must stand on its hex before the delete, or the null checks after it would prove
    // nothing about the destructor.
    ASSERT_NE(game.at(2, 4), nullptr);
    delete setup;
    EXPECT_EQ(game.data.all_units->Find(4101), nullptr);
    EXPECT_EQ(game.at(2, 4), nullptr);

    auto* guerilla = new XSetupGuerillaCmd(1, 4102, U_LBOT, 4, 4, -1);
    guerilla->pGameData = &game.data;
    ASSERT_TRUE(guerilla->ApplyCommand(false));
    ASSERT_NE(game.data.all_units->Find(4102), nullptr);
    delete guerilla;
    EXPECT_EQ(game.data.all_units->Find(4102), nullptr);
    EXPECT_EQ(game.at(4, 4), nullptr);

    // Without game data, or for a plane, nothing leaves the model.
    delete new XDumbSetupCmd(1, 4103, U_LBOT, 6, 2, 0);
    auto* plane = new XDumbSetupCmd(1, 4103, U_FIGHTER, 6, 2, 0);
    // This command does have game data and names an existing unit, so the plane type is what keeps
    // the destructor from removing it. The delete before it covers the other condition, a land
    // unit type with no game data.
    plane->pGameData = &game.data;
    delete plane;
    EXPECT_EQ(game.data.all_units->Find(4103), other);
}
