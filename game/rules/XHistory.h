#pragma once
// An ordered list of game commands with a cursor. Every change to the rules
// model goes through a history: the command is tested, applied and
// appended. Undo works by replay: the model is rebuilt from the start of the
// turn and the commands before the cursor are applied again. A history is
// also what saved games, replays and turn hand-overs store.
//
// The history owns its commands: every removal destroys the command, and
// destroying a set-up takes its unit out of the model.

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XBasicCmd;
class XFireCmd;
class XGameData;
class XStream;

class XHistory {
public:
    typedef myList<XBasicCmd*>::iterator iterator;
    typedef myList<XBasicCmd*>::const_iterator const_iterator;

    explicit XHistory(XGameData* gd);
    ~XHistory();
    XHistory(const XHistory&) = delete;
    XHistory& operator=(const XHistory&) = delete;

    // Tests, applies and appends the command at the end (not at the cursor),
    // then puts the cursor at the end. A command that cannot be made is
    // reported and still applied and appended.
    void Add(XBasicCmd* cmd, bool show, bool clearTail);
    // Destroys the commands from the cursor on.
    void ClearTillTheEnd();

    // The commands, oldest first, and the cursor: the next command to redo,
    // or the end.
    const myList<XBasicCmd*>& GetCommands() const { return hlist; }
    const_iterator GetCursor() const { return next; }
    // The command before the cursor; none at the start.
    const XBasicCmd* GetPreviousCommand() const;
    // Puts the cursor on the first command, so that a redo replays them all.
    void Rewind();
    // Moves every command of turn to the end of this history as they are
    // (they were applied to the model already); both cursors end at their
    // ends and turn is empty.
    void AppendTurn(XHistory& turn);

    // Undo stays inside the current phase.
    bool CanBack() const;
    void Back();
    // The type id of the command before the cursor; 0 at the start or when
    // only the first command lies before it.
    int CanUndoPhase() const;
    bool CanRedo() const { return next != hlist.end(); }
    // Applies the command at the cursor and steps past it; whether it
    // succeeded.
    bool RedoNext(bool show);
    // From the first command up to the end of the given phase.
    void RedoFromBeginTillEndPhase(bool show, GAME_PHASE phase);
    void RedoFromCurrentTillEnd(bool show);
    // Every command, first to last; false at the first that fails.
    bool RedoAll(bool show);
    // The commands before the cursor; false at the first that fails.
    bool RedoTillNext(bool show);
    // The replay after a rollback: drops what can no longer be made, with
    // the later commands of the same unit. Always true.
    bool RedoTillNextIfPossible(bool);

    // Queries over the commands before the cursor unless said otherwise.
    XBasicCmd* GetNextCommand() const;
    unsigned HasFired(unsigned uid) const;
    unsigned HasFired(unsigned uid, int nWeapons) const;
    unsigned GetVictim(unsigned uid) const;
    XFireCmd* GetFireCmdFor(unsigned uid, int nWeapons) const;
    // The victims of a base's bombings; whether there are any.
    bool GetAllVictims(unsigned base, myList<int>* out) const;
    // Two entries per bombing: the strip's and the victim's low halves.
    bool GetAllVictims(unsigned base, myList<short>* out) const;
    // The countries of this phase's set-ups, sorted and unique.
    void GetAllCountries(myList<unsigned>* out) const;
    unsigned HasBombedThisPlane(unsigned base, int strip) const;
    bool HasBombedThisPlane(unsigned base, int strip, unsigned victim) const;
    // The unit's last command in this phase, or the end.
    iterator FindLastCommandFor(unsigned uid);
    iterator FindLastCommandFor(unsigned uid, int nPlane);
    bool HasRecentCommand(unsigned uid);
    bool HasRecentCommand(unsigned uid, int nPlane);
    // The phase of the whole list's last end of phase; END TURN for none.
    GAME_PHASE GetGamePhase() const;
    int IsNewPhaseNow() const;
    COLOR WhoseTurnFirst() const;
    // The side's finished turns before the cursor.
    int GetTurnNumber(COLOR col) const;
    bool isWaitingForTurn(COLOR col) const;
    void CountAllEverBoughtUnits(UNIT_TABLE* table) const;
    // Purchases of the country since the last phase change; the phase
    // itself is left alone.
    int GetMoneySpentForDeployment(unsigned cid);

    // Each clears the tail first and destroys what it removes.
    int RemoveLastCommand(unsigned uid);
    int RemoveLastCommand(unsigned uid, int nPlane);
    int RemoveCommand(XBasicCmd* cmd);

    // The unit's fire and bombing arrows on the game screen.
    void ShowArrows(unsigned uid);

    // The records of the commands before the cursor, first to last (undone
    // commands are not stored); 0 when a write failed.
    int Store(XStream* stream);
    // Appends the commands of the records up to the stream's end without
    // applying them; the cursor stays. 0, with a logged error and nothing
    // appended, for a corrupt stream or a command of an unknown type. A stream from outside the machine
    // may hold only the commands a player issues in play, and each is
    // tested before it is first applied.
    int Restore(XStream* stream, bool fromOutside = false);
    // A whole game's history that may come from another player (a saved
    // game's, a replay's): its scenario's opening (the records before the
    // first end of a phase or turn) is read as it is, the rest as from
    // outside.
    int RestoreGame(XStream* stream);

    XGameData* pGameData;
    myList<unsigned> lstCapitalsToRefresh;

private:
    // Tests place commands and the cursor directly.
    friend struct XHistoryAccess;

    myList<XBasicCmd*> hlist;       // oldest first
    iterator next;                  // the next command to redo, or the end

    // Counts the changes of the list or the cursor: before and after each
    // change, so a count kept inside one is not taken for the result.
    unsigned nChanges = 0;
    struct Changing {
        explicit Changing(XHistory* h) : pHistory(h) { ++pHistory->nChanges; }
        ~Changing() { ++pHistory->nChanges; }
        Changing(const Changing&) = delete;
        Changing& operator=(const Changing&) = delete;
        XHistory* pHistory;
    };
    // The last turn count of each side and the change it was counted at.
    struct KeptTurns {
        unsigned changes = 0;
        int turns = -1;     // none kept
    };
    mutable KeptTurns aKeptTurns[3];

    // The country, unit and type of a set-up (types 3, 33, 147); false for
    // any other command.
    static bool GetSetupFacts(const XBasicCmd* cmd, unsigned& cid, unsigned& unitID,
                              UNIT_TYPE& type);

    // Applies the command at it, testing it first when it came from outside.
    bool Apply(iterator it, bool show);
    bool Admits(const_iterator it) const;
    bool AdmitsSetup(const_iterator it, unsigned cid, const XPOS& hex) const;
    // The phase the command at it was issued in: that of the phase change
    // before it in its turn, or the one after it ends; 0 for none.
    GAME_PHASE PhaseAt(const_iterator it) const;
    // Removes and destroys the command at it; the position after it.
    iterator Erase(iterator it);
    iterator FindLastMatching(unsigned uid, int nPlane);
    // What a stream may hold: all commands; only those a player issues;
    // the scenario's records and then only those a player issues.
    enum class Source { Local, Turn, Game };
    // openingLength: how many of the commands read open a game's history.
    int ReadRecords(XStream* stream, Source source, myList<XBasicCmd*>& read,
                    size_t& openingLength);
    int Restore(XStream* stream, Source source);
};

} // namespace Windows
