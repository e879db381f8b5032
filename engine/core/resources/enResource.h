#pragma once
// The resource protocol every cached engine resource follows: a copy, the
// four device-object operations and the parameter text. Each answers an
// HRESULT-style code, negative on failure.

#include "engine/core/resources/enUIDObject.h"

namespace Windows {

class enIniFileParser;

// Type codes stored in enUIDObject::nType by the resource cache.
enum EN_RESOURCETYPE : int {
    EN_RT_GENERIC = 0,   // meshes, skins, fonts, buffers, surfaces, shaders, file containers
    EN_RT_STRING = 9,
    EN_RT_TEXTURE = 10,
    EN_RT_SOUNDBUFFER = 16,
    EN_RT_INIFILE = 18,
    EN_RT_FRAMEANIMATEDTEXTURE = 20,
};

// The engine's result codes.
const int EN_S_OK = 0;
const int EN_E_FAIL = (int)0x80004005;
const int EN_E_INVALIDARG = (int)0x80070057;

class enResource : public enUIDObject {
public:
    enResource() = default;
    // Frees the name and the raw bytes.
    ~enResource() override;

    // A copy of the resource in *copy where the class makes one; otherwise
    // *copy is left untouched.
    virtual int CreateCopy(enResource** copy) = 0;
    virtual int grDestroyDeviceObjects(int) = 0;
    virtual int grCreateDeviceObjects(int) = 0;
    virtual int grReleaseDeviceObjects() = 0;
    virtual int grRestoreDeviceObjects() = 0;
    // Reads the resource's parameters; the text may be null.
    virtual int InitializeINIParams(enIniFileParser*) { return EN_S_OK; }

    // The lower-cased file name of a loaded resource; null for one made in memory.
    const char* GetName() const { return pName; }
    void SetName(const char* name);

protected:
    // Owned raw bytes, for classes that keep them.
    unsigned char* pData = nullptr;

private:
    char* pName = nullptr;
};

// A resource without device objects: every protocol operation does nothing.
class enPlainResource : public enResource {
public:
    int CreateCopy(enResource**) override { return EN_S_OK; }
    int grDestroyDeviceObjects(int) override { return EN_S_OK; }
    int grCreateDeviceObjects(int) override { return EN_S_OK; }
    int grReleaseDeviceObjects() override { return EN_S_OK; }
    int grRestoreDeviceObjects() override { return EN_S_OK; }
};

// The bytes of a file kept whole (".lua" blobs).
class enResourceFileContainer : public enPlainResource {
public:
    // Takes a copy of the size bytes at *cursor and moves the cursor past them.
    int CreateFromMemory(unsigned char** cursor, unsigned long size);

    const unsigned char* GetBytes() const { return pData; }
    unsigned long GetSize() const { return nSize; }

private:
    unsigned long nSize = 0;
};

} // namespace Windows
