/*
 * Forwards the requests of the settings dialogs to the global engine. Callers reach it through
 * Get, so an object given to Install can answer through the virtual methods instead. The engine
 * pointer is tested on every call, so without an engine the queries give defaults and the other
 * requests do nothing.
 */
#include "screens/frontend/XSettingsEngine.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/sound/enSoundController.h"
#include "ui/XDialog.h"
#include "ui/XWin.h"

namespace Windows {

XSettingsEngine* XSettingsEngine::installed = nullptr;

XSettingsEngine::~XSettingsEngine()
{
    // Only the installed object clears the pointer; destroying another one leaves the installed
    // one in use.
    if (installed == this)
        installed = nullptr;
}

XSettingsEngine& XSettingsEngine::Get()
{
    // Built on the first call and used whenever nothing is installed.
    static XSettingsEngine engine;
    return installed ? *installed : engine;
}

void XSettingsEngine::Install(XSettingsEngine* engine)
{
    // Only the pointer is kept: the caller still owns the object and must keep it alive while it
    // is installed.
    installed = engine;
}

enEngineParams XSettingsEngine::Current()
{
    enEngineParams params{};
    if (enEngine::theEngine)
        params = enEngine::theEngine->Params;
    return params;
}

void XSettingsEngine::Apply(const enEngineParams& params)
{
    if (enEngine::theEngine)
        enEngine::theEngine->ApplySettings(&params);
}

int XSettingsEngine::IsWindowed()
{
    // Without an engine the answer is windowed.
    return enEngine::theEngine ? enEngine::theEngine->IsWindowed() : 1;
}

void XSettingsEngine::Modes(std::list<WHD>& out, WHD& now)
{
    // Goes through the virtual Current, so an override of that also decides the mode reported in
    // now. Without an engine now is all zeros, and without a device out is left as the caller
    // passed it.
    const enEngineParams params = Current();
    now = {uint32_t(params.Width), uint32_t(params.Height), uint32_t(params.ColorDepth)};
    if (enDevice* device = enEngine::currentDevice())
        device->GetAvailableResolutions(out);
}

void XSettingsEngine::Render()
{
    if (enEngine::theEngine)
        enEngine::theEngine->Render();
}

unsigned long XSettingsEngine::Now()
{
    return XWin::Now();
}

void XSettingsEngine::ApplyVolume(const enEngineParams& params)
{
    if (enEngine::theEngine)
        enEngine::theEngine->applyVolume(&params);
}

void XSettingsEngine::SetGamePlay(int fireArrows, int hitPoints)
{
    if (enEngine::theEngine) {
        // Written straight into the engine's record, without ApplySettings; storing them is left
        // to SaveGamePlay.
        enEngine::theEngine->Params.DrawFireArrows = fireArrows;
        enEngine::theEngine->Params.DrawHitpoints = hitPoints;
    }
}

void XSettingsEngine::RestoreGamePlay()
{
    if (enEngine::theEngine)
        enEngine::theEngine->restoreGamePlaySettings();
}

void XSettingsEngine::SaveGamePlay()
{
    if (enEngine::theEngine)
        enEngine::theEngine->saveGamePlaySettings();
}

void XSettingsEngine::PlaySound(int effect)
{
    enEngine* engine = enEngine::theEngine;
    // The engine may be there without a sound controller; the sound is then dropped.
    if (engine && engine->pSoundController)
        engine->pSoundController->PlaySoundA(effect);
}

void XSettingsEngine::SetGamma(float gamma)
{
    if (enEngine::theEngine)
        enEngine::theEngine->setGamma(gamma);
}

void XSettingsEngine::RunModal(XDialog* dialog, bool invalidate)
{
    // Takes no reference, so a caller that reads the result afterwards must hold one itself.
    dialog->DoModal(invalidate);
}

} // namespace Windows
