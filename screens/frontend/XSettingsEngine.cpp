#include "screens/frontend/XSettingsEngine.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/sound/enSoundController.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

enEngineParams Current()
{
    enEngineParams params{};
    if (enEngine::theEngine)
        params = enEngine::theEngine->Params;
    return params;
}

void Apply(const enEngineParams& params)
{
    if (enEngine::theEngine)
        enEngine::theEngine->ApplySettings(&params);
}

int IsWindowed() { return enEngine::theEngine ? enEngine::theEngine->IsWindowed() : 1; }

void Modes(std::list<WHD>& out, WHD& now)
{
    const enEngineParams params = Current();
    now = {uint32_t(params.Width), uint32_t(params.Height), uint32_t(params.ColorDepth)};
    if (enDevice* device = enEngine::currentDevice())
        device->GetAvailableResolutions(out);
}

void Render()
{
    if (enEngine::theEngine)
        enEngine::theEngine->Render();
}

unsigned long Now() { return XWin::Now(); }

void ApplyVolume(const enEngineParams& params)
{
    if (enEngine::theEngine)
        enEngine::theEngine->applyVolume(&params);
}

void SetGamePlay(int fireArrows, int hitPoints)
{
    if (enEngine::theEngine) {
        enEngine::theEngine->Params.DrawFireArrows = fireArrows;
        enEngine::theEngine->Params.DrawHitpoints = hitPoints;
    }
}

void RestoreGamePlay()
{
    if (enEngine::theEngine)
        enEngine::theEngine->restoreGamePlaySettings();
}

void SaveGamePlay()
{
    if (enEngine::theEngine)
        enEngine::theEngine->saveGamePlaySettings();
}

void PlaySound(int effect)
{
    enEngine* engine = enEngine::theEngine;
    if (engine && engine->pSoundController)
        engine->pSoundController->PlaySoundA(effect);
}

} // namespace

enEngineParams (*XSettingsEngine::current)() = &Current;
void (*XSettingsEngine::apply)(const enEngineParams&) = &Apply;
int (*XSettingsEngine::isWindowed)() = &IsWindowed;
void (*XSettingsEngine::modes)(std::list<WHD>&, WHD&) = &Modes;
void (*XSettingsEngine::render)() = &Render;
unsigned long (*XSettingsEngine::now)() = &Now;
void (*XSettingsEngine::applyVolume)(const enEngineParams&) = &ApplyVolume;
void (*XSettingsEngine::setGamePlay)(int, int) = &SetGamePlay;
void (*XSettingsEngine::restoreGamePlay)() = &RestoreGamePlay;
void (*XSettingsEngine::saveGamePlay)() = &SaveGamePlay;
void (*XSettingsEngine::playSound)(int) = &PlaySound;

} // namespace Windows
