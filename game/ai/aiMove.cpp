#include "game/ai/aiMove.h"

#include "game/ai/aiUnit.h"

namespace Windows {

aiMove::aiMove(const myVector<aiMyUnit*>& units)
    : vecPos(units.size()), vecMP(units.size()), vecOrder(units.size())
{
    for (int i = 0; i < units.size(); ++i) {
        vecPos[i] = units[i]->GetPos();
        vecMP[i] = units[i]->GetMP(0);
        vecOrder[i] = i;
    }
}

aiMove::aiMove(const myVector<XPOS>& positions, aiMove* parent) : vecPos(positions), pParent(parent)
{
}

aiMove::aiMove(const myVector<XPOS>& positions, const myVector<int>& mp, aiMove* parent, double finalEst,
               double posEst, double negEst)
    : vecPos(positions), vecMP(mp), pParent(parent), dFinalEst(finalEst), dNegEst(negEst), dPosEst(posEst)
{
}

bool aiMove::CanBeRoot() const
{
    for (int i = 0; i < vecMP.size(); ++i)
        if (vecMP[i] > 0)
            return true;
    return false;
}

bool AreSame(const aiMove* a, const aiMove* b)
{
    if (b->vecPos.size() < a->vecPos.size() || b->vecMP.size() < a->vecMP.size())
        return false;
    for (int i = 0; i < a->vecPos.size(); ++i)
        if (a->vecPos[i] != b->vecPos[i])
            return false;
    for (int i = 0; i < a->vecMP.size(); ++i)
        if (a->vecMP[i] != b->vecMP[i])
            return false;
    return true;
}

void DeleteChain(aiMove* move)
{
    while (move) {
        aiMove* parent = move->pParent;
        delete move;
        move = parent;
    }
}

aiMoveStorage::~aiMoveStorage()
{
    delete_all_from_stlc(lstMoves);
}

void aiMoveStorage::Add(aiMove* move)
{
    lstMoves.push_back(move);
}

void aiMoveStorage::Add(const myList<aiMove*>& moves)
{
    for (aiMove* m : moves)
        Add(m);
}

bool aiMoveStorage::IsStored(const aiMove* move) const
{
    for (const aiMove* m : lstMoves)
        if (AreSame(m, move))
            return true;
    return false;
}

void aiMoveStorage::GetNewMoves(myList<aiMove*>& fresh, myList<aiMove*>& generated) const
{
    for (auto it = generated.begin(); it != generated.end();) {
        if (IsStored(*it)) {
            delete *it;
            it = generated.erase(it);
        } else {
            fresh.push_back(*it);
            ++it;
        }
    }
}

} // namespace Windows
