/*
 * Builds the steps of a group's search and filters repeats among them. A batch of generated steps
 * goes through GetNewMoves, which deletes those equal to a stored one; the survivors are stored
 * only when the caller hands them to Add. While all stored moves have one size, IsStored looks up
 * a flattened key in a set, otherwise it compares move by move. Parents and estimates take no
 * part, so two ways to the same hexes and points count as one.
 */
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

// One-sided: b may hold further units or points, and these are not compared.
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

namespace {

// All hexes come first, then the points: units on (3,4) and (5,6) with 2 and 0 points left give
// 3,4,5,6,2,0.
std::vector<int> KeyOf(const aiMove* move)
{
    std::vector<int> key;
    key.reserve(static_cast<size_t>(3 * move->vecPos.size()));
    for (int i = 0; i < move->vecPos.size(); ++i)
        key.insert(key.end(), {move->vecPos[i].x, move->vecPos[i].y});
    for (int i = 0; i < move->vecMP.size(); ++i)
        key.push_back(move->vecMP[i]);
    return key;
}

bool SameSizes(const aiMove* a, const aiMove* b)
{
    return a->vecPos.size() == b->vecPos.size() && a->vecMP.size() == b->vecMP.size();
}

} // namespace

void aiMoveStorage::Add(aiMove* move)
{
    // The first move sets the size. One of another size clears the flag for good, because keys of
    // unequal layouts could no longer stand in for AreSame.
    bUniform = bUniform && (lstMoves.empty() || SameSizes(lstMoves.front(), move));
    lstMoves.push_back(move);
    if (bUniform)
        setKeys.insert(KeyOf(move));
}

void aiMoveStorage::Add(const myList<aiMove*>& moves)
{
    for (aiMove* m : moves)
        Add(m);
}

bool aiMoveStorage::IsStored(const aiMove* move) const
{
    if (lstMoves.empty())
        return false;
    // Moves of one size are the same exactly when their keys are.
    if (bUniform && SameSizes(lstMoves.front(), move))
        return setKeys.count(KeyOf(move)) > 0;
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
