// The device owner's state caches against a recording device: redundant
// changes are skipped and counted, a reset sends the cached state again, a
// render-target switch makes the next material send everything.

#include <gtest/gtest.h>

#include "engine/core/device/enDevice.h"
#include "tests/engine/core/device/RecordingDevice.h"

using namespace Windows;
using korvane_test::RecordingDevice;

namespace {

// Gives each test an owner whose caches hold the default state, with an empty call list and zeroed
// counters, so exact counts can be expected.
class DeviceCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.AttachDevice(&device, 800, 600);
        owner.SetEngineParams();
        owner.SetDeviceDefaultState();
        // Clearing has to follow SetDeviceDefaultState, which itself sends hundreds of constant
        // and transform calls.
        device.calls.clear();
        owner.ClearStats();
    }

    // Declared before owner and so destroyed after it; the pointer given to AttachDevice stays
    // valid for the owner's whole life.
    RecordingDevice device;
    enDevice owner;
};

TEST_F(DeviceCache, DefaultStateSendsConstantsTransformsAndViewportOnly)
{
    // A second pair is needed because SetUp has already emptied the fixture's record of these
    // calls.
    RecordingDevice fresh;
    enDevice other;
    other.AttachDevice(&fresh, 640, 480);
    other.SetDeviceDefaultState();
    // The defaults go into the cache without being sent: no SetRenderState arrives, yet
    // GetRenderState(D3DRS_ZFUNC) below answers 4. A later change is judged against these cached
    // values.
    EXPECT_EQ(fresh.count("SetRenderState"), 0u);
    EXPECT_EQ(fresh.count("SetTextureStageState"), 0u);
    EXPECT_EQ(fresh.count("SetVertexShaderConstant"), 96u);
    EXPECT_EQ(fresh.count("SetPixelShaderConstant"), 8u);
    // 265 in total, the number that restoring the device state is expected to send again.
    EXPECT_EQ(fresh.count("SetTransform"), 256u + 7u + 2u);
    EXPECT_EQ(fresh.of("SetViewport"), std::vector<std::string>{"SetViewport 640 480"});
    EXPECT_EQ(other.GetCurrentMaterial(), EN_MATERIAL_NONE);
    EXPECT_EQ(other.GetRenderState(D3DRS_ZFUNC), 4u);
    EXPECT_EQ(other.GetStageState(0, D3DTSS_COLOROP), uint32_t(D3DTOP_MODULATE));
    EXPECT_EQ(other.GetStageState(3, D3DTSS_COLOROP), uint32_t(D3DTOP_DISABLE));
}

TEST_F(DeviceCache, RedundantChangesAreSkippedAndCounted)
{
    // An invented address, usable as long as neither the owner nor the device follows it.
    auto* texture = reinterpret_cast<IDirect3DTexture8*>(0x1000);
    // The first pass changes four cached values and reaches the device; the second repeats them
    // and must stop at the cache.
    for (int i = 0; i < 2; ++i) {
        owner.apiSetRenderState(D3DRS_ZWRITEENABLE, 0);
        owner.apiSetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
        owner.apiSetTexture(2, texture);
        owner.apiSetVertexShaderLegacy(0x142);
    }
    // Four lines for eight calls. The names appear as their numbers: D3DRS_ZWRITEENABLE is 14,
    // D3DTSS_COLOROP is 1, D3DTOP_ADD is 7, and 0x142 prints as 322.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetRenderState 14 0", "SetTextureStageState 1 1 7",
                                                       "SetTexture 2 0x1000", "SetVertexShader 322"}));
    const struct {
        enDevice::Counter made, skipped;
    } pairs[] = {
        {enDevice::STAT_RENDER_STATES, enDevice::STAT_RENDER_STATES_SKIPPED},
        {enDevice::STAT_STAGE_STATES, enDevice::STAT_STAGE_STATES_SKIPPED},
        {enDevice::STAT_TEXTURE_SWITCHES, enDevice::STAT_TEXTURE_SKIPPED},
        {enDevice::STAT_SHADERS, enDevice::STAT_SHADERS_SKIPPED},
    };
    for (const auto& p : pairs) {
        // Exactly one made and one skipped per kind, which relies on ClearStats in SetUp.
        EXPECT_EQ(owner.Stats[p.made], 1u);
        EXPECT_EQ(owner.Stats[p.skipped], 1u);
    }
    // A value equal to the default is no change either.
    device.calls.clear();
    owner.apiSetRenderState(D3DRS_ZFUNC, 4);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(DeviceCache, MaterialSendsOnlyDifferencesAndNothingWhenCurrent)
{
    owner.apiApplyMaterial(1);
    size_t first = device.calls.size();
    const enMaterialRecord& m = owner.GetMaterial(1);
    for (uint32_t state : enRenderStateList)
        EXPECT_EQ(owner.GetRenderState(state), m.renderStates[state]) << state;
    // The stage just past the last one the material uses must be disabled, since Direct3D stops
    // blending at the first disabled stage. Otherwise stages left over from an earlier material
    // would still take part.
    EXPECT_EQ(owner.GetStageState(m.nStages, D3DTSS_COLOROP), uint32_t(D3DTOP_DISABLE));
    owner.apiApplyMaterial(1);
    EXPECT_EQ(device.calls.size(), first);
}

// Render states of a material that differ from the "unknown" mark.
size_t knownStates(const enDevice& owner, int material)
{
    size_t n = 0;
    // Each comparison adds 1 or 0. States marked INVALID_STATE are left out because a material has
    // no value to send for them, so the sum is what a full send should produce.
    for (uint32_t state : enRenderStateList)
        n += owner.GetMaterial(material).renderStates[state] != enDevice::INVALID_STATE;
    return n;
}

TEST_F(DeviceCache, RenderTargetSwitchMakesTheNextMaterialSendEverything)
{
    // Makes a material other than 1 current, so that the switch has to apply material 1 in
    // earnest.
    owner.apiApplyMaterial(2);
    device.calls.clear();
    owner.apiSetRenderTarget(nullptr, nullptr);
    // Material 1 is applied by the switch itself, over caches holding -1.
    EXPECT_EQ(device.count("SetRenderState"), knownStates(owner, 1));
    device.calls.clear();
    owner.apiSetRenderTarget(nullptr, nullptr);
    // The current material is still 1: nothing is sent, whatever the caches hold.
    EXPECT_EQ(device.count("SetRenderState"), 0u);
    // The second switch emptied the caches again, so material 3 sends its full set of known states
    // and not just its differences from material 1.
    owner.apiApplyMaterial(3);
    EXPECT_EQ(device.count("SetRenderState"), knownStates(owner, 3));
}

TEST_F(DeviceCache, RestoreSendsTheCachedStateAgain)
{
    // A value unlike the default, to tell apart a restore from the cache and a restore of the
    // defaults.
    owner.apiSetRenderState(D3DRS_ZWRITEENABLE, 0);
    owner.apiSetTexture(0, reinterpret_cast<IDirect3DTexture8*>(0x10));
    device.calls.clear();
    owner.grRestoreDeviceState();
    EXPECT_EQ(device.count("SetRenderState"), size_t(EN_RENDER_STATE_COUNT));
    EXPECT_EQ(device.count("SetTextureStageState"), size_t(8 * EN_STAGE_STATE_COUNT));
    // The fifth render state sent carries the changed 0. The index depends on the order in which
    // the owner sends its states, so reordering them moves this line.
    EXPECT_EQ(device.of("SetRenderState")[4], "SetRenderState 14 0");
    EXPECT_EQ(device.count("SetTransform"), 265u);
    // Textures are forgotten: the same texture is sent again.
    device.calls.clear();
    owner.apiSetTexture(0, reinterpret_cast<IDirect3DTexture8*>(0x10));
    EXPECT_EQ(device.count("SetTexture"), 1u);
    // So is the shader: shader 0 (a real program) is bound again, not taken
    // as already current.
    EXPECT_EQ(owner.GetCurrentVertexShader(), enDevice::INVALID_STATE);
    // Setting the defaults must not mark a shader as current. If it put 0 here, the request for
    // shader 0 below would be skipped and the device would be left without it.
    owner.SetDeviceDefaultState();
    EXPECT_EQ(owner.GetCurrentVertexShader(), enDevice::INVALID_STATE);
    device.calls.clear();
    owner.apiSetVertexShaderLegacy(0);
    EXPECT_EQ(device.count("SetVertexShader"), 1u);
}

TEST_F(DeviceCache, ClearForcesDepthWritesAndUsesTheClearColour)
{
    owner.apiSetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.calls.clear();
    owner.apiClear();
    // Depth writes were cached as off, so the clear turns them on first. The 3 is D3DCLEAR_TARGET
    // plus D3DCLEAR_ZBUFFER, and the colour is the one in force before any setClearColor.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetRenderState 14 1", "Clear 3 00253564"}));
    // Components go in as red, green, blue, alpha and come out packed with alpha on top. 0.5
    // becomes 127.5 and is cut to 7F.
    owner.setClearColor({1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(owner.GetClearColor(), 0xFFFF7F00u);
    // Out-of-range components are clamped before packing: 2.0 gives FF and -1.0 gives 00, so
    // neither spills into a neighbouring byte.
    owner.setClearColor({2.0f, -1.0f, 0.0f, 0.0f});
    EXPECT_EQ(owner.GetClearColor(), 0x00FF0000u);
}

TEST_F(DeviceCache, DrawsCountPrimitives)
{
    owner.apiDrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
    owner.apiDrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 3, nullptr, 16);
    // 2 from the indexed draw plus 3 from the UP draw. The counter of indexed draws below counts
    // calls, not primitives, and ignores the UP draw.
    EXPECT_EQ(owner.Stats[enDevice::STAT_PRIMITIVES], 5u);
    EXPECT_EQ(owner.Stats[enDevice::STAT_INDEXED_DRAWS], 1u);
    owner.ClearStats();
    EXPECT_EQ(owner.Stats[enDevice::STAT_PRIMITIVES], 0u);
}

TEST_F(DeviceCache, DeviceReadinessFollowsTheCooperativeLevel)
{
    enDevice none;
    // Without an attached device the answer is -1, with no call made.
    EXPECT_EQ(none.IsDeviceReady(), -1);
    EXPECT_EQ(owner.IsDeviceReady(), 0);
    device.nCooperative = D3DERR_DEVICELOST;
    EXPECT_EQ(owner.IsDeviceReady(), D3DERR_DEVICELOST);
    // A lost device can't be reset yet, so the code is passed back and no Reset is tried. Once the
    // level is D3DERR_DEVICENOTRESET the same query resets with the attached size and reports 0.
    EXPECT_EQ(device.count("Reset"), 0u);
    device.nCooperative = D3DERR_DEVICENOTRESET;
    EXPECT_EQ(owner.IsDeviceReady(), 0);
    EXPECT_EQ(device.of("Reset"), std::vector<std::string>{"Reset 800x600"});
}

TEST_F(DeviceCache, FailedResetKeepsTheStoredParameters)
{
    // A positional initializer: the third and fourth values are width and height, so adding a
    // field near the front would shift them.
    enDeviceParams wanted{0, 0, 1024, 768, 32, 32, 0, 32, 1, 0, 0};
    EXPECT_EQ(owner.Reset(&wanted), 0);
    EXPECT_EQ(owner.GetParams().Width, 1024u);
    device.nResetResult = -1;
    enDeviceParams other = wanted;
    other.Width = 640;
    // The owner reports E_FAIL, not the device's own -1. The width must remain 1024 so that a
    // later attempt starts from parameters that worked.
    EXPECT_EQ(owner.Reset(&other), static_cast<int>(0x80004005u));
    EXPECT_EQ(owner.GetParams().Width, 1024u);
}

TEST(DeviceTables, FormatSizesAndNames)
{
    enDevice owner;
    owner.SetEngineParams();
    const struct {
        uint32_t format;
        uint32_t size;
        const char* name;
    } cases[] = {
        {D3DFMT_R8G8B8, 3, "R8G8B8"},       {D3DFMT_A8R8G8B8, 4, "A8R8G8B8"},
        {D3DFMT_R5G6B5, 2, "R5G6B5"},       {D3DFMT_A8, 1, nullptr},
        {D3DFMT_A2B10G10R10, 0, "A2B10G10R10"}, {D3DFMT_VERTEXDATA, 0, nullptr},
        {D3DFMT_D24X8, 4, "D24X8"},         {D3DFMT_INDEX32, 4, nullptr},
        {D3DFMT_DXT1, 2, nullptr},          {D3DFMT_DXT5, 4, nullptr},
        {D3DFMT_YUY2, 1, nullptr},          {103, 0, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enDevice::GetFormatElementSize(c.format), c.size) << c.format;
        const char* name = enDevice::getFormatString(static_cast<D3DFORMAT>(c.format));
        if (c.name)
            EXPECT_STREQ(name, c.name);
        else
            EXPECT_EQ(name, nullptr) << c.format;
    }
}

TEST(DeviceTables, CursorFilesAndTheCurrentCursor)
{
    EXPECT_STREQ(enDevice::cursorFileName(0), "cursor_pointer.tga");
    EXPECT_STREQ(enDevice::cursorFileName(10), "cursor_move.tga");
    // Valid indices end at 10; above or below the range the pointer is used, so a bad index still
    // names a file.
    EXPECT_STREQ(enDevice::cursorFileName(11), "cursor_pointer.tga");
    EXPECT_STREQ(enDevice::cursorFileName(-3), "cursor_pointer.tga");
    RecordingDevice device;
    enDevice owner;
    owner.AttachDevice(&device, 800, 600);
    // The first call on a new owner gives back its own argument; the second gives back the cursor
    // it replaces.
    EXPECT_EQ(owner.apiSetCursor(STD_CURSOR_ATTACK_1), STD_CURSOR_ATTACK_1);
    EXPECT_EQ(owner.apiSetCursor(STD_CURSOR_MOVE), STD_CURSOR_ATTACK_1);
    EXPECT_EQ(owner.GetCursor(), STD_CURSOR_MOVE);
}

TEST(DeviceTables, GammaRampFollowsThePower)
{
    RecordingDevice device;
    enDevice owner;
    owner.AttachDevice(&device, 800, 600);
    owner.setGamma(1.0f);
    // With power 1 the last ramp entry is the full 16-bit value, and one call carries the whole
    // ramp.
    EXPECT_EQ(device.of("SetGammaRamp"), std::vector<std::string>{"SetGammaRamp 65535"});
}

} // namespace
