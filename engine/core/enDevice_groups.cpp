// The device owner's side of the shader programs, the textures and the
// shading groups. Until those classes exist the shader table stays empty,
// the texture options keep their defaults and the device cursor is not
// set (the software cursor sprite still follows apiSetCursor).

#include "engine/core/enDevice.h"

namespace Windows {

void enDevice::releaseShaders() {}

void enDevice::setTextureDefaults() {}

void enDevice::initializeUsageSpecifiers() {}

void enDevice::applyTextureOptions(uint32_t, uint32_t) {}

int enDevice::InitializeVertexShaders()
{
    return 0;
}

int enDevice::apiBeginScene()
{
    return m_pd3dDevice->BeginScene();
}

int enDeviceUtil_SetDeviceCursor(IDirect3DDevice8*, const char*)
{
    return 0;
}

} // namespace Windows
