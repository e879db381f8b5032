/*
 * Lets code that talks to D3DX effects and buffers compile and run with no effect system behind
 * it. ID3DXEffect and ID3DXBuffer are abstract interfaces; D3DXCreateEffect hands out an effect
 * whose methods are all stubs, while ID3DXBufferImp really holds a block of memory. SetContent
 * puts the block in, the accessors read it and the destructor frees it by the recorded kind.
 * Neither implementation counts references, so lifetime is ended by delete through the virtual
 * destructors, never by Release.
 */
#pragma once
// The D3DX effect and buffer objects. Nothing in the game uses effects: the
// effect is inert, every method answers 0 and writes nothing.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

struct IDirect3DDevice8;
struct IDirect3DBaseTexture8;
struct GUID;
struct D3DXEFFECT_DESC;
struct D3DXPARAMETER_DESC;
struct D3DXTECHNIQUE_DESC;
struct D3DXPASS_DESC;
using D3DXHANDLE = const char*;

// The virtual destructor stands ahead of the COM methods in the table of virtual functions, so the
// layout differs from the published binary interface: callers must be compiled against this class.
class ID3DXBuffer {
public:
    virtual ~ID3DXBuffer() = default;
    virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
    virtual UINT AddRef() = 0;
    virtual UINT Release() = 0;
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// Setters and getters address a parameter by name. Adding a method here means adding a stub to
// ID3DXEffectImp too, or that class becomes abstract and D3DXCreateEffect no longer compiles.
class ID3DXEffect {
public:
    // Lets an effect be deleted through this interface pointer, which is all that D3DXCreateEffect
    // returns.
    virtual ~ID3DXEffect() = default;
    virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
    virtual UINT AddRef() = 0;
    virtual UINT Release() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
    virtual HRESULT GetParameterDesc(LPCSTR name, D3DXPARAMETER_DESC* desc) = 0;
    virtual HRESULT GetTechniqueDesc(LPCSTR name, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual HRESULT GetPassDesc(LPCSTR technique, LPCSTR pass, D3DXPASS_DESC* desc) = 0;
    virtual HRESULT FindNextValidTechnique(LPCSTR after, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual HRESULT CloneEffect(IDirect3DDevice8* device, ID3DXEffect** out) = 0;
    virtual HRESULT GetCompiledEffect(ID3DXBuffer** out) = 0;
    virtual HRESULT SetTechnique(LPCSTR name) = 0;
    virtual HRESULT GetTechnique(LPCSTR* name) = 0;
    virtual HRESULT SetDword(LPCSTR name, DWORD value) = 0;
    virtual HRESULT GetDword(LPCSTR name, DWORD* value) = 0;
    virtual HRESULT SetFloat(LPCSTR name, float value) = 0;
    virtual HRESULT GetFloat(LPCSTR name, float* value) = 0;
    virtual HRESULT SetVector(LPCSTR name, const D3DXVECTOR4* value) = 0;
    virtual HRESULT GetVector(LPCSTR name, D3DXVECTOR4* value) = 0;
    virtual HRESULT SetMatrix(LPCSTR name, const D3DXMATRIX* value) = 0;
    virtual HRESULT GetMatrix(LPCSTR name, D3DXMATRIX* value) = 0;
    virtual HRESULT SetTexture(LPCSTR name, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT GetTexture(LPCSTR name, IDirect3DBaseTexture8** texture) = 0;
    virtual HRESULT SetVertexShader(LPCSTR name, DWORD handle) = 0;
    virtual HRESULT GetVertexShader(LPCSTR name, DWORD* handle) = 0;
    virtual HRESULT SetPixelShader(LPCSTR name, DWORD handle) = 0;
    virtual HRESULT GetPixelShader(LPCSTR name, DWORD* handle) = 0;
    virtual HRESULT SetString(LPCSTR name, LPCSTR value) = 0;
    virtual HRESULT GetString(LPCSTR name, LPCSTR* value) = 0;
    virtual BOOL IsParameterUsed(LPCSTR name) = 0;
    virtual HRESULT Validate() = 0;
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT Pass(UINT pass) = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// Makes an inert effect in *effect and clears *errors when given; reads
// neither the device nor the data. Always 0.
HRESULT D3DXCreateEffect(IDirect3DDevice8* device, const void* data, UINT length,
                         ID3DXEffect** effect, ID3DXBuffer** errors);

} // namespace Windows

namespace Quorvel {

// Every method answers 0 and does nothing; there is no reference count and
// Release never frees the object.
class ID3DXEffectImp : public Windows::ID3DXEffect {
public:
    // The 0 reads as success, yet the output pointer keeps its old value; a caller has to set it
    // to null beforehand to tell.
    Windows::HRESULT QueryInterface(const Windows::GUID&, void**) override { return 0; }
    Windows::UINT AddRef() override { return 0; }
    // The usual COM loop of releasing until 0 ends at once here.
    Windows::UINT Release() override { return 0; }
    Windows::HRESULT GetDevice(Windows::IDirect3DDevice8**) override { return 0; }
    Windows::HRESULT GetDesc(Windows::D3DXEFFECT_DESC*) override { return 0; }
    Windows::HRESULT GetParameterDesc(Windows::LPCSTR, Windows::D3DXPARAMETER_DESC*) override
    {
        return 0;
    }
    Windows::HRESULT GetTechniqueDesc(Windows::LPCSTR, Windows::D3DXTECHNIQUE_DESC*) override
    {
        return 0;
    }
    Windows::HRESULT GetPassDesc(Windows::LPCSTR, Windows::LPCSTR,
                                 Windows::D3DXPASS_DESC*) override
    {
        return 0;
    }
    Windows::HRESULT FindNextValidTechnique(Windows::LPCSTR, Windows::D3DXTECHNIQUE_DESC*) override
    {
        return 0;
    }
    // Makes no clone: the output pointer stays as the caller left it.
    Windows::HRESULT CloneEffect(Windows::IDirect3DDevice8*, Windows::ID3DXEffect**) override
    {
        return 0;
    }
    Windows::HRESULT GetCompiledEffect(Windows::ID3DXBuffer**) override { return 0; }
    Windows::HRESULT SetTechnique(Windows::LPCSTR) override { return 0; }
    // Getters leave their outputs untouched, so a caller sees whatever value it put there before
    // the call.
    Windows::HRESULT GetTechnique(Windows::LPCSTR*) override { return 0; }
    Windows::HRESULT SetDword(Windows::LPCSTR, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetDword(Windows::LPCSTR, Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetFloat(Windows::LPCSTR, float) override { return 0; }
    Windows::HRESULT GetFloat(Windows::LPCSTR, float*) override { return 0; }
    Windows::HRESULT SetVector(Windows::LPCSTR, const Windows::D3DXVECTOR4*) override { return 0; }
    Windows::HRESULT GetVector(Windows::LPCSTR, Windows::D3DXVECTOR4*) override { return 0; }
    Windows::HRESULT SetMatrix(Windows::LPCSTR, const Windows::D3DXMATRIX*) override { return 0; }
    Windows::HRESULT GetMatrix(Windows::LPCSTR, Windows::D3DXMATRIX*) override { return 0; }
    Windows::HRESULT SetTexture(Windows::LPCSTR, Windows::IDirect3DBaseTexture8*) override
    {
        return 0;
    }
    Windows::HRESULT GetTexture(Windows::LPCSTR, Windows::IDirect3DBaseTexture8**) override
    {
        return 0;
    }
    Windows::HRESULT SetVertexShader(Windows::LPCSTR, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetVertexShader(Windows::LPCSTR, Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetPixelShader(Windows::LPCSTR, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetPixelShader(Windows::LPCSTR, Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetString(Windows::LPCSTR, Windows::LPCSTR) override { return 0; }
    Windows::HRESULT GetString(Windows::LPCSTR, Windows::LPCSTR*) override { return 0; }
    Windows::BOOL IsParameterUsed(Windows::LPCSTR) override { return 0; }
    Windows::HRESULT Validate() override { return 0; }
    // The pass count is not written, so a caller that loops over passes must start it at 0 to skip
    // the loop.
    Windows::HRESULT Begin(Windows::UINT*, Windows::DWORD) override { return 0; }
    Windows::HRESULT Pass(Windows::UINT) override { return 0; }
    Windows::HRESULT End() override { return 0; }
    Windows::HRESULT OnLostDevice() override { return 0; }
    Windows::HRESULT OnResetDevice() override { return 0; }
};

// A buffer over a block it may own, freed by the block's kind.
class ID3DXBufferImp : public Windows::ID3DXBuffer {
public:
    // The kind picks the release: NEW_BLOCK and NEW_ARRAY go to ::operator delete, MALLOC_BLOCK to
    // std::free, EMPTY to nothing. No element destructors run, so a block must hold raw bytes.
    // SetContent accepts the range EMPTY to MALLOC_BLOCK, so a new kind needs that check and the
    // destructor changed together.
    enum ContentType : int32_t { EMPTY = 0, NEW_BLOCK = 1, NEW_ARRAY = 2, MALLOC_BLOCK = 3 };

    ID3DXBufferImp() = default;
    // A copy would hold the same pointer and the block would be freed twice.
    ID3DXBufferImp(const ID3DXBufferImp&) = delete;
    ID3DXBufferImp& operator=(const ID3DXBufferImp&) = delete;
    ~ID3DXBufferImp() override;

    // Takes the block. std::logic_error when another block is held already,
    // or for a kind of block the buffer cannot free.
    void SetContent(void* data, int32_t size, ContentType type);

    Windows::HRESULT QueryInterface(const Windows::GUID&, void**) override { return 0; }
    Windows::UINT AddRef() override { return 0; }
    Windows::UINT Release() override { return 0; }
    // The buffer's own block, not a copy: null before SetContent, and dangling once the buffer is
    // destroyed if it owned the block.
    void* GetBufferPointer() override { return m_data; }
    Windows::DWORD GetBufferSize() override { return (Windows::DWORD)m_size; }

private:
    // Once set, it cannot be exchanged or cleared: SetContent throws for another pointer, null
    // included. The same pointer is accepted again and then only size and kind change.
    void* m_data = nullptr;
    int32_t m_size = 0;
    // EMPTY also suits a block owned elsewhere: it is readable here but left alone by the
    // destructor.
    ContentType m_type = EMPTY;
};

} // namespace Quorvel
