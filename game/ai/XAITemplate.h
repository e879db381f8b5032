#pragma once
// The interface of both computer players. The game screen holds the
// current one through this type, the human side's turn hand-over calls
// MakeMove, and saved games carry what Save writes. A player that has no
// use for an operation keeps the base's empty one.

namespace Windows {

class XStream;

class XAITemplate {
public:
    XAITemplate() = default;
    virtual ~XAITemplate() = default;
    XAITemplate(const XAITemplate&) = delete;
    XAITemplate& operator=(const XAITemplate&) = delete;

    // Plays the computer side's whole turn on the calling thread: receives
    // and replays the opponent's turn, plays its phases and hands its own
    // turn back through the shared turn stream.
    virtual void MakeMove() {}
    // The debug display of the player's thinking.
    virtual void ShowInfo() const {}
    // The player's state inside a saved game.
    virtual void Load(XStream&) {}
    virtual void Save(XStream&) {}
};

} // namespace Windows
