#pragma once
// The engine as the settings dialogs see it: its parameter record, the
// record applied (the engine applies and stores it), the display modes, a
// frame drawn, the clock, the volumes, the map view's switches, a sound,
// the gamma, and a dialog run in the engine's nested frame loop. The
// engine's own is in use unless another is installed (tests install a fake
// engine here).

#include <list>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngineParams.h"

namespace Windows {

class XDialog;

class XSettingsEngine {
public:
    XSettingsEngine() = default;
    XSettingsEngine(const XSettingsEngine&) = delete;
    XSettingsEngine& operator=(const XSettingsEngine&) = delete;
    // Uninstalls this one when it is installed.
    virtual ~XSettingsEngine();

    // The one in use: the installed one, else the engine's.
    static XSettingsEngine& Get();
    // Installs one (null: the engine's again).
    static void Install(XSettingsEngine* engine);

    // A copy of the engine's record (zeros without an engine).
    virtual enEngineParams Current();
    virtual void Apply(const enEngineParams& params);
    virtual int IsWindowed();
    // The device's modes, in its order, and the mode it runs.
    virtual void Modes(std::list<WHD>& out, WHD& now);
    virtual void Render();
    // Milliseconds.
    virtual unsigned long Now();
    // The volumes and the speaker arrangement of the record, stored.
    virtual void ApplyVolume(const enEngineParams& params);
    // The map view's fire arrows and hit-point bars: set in the engine,
    // read from the settings into it, stored from it.
    virtual void SetGamePlay(int fireArrows, int hitPoints);
    virtual void RestoreGamePlay();
    virtual void SaveGamePlay();
    virtual void PlaySound(int effect);
    virtual void SetGamma(float gamma);
    // Runs the dialog modally (DoModal); its result is in nResult.
    virtual void RunModal(XDialog* dialog, bool invalidate);

private:
    static XSettingsEngine* installed;
};

} // namespace Windows
