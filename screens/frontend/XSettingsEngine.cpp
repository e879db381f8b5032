#include "screens/frontend/XSettingsEngine.h"

#include "engine/core/framework/enEngine.h"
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

} // namespace

enEngineParams (*XSettingsEngine::current)() = &Current;
void (*XSettingsEngine::apply)(const enEngineParams&) = &Apply;
int (*XSettingsEngine::isWindowed)() = &IsWindowed;
void (*XSettingsEngine::modes)(std::list<WHD>&, WHD&) = &Modes;
void (*XSettingsEngine::render)() = &Render;
unsigned long (*XSettingsEngine::now)() = &Now;

} // namespace Windows
