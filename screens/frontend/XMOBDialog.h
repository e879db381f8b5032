#pragma once
// The briefing player: plays a briefing script as a modal dialog over the
// 3-D map view. Commands run in order until one waits (a pause, a camera
// move, the player's "next"); at the end the player plays the mission or
// sees the briefing again. Escape or "skip" runs the rest without the
// waits and the balloons and closes the dialog.

#include <list>
#include <memory>
#include <vector>

#include "screens/frontend/XMOBScript.h"
#include "screens/frontend/XBallonBox.h"
#include "screens/frontend/XMOBStage.h"
#include "ui/XDialog.h"

namespace Windows {

class XGameMain;
class XLocalButton;

// A shown balloon; the record holds a reference, so a balloon that the
// window tree already dropped is still safe to look at.
struct BALLON_REC {
    XPtr<XBallonBox> ballon;
    int id;
};

class XMOBDialog : public XDialog {
public:
    // The 3-D view's unit-id offset of the briefing's arrows.
    static constexpr unsigned long OBJECT_UID_BASE = 70000;
    static constexpr int KEY_ESCAPE = 1, KEY_ENTER = 28, KEY_SPACE = 57;

    // Reads the script and starts playing on the stage (the engine's when
    // null; the dialog owns it); the owner then runs it with DoModal(true).
    explicit XMOBDialog(const char* path, XMOBStage* stage = nullptr);
    ~XMOBDialog() override;

    const char* GetWindowClassName() override { return "XMOBDialog"; }

    void ReadScript(const char* path);
    // From the first command, with the "next" and "skip" buttons.
    void RunScript();
    // Runs commands until one waits or the list ends.
    void PlayScript();

    int onNextKey();
    int onReplay();
    int onStart();
    int onSkip();

    int onDraw() override;
    int onAnyKeyDown() override;
    int Run() override;
    int onResize() override { return 0; }

    // Runs the briefing of file modally: the controller's briefing step.
    static void RunBriefing(XGameMain& game, const char* file);

    // 1 while a briefing dialog exists; the 3-D view then leaves the camera
    // to it.
    static int isMobOn;

    std::vector<MOB_CMD> lstCommands;
    size_t nCurrent = 0;
    std::list<BALLON_REC> lstBallons;
    enComplexSprite* pCorner = nullptr;
    // Null when the button table has no record for the key; the keys
    // still work.
    XLocalButton* pNext = nullptr;
    XLocalButton* pRepeat = nullptr;
    XLocalButton* pPlay = nullptr;
    XLocalButton* pSkip = nullptr;
    float fPauseTimer = 0.0f;
    int bWaitForPause = 0;
    int bWaitForCamera = 0;
    int bSkipping = 0;
    // The finished state: the dialog's loop was asked to end.
    int bFinished = 0;
    // The end screen: play or see the briefing again.
    int bEndScreen = 0;

    // Whether the button is in this dialog's tree.
    bool IsShown(XLocalButton* button) const;

private:
    // 1 when the command waits.
    int Execute(const MOB_CMD& cmd);
    void ShowBallon(const MOB_CMD& cmd);
    void HideBallon(int id);
    void ClearBallons();
    void ShowButton(XLocalButton* button, int x, int y);
    void HideButton(XLocalButton* button);
    void SetNextState(int state);
    void Finish();

    std::unique_ptr<XMOBStage> stage;
    // The last SET_CAMERA passed over while skipping.
    const MOB_CMD* pHeldCamera = nullptr;
};

} // namespace Windows
