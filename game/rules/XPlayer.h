#pragma once
// One side of a game: who plays it, how it wins, and the counter its new
// units take their numbers from.

#include <cstdio>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

enum PLAYER_TYP : int {
    PT_HUMAN = 0,
    PT_AI = 1,
};

class XPlayer {
public:
    XPlayer() { name[0] = 0; }

    PLAYER_TYP GetType() const { return type; }
    int GetPercentage() const { return percentage; }

    // HUMANS play GREEN, ALIENS RED; any other race leaves the colour unset.
    void SetRace(RACE r)
    {
        race = r;
        if (r == HUMANS)
            color = GREEN;
        else if (r == ALIENS)
            color = RED;
        else
            QV_ASSERT(0);
    }

    // A computer side is named "AI".
    void SetType(PLAYER_TYP t)
    {
        type = t;
        if (t == PT_AI)
            std::snprintf(name, sizeof name, "%s", "AI");
    }

    RACE race = HUMANS;
    PLAYER_TYP type = PT_HUMAN;
    int nVictoryType = 0;       // 0 COUNTRY, 1 UNIT
    int percentage = 100;
    char name[32];
    int first_victory_turn = 0;
    myList<int> victory_list;
    COLOR color = NONE;
    // The last unit number handed out to this side.
    int unit_counter = 0;
};

} // namespace Windows
