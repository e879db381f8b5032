/*
 * Runs one shared movie player through static calls: OpenClip creates it in ghApp,
 * PlayMovieInWindow plays it, and CloseClip deletes it, after which playing answers 0.
 */
#include "Shared/WindowsCompat/Movie/CPlayWnd.h"

#include <string>

#include "Shared/Elements/PathConv.h"
#include "Shared/WindowsCompat/Movie/MoviePlayer.h"

namespace Windows {

Quorvel::MoviePlayer* CPlayWnd::ghApp = nullptr;

bool CPlayWnd::OpenClip(char* path)
{
    ghApp = Quorvel::MoviePlayer::CreateMoviePlayer();
    ghApp->setNiceScaling(0, 0);
    if (!path)
        return false;
    std::string file(path);
    return ghApp->openFile(winToMacPathCW(file)) > 0;
}

int CPlayWnd::PlayMovieInWindow(char* name)
{
    if (!ghApp)
        return 0;
    // 31 is the click bit 1 plus 0x1E for keys; with 0 only a quit ends the movie early.
    return ghApp->play(name ? 31 : 0);
}

void CPlayWnd::CloseClip()
{
    delete ghApp;
    ghApp = nullptr;
}

} // namespace Windows
