// Putting settings into effect and writing them back. The water, shadows, camera, particles and sound manager are
// reached here once they exist.
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/water/enWater.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/scene/enSceneClient.h"
#include "include/enVuzazuProfile.h"
#include "Shared/WindowsCompat/Shell/CardSettings.h"

namespace Windows {

namespace {

const char* const GRAPHIX = "Graphix";
const char* const SOUND = "Sound";

void setCameraLimits(enEngineParams& p)
{
    p.CameraMinDistance = 100.0f;
    p.CameraMaxDistance = p.FixedCamera ? 450.0f : 900.0f;
    p.CameraMinPitch = p.FixedCamera ? 0.96f : 0.35f;
    p.CameraMaxPitch = 1.5f;
}

} // namespace

// The record must not be Params itself: the volumes in Params are zeroed before p is read, so
// callers pass a copy. The result is 0 for a null record too, which changes nothing.
int enEngine::ApplySettings(const enEngineParams* p)
{
    if (!p)
        return 0;
    // Silence while the device changes; applyVolume brings the levels back.
    Params.MusicVolume = Params.FXVolume = Params.GUIVolume = 0.0f;
    Params.MusicLevel = Params.FXLevel = Params.GUILevel = -10000;
    commitSoundLevels();
    // With the card's reflections setting off, the requested shading is replaced by 0, and 0 is
    // also what saveSettings then stores.
    Params.WaterShading = Quorvel::myCardSettings().get("reflections") ? p->WaterShading : 0;
    applyWaterType();
    Params.DrawShadows = p->DrawShadows;
    Params.ShadowsLevel = p->ShadowsLevel;
    // Both comparisons must come before Params takes over the new values below; afterwards no
    // difference would be left to find and the device would not be reset.
    const bool modeChanged = p->Width != Params.Width || p->Height != Params.Height;
    // Nothing of the display changed: a reset would only lose a full
    // screen's scaling to the desktop.
    const bool displayChanged = modeChanged || p->FullScreen != Params.FullScreen ||
                                p->ColorDepth != Params.ColorDepth || p->vSync != Params.vSync ||
                                p->RefreshRate != Params.RefreshRate ||
                                p->TexturesResolution != Params.TexturesResolution;
    // A new size drops the requested rate: going from 800x600 to 1024x768 with 85 Hz asked for
    // sets 60. The requested rate counts only while the size stays the same.
    Params.RefreshRate = modeChanged ? 60 : p->RefreshRate;
    Params.Width = p->Width;
    Params.Height = p->Height;
    Params.ColorDepth = p->ColorDepth;
    Params.vSync = p->vSync;
    Params.Gamma = p->Gamma;
    Params.TexturesResolution = p->TexturesResolution;
    Params.FullScreen = p->FullScreen;
    Params._3DHitPoints = 1;
    Params.HitPointsByNumbers = p->HitPointsByNumbers;
    Params.PSCap = p->PSCap;
    enSimpleParticleSystemEffect::setIntensityCap(Params.PSCap);
    // The level sizes the land-lighting targets; the switch turns them on.
    if (pRenderer)
        pRenderer->setShadowsLevel(Params.ShadowsLevel, static_cast<unsigned long>(Params.DrawShadows));
    // This platform always has what the engine's own cursor stood in for.
    Params.SoftwareCursor = 0;
    Params.FixedCamera = p->FixedCamera;
    // resetDevice reads its values from Params, so this has to follow the assignments above.
    // During start-up the copy equals Params, so there is no second reset and only the gamma is
    // set.
    if (pDevice && pDevice->GetDevice()) {
        if (displayChanged)
            resetDevice();
        pDevice->setGamma(Params.Gamma);
    }
    setCameraLimits(Params);
    // The volumes in Params are 0 by now, so a wanted volume above 0 counts as a change and its
    // level is worked out again. If all three wanted volumes are 0, the -10000 levels set above
    // simply stay.
    applyVolume(p);
    Params.timeScale = p->timeScale;
    enTimer::TimeScale = Params.timeScale;
    // applyVolume has already saved, but before timeScale was taken over; this save stores the new
    // time scale.
    saveSettings();
    return 0;
}

// Gathers the surfaces first, from the tree under the root and from the outer objects, then sets
// them. Outer objects are tested themselves, without a search below them. Without a client or a
// world nothing happens, and Params keeps the value.
void enEngine::applyWaterType()
{
    enWorld* world = enSceneClient::Client ? enSceneClient::Client->getWorld() : nullptr;
    if (!world)
        return;
    std::list<enTransform*> found;
    if (world->getRoot())
        world->getRoot()->findEffectsByClassID(&found, ENCLASS_WATERSURFACE);
    for (enTransform* t : world->getOuterObjects())
        if (t && t->getClassID() == ENCLASS_WATERSURFACE)
            found.push_back(t);
    // The class ID alone does not prove the C++ type, so the cast drops anything that is not a
    // water surface.
    for (enTransform* t : found)
        if (auto* surface = dynamic_cast<enWaterSurface*>(t))
            surface->applyWaterType(Params.WaterShading);
}

void enEngine::applyVolume(const enEngineParams* p, bool store)
{
    if (!p)
        return;
    // Exact comparison is enough here, because Params holds plain copies of the values last
    // applied. Unchanged values skip the recalculation and the pass over the cached sounds.
    if (p->FXVolume != Params.FXVolume || p->MusicVolume != Params.MusicVolume ||
        p->GUIVolume != Params.GUIVolume || p->UseHardware != Params.UseHardware) {
        // Must run before Params.UseHardware is overwritten below, since the old value is what
        // shows the change.
        if (p->UseHardware != Params.UseHardware && pSoundManager)
            pSoundManager->SetUseHardware(p->UseHardware);
        Params.Quality = p->Quality;
        Params.MusicVolume = p->MusicVolume;
        Params.FXVolume = p->FXVolume;
        Params.GUIVolume = p->GUIVolume;
        Params.UseHardware = p->UseHardware;
        // The levels have to be ready before applySoundVolumes, which gets no arguments. Volume
        // 1.0 becomes level 0, 0.5 becomes -865 and 0.0 becomes -10000.
        Params.MusicLevel = floatVolumeToD3Dvolume(Params.MusicVolume);
        Params.FXLevel = floatVolumeToD3Dvolume(Params.FXVolume);
        Params.GUILevel = floatVolumeToD3Dvolume(Params.GUIVolume);
        if (pResourceManager)
            pResourceManager->applySoundVolumes();
    }
    // Quality and Field are taken over even when no volume changed, so they stay outside the block
    // above.
    Params.Quality = p->Quality;
    Params.Field = p->Field;
    if (pSoundManager)
        pSoundManager->Set3DAlgorithm(Params.Field == 5 ? DS3DALG_HRTF_FULL : DS3DALG_NO_VIRTUALIZATION);
    // Passing false skips only this write. Params still holds the new volumes, so the next
    // saveSettings, for instance from setGamma, writes them.
    if (store)
        saveSettings();
}

// Works from the levels already in Params, so callers change those first. Each half is skipped
// while its service is missing, which lets it be called early in start-up.
void enEngine::commitSoundLevels()
{
    if (pResourceManager)
        pResourceManager->applySoundVolumes();
    if (pSoundManager && pSoundManager->GetListener())
        pSoundManager->GetListener()->CommitDeferredSettings();
}

void enEngine::setGamma(float g)
{
    Params.Gamma = g;
    // Without a device the value just waits in Params; ApplySettings hands the gamma to the device
    // whenever there is one.
    if (pDevice && pDevice->GetDevice())
        pDevice->setGamma(g);
    saveSettings();
}

// Writes the whole set on each call, whichever value changed. The camera limits and the sound
// levels are left out because they are derived again, from FixedCamera and from the volumes.
void enEngine::saveSettings()
{
    const auto writeInt = [](const char* key, int v) {
        // A negative value goes through as its unsigned wrap, -1 as 4294967295.
        enVuzazuProfile::WriteInt(GRAPHIX, key, unsigned(v));
    };
    writeInt("FullScreen", Params.FullScreen);
    writeInt("Width", Params.Width);
    writeInt("Height", Params.Height);
    writeInt("ColorDepth", Params.ColorDepth);
    writeInt("RefreshRate", Params.RefreshRate);
    enVuzazuProfile::WriteFloat(GRAPHIX, "Gamma", Params.Gamma);
    writeInt("vSync", Params.vSync);
    writeInt("TexturesResolution", Params.TexturesResolution);
    // Stored as 32 whatever Params.TexturesColorDepth holds.
    writeInt("TexturesColorDepth", 32);
    writeInt("SoftwareCursor", Params.SoftwareCursor);
    writeInt("WaterShading", Params.WaterShading);
    writeInt("DrawShadows", Params.DrawShadows);
    writeInt("ShadowsLevel", Params.ShadowsLevel);
    writeInt("FixedCamera", Params.FixedCamera);
    writeInt("HitPointsByNumbers", Params.HitPointsByNumbers);
    writeInt("3DHitPoints", Params._3DHitPoints);
    enVuzazuProfile::WriteFloat(GRAPHIX, "PSCap", Params.PSCap);
    enVuzazuProfile::WriteFloat(GRAPHIX, "timeScale", Params.timeScale);
    enVuzazuProfile::WriteFloat(SOUND, "FXVolume", Params.FXVolume);
    enVuzazuProfile::WriteFloat(SOUND, "GUIVolume", Params.GUIVolume);
    enVuzazuProfile::WriteFloat(SOUND, "MusicVolume", Params.MusicVolume);
    enVuzazuProfile::WriteInt(SOUND, "UseHardware", unsigned(Params.UseHardware));
    enVuzazuProfile::WriteInt(SOUND, "Quality", unsigned(Params.Quality));
    enVuzazuProfile::WriteInt(SOUND, "Field", unsigned(Params.Field));
}

} // namespace Windows
