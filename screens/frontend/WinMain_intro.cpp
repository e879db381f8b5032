/*
 * Plays a fixed list of intro clips in order and records how they ended for the start-up steps
 * that follow. runIntro reads the settings and may call playIntroVideo, which opens, plays and
 * closes one clip at a time. The results stay in globals: codecOblom makes showLogotips show the
 * logos, and a non-zero isSkipStory makes the program's run leave out that step.
 */
#include "screens/frontend/WinMain.h"

#include <cstdio>

#include "Shared/WindowsCompat/Movie/CPlayWnd.h"
#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"

namespace Windows {

int isSkipEnabled = 0;
int isSkipStory = 0;
int codecOblom = 0;

namespace {

const char* const INTRO_CLIPS[] = {"data\\ombrevia.mov", "data\\extra1.mov", "data\\extra2.mov",
                                   "data\\Vardell.avi", "data\\intro.avi"};
// Interrupting a clip after this one ends the intro.
const int LAST_SKIPPABLE_CLIP = 2;

bool fileExists(const char* path)
{
    XFileStream file;
    if (!file.Open(path, XFS_READ))
        return false;
    file.Close();
    return true;
}

bool quitWasRequested()
{
    // Without an engine there is no quit to report, so the clips go on.
    return enEngine::theEngine && enEngine::theEngine->bCloseRequested;
}

// Window messages, a lost device, then the clip goes.
void closeClip()
{
    if (enEngine* engine = enEngine::theEngine) {
        engine->ProcessQueuedMessages();
        if (engine->pDevice)
            engine->pDevice->IsDeviceReady();
    }
    CPlayWnd::CloseClip();
}

// The system cursor comes back unless the engine draws its own.
void restoreCursor()
{
    enEngine* engine = enEngine::theEngine;
    if (!engine || engine->Params.SoftwareCursor)
        return;
    if (engine->pDevice && engine->pDevice->GetDevice())
        engine->pDevice->GetDevice()->ShowCursor(TRUE);
    // ShowCursor changes a display counter and returns its new value; the cursor is visible only
    // from 0 upwards, so a counter at -3 takes three calls.
    while (ShowCursor(TRUE) < 0) {
    }
}

} // namespace

void playIntroVideo()
{
    CoInitialize(nullptr);
    char name[] = "intro";
    const int count = static_cast<int>(sizeof INTRO_CLIPS / sizeof INTRO_CLIPS[0]);
    for (int index = 0; index < count; ++index) {
        const char* clip = INTRO_CLIPS[index];
        if (quitWasRequested())
            break;
        if (!fileExists(clip))
            continue;
        char path[MAX_PATH];
        std::snprintf(path, sizeof path, "%s", clip);
        // Set anew for each clip that is found, and a failure leaves the loop, so 1 afterwards
        // means that the last clip tried did not open.
        codecOblom = CPlayWnd::OpenClip(path) ? 0 : 1;
        if (codecOblom) {
            CPlayWnd::CloseClip();
            break;
        }
        bool interrupted = CPlayWnd::PlayMovieInWindow(isSkipEnabled ? name : nullptr) == 0;
        if (interrupted)
            XSmartLog::WriteInfo("intro: %s stopped before its end", clip);
        // Indexes count from 0: interrupting index 2 only moves on to index 3, while interrupting
        // index 3 or 4 ends the intro and sets isSkipStory.
        bool endsIntro = interrupted && index > LAST_SKIPPABLE_CLIP;
        if (endsIntro)
            isSkipStory = 1;
        closeClip();
        if (endsIntro)
            break;
    }
    CoUninitialize();
    restoreCursor();
}

void runIntro()
{
    // The read must come before the write, or the first start would already find 1.
    isSkipEnabled = enVuzazuProfile::GetInt("Graphix", "SkipIntroAllowed", 0);
    enVuzazuProfile::WriteInt("Graphix", "SkipIntroAllowed", 1);
    Quorvel::doneWaitState();
    if (enVuzazuProfile::GetInt("Graphix", "SkipAll", 0) == 0)
        playIntroVideo();
}

} // namespace Windows
