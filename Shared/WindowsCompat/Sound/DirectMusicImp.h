/*
 * Gives code written for DirectMusic interfaces to compile against and objects to call, without
 * any music behind them. Control enters through the loader: LoadObjectFromFile checks the
 * interface id and hands out a segment, on which the caller then works through
 * IDirectMusicSegment8. The objects hold no data members, so no call influences a later one and no
 * order of calls is needed. The segment handed out is one static object shared by all loads.
 */
#pragma once
// DirectMusic is declared for the engine but plays nothing here: the loader
// makes empty segments and every other method is inert (answers 0).

#include <cstdint>

#include "Shared/WindowsCompat/Sound/ComTypes.h"

namespace Windows {

// wchar_t is 32 bits wide on macOS and 16 on Windows, so strings of this type must not be treated
// as raw UTF-16 data.
typedef wchar_t WCHAR;
// Fixed at 64 bits, while MUSIC_TIME below follows long: 32 bits on Windows, 64 on 64-bit macOS.
// Variables passed by pointer must therefore be declared with these names, not with a guessed
// integer type.
typedef int64_t REFERENCE_TIME;
typedef long MUSIC_TIME;

// LoadObjectFromFile compares the requested id with this one by value, so a copy of the GUID
// matches as well as the constant itself.
extern const GUID IID_IDirectMusicSegment8;

// Pure virtual throughout, so a class that can be instantiated must override each method, those
// inherited from IUnknown included. A method added here also has to be added to
// IDirectMusicSegmentImp. Types the declarations do not need are passed as void pointers.
class IDirectMusicSegment8 : public IUnknown {
public:
    virtual HRESULT GetLength(MUSIC_TIME*) = 0;
    virtual HRESULT SetLength(MUSIC_TIME) = 0;
    virtual HRESULT GetRepeats(DWORD*) = 0;
    virtual HRESULT SetRepeats(DWORD) = 0;
    virtual HRESULT GetDefaultResolution(DWORD*) = 0;
    virtual HRESULT SetDefaultResolution(DWORD) = 0;
    virtual HRESULT GetTrack(REFGUID, DWORD, DWORD, void**) = 0;
    virtual HRESULT GetTrackGroup(void*, DWORD*) = 0;
    virtual HRESULT InsertTrack(void*, DWORD) = 0;
    virtual HRESULT RemoveTrack(void*) = 0;
    virtual HRESULT InitPlay(void**, void*, DWORD) = 0;
    virtual HRESULT GetGraph(void**) = 0;
    virtual HRESULT SetGraph(void*) = 0;
    virtual HRESULT AddNotificationType(REFGUID) = 0;
    virtual HRESULT RemoveNotificationType(REFGUID) = 0;
    virtual HRESULT GetParam(REFGUID, DWORD, DWORD, MUSIC_TIME, MUSIC_TIME*, void*) = 0;
    virtual HRESULT SetParam(REFGUID, DWORD, DWORD, MUSIC_TIME, void*) = 0;
    virtual HRESULT Clone(MUSIC_TIME, MUSIC_TIME, IDirectMusicSegment8**) = 0;
    virtual HRESULT SetStartPoint(MUSIC_TIME) = 0;
    virtual HRESULT GetStartPoint(MUSIC_TIME*) = 0;
    virtual HRESULT SetLoopPoints(MUSIC_TIME, MUSIC_TIME) = 0;
    virtual HRESULT GetLoopPoints(MUSIC_TIME*, MUSIC_TIME*) = 0;
    virtual HRESULT SetPChannelsUsed(DWORD, DWORD*) = 0;
    virtual HRESULT SetTrackConfig(REFGUID, DWORD, DWORD, DWORD, DWORD, DWORD) = 0;
    virtual HRESULT GetAudioPathConfig(IUnknown**) = 0;
    virtual HRESULT Compose(MUSIC_TIME, IDirectMusicSegment8*, IDirectMusicSegment8*,
                            IDirectMusicSegment8**) = 0;
    virtual HRESULT Download(IUnknown*) = 0;
    virtual HRESULT Unload(IUnknown*) = 0;

protected:
    // Protected, so a holder of the interface pointer cannot delete the segment. That matters
    // here, as the segment handed out has static storage and was never allocated with new.
    ~IDirectMusicSegment8() = default;
};

class IDirectMusicLoader8 : public IUnknown {
public:
    virtual HRESULT GetObject(void*, REFIID, void**) = 0;
    virtual HRESULT SetObject(void*) = 0;
    virtual HRESULT SetSearchDirectory(REFGUID, WCHAR*, BOOL) = 0;
    virtual HRESULT ScanDirectory(REFGUID, WCHAR*, WCHAR*) = 0;
    virtual HRESULT CacheObject(IUnknown*) = 0;
    virtual HRESULT ReleaseObject(IUnknown*) = 0;
    virtual HRESULT ClearCache(REFGUID) = 0;
    virtual HRESULT EnableCache(REFGUID, BOOL) = 0;
    virtual HRESULT EnumObject(REFGUID, DWORD, void*) = 0;
    virtual void CollectGarbage() = 0;
    virtual HRESULT ReleaseObjectByUnknown(IUnknown*) = 0;
    // The loader method with a real result. The implementation clears *out before it looks at iid,
    // so after a failure the caller finds null there and not an old pointer; a null out itself is
    // answered with -2020.
    virtual HRESULT LoadObjectFromFile(REFGUID classId, REFIID iid, WCHAR* file, void** out) = 0;

protected:
    ~IDirectMusicLoader8() = default;
};

} // namespace Windows

namespace Quorvel {

// Has no fields, so sharing one instance between all callers is harmless: nothing set through one
// pointer can show up through another. Giving a method real state here would end that, since the
// loader does not make a segment per file.
class IDirectMusicSegmentImp final : public Windows::IDirectMusicSegment8 {
public:
    Windows::HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    // No count is kept, so the 0 says nothing about how many holders there are.
    Windows::ULONG AddRef() override { return 0; }
    // Inert like the rest: the segment is never freed by a release.
    Windows::ULONG Release() override { return 0; }
    // The getters write nothing through their pointers: a variable holding 5 before the call still
    // holds 5 after it, although the answer is 0. Callers should set a value of their own first.
    Windows::HRESULT GetLength(Windows::MUSIC_TIME*) override { return 0; }
    Windows::HRESULT SetLength(Windows::MUSIC_TIME) override { return 0; }
    Windows::HRESULT GetRepeats(Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetRepeats(Windows::DWORD) override { return 0; }
    Windows::HRESULT GetDefaultResolution(Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetDefaultResolution(Windows::DWORD) override { return 0; }
    Windows::HRESULT GetTrack(Windows::REFGUID, Windows::DWORD, Windows::DWORD, void**) override
    {
        return 0;
    }
    Windows::HRESULT GetTrackGroup(void*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT InsertTrack(void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT RemoveTrack(void*) override { return 0; }
    Windows::HRESULT InitPlay(void**, void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetGraph(void**) override { return 0; }
    Windows::HRESULT SetGraph(void*) override { return 0; }
    Windows::HRESULT AddNotificationType(Windows::REFGUID) override { return 0; }
    Windows::HRESULT RemoveNotificationType(Windows::REFGUID) override { return 0; }
    Windows::HRESULT GetParam(Windows::REFGUID, Windows::DWORD, Windows::DWORD, Windows::MUSIC_TIME,
                              Windows::MUSIC_TIME*, void*) override
    {
        return 0;
    }
    Windows::HRESULT SetParam(Windows::REFGUID, Windows::DWORD, Windows::DWORD, Windows::MUSIC_TIME,
                              void*) override
    {
        return 0;
    }
    // Makes no second segment; the caller's pointer stays as it was.
    Windows::HRESULT Clone(Windows::MUSIC_TIME, Windows::MUSIC_TIME,
                           Windows::IDirectMusicSegment8**) override
    {
        return 0;
    }
    Windows::HRESULT SetStartPoint(Windows::MUSIC_TIME) override { return 0; }
    Windows::HRESULT GetStartPoint(Windows::MUSIC_TIME*) override { return 0; }
    Windows::HRESULT SetLoopPoints(Windows::MUSIC_TIME, Windows::MUSIC_TIME) override { return 0; }
    Windows::HRESULT GetLoopPoints(Windows::MUSIC_TIME*, Windows::MUSIC_TIME*) override { return 0; }
    Windows::HRESULT SetPChannelsUsed(Windows::DWORD, Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetTrackConfig(Windows::REFGUID, Windows::DWORD, Windows::DWORD, Windows::DWORD,
                                    Windows::DWORD, Windows::DWORD) override
    {
        return 0;
    }
    Windows::HRESULT GetAudioPathConfig(Windows::IUnknown**) override { return 0; }
    Windows::HRESULT Compose(Windows::MUSIC_TIME, Windows::IDirectMusicSegment8*,
                             Windows::IDirectMusicSegment8*, Windows::IDirectMusicSegment8**) override
    {
        return 0;
    }
    Windows::HRESULT Download(Windows::IUnknown*) override { return 0; }
    Windows::HRESULT Unload(Windows::IUnknown*) override { return 0; }
};

// Like the segment it has no fields: caching, search directories and registered objects leave no
// trace, and LoadObjectFromFile gives the same result whatever was called before.
class IDirectMusicLoaderImp final : public Windows::IDirectMusicLoader8 {
public:
    Windows::HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    Windows::ULONG AddRef() override { return 0; }
    Windows::ULONG Release() override { return 0; }
    Windows::HRESULT GetObject(void*, Windows::REFIID, void**) override { return 0; }
    Windows::HRESULT SetObject(void*) override { return 0; }
    Windows::HRESULT SetSearchDirectory(Windows::REFGUID, Windows::WCHAR*, Windows::BOOL) override
    {
        return 0;
    }
    Windows::HRESULT ScanDirectory(Windows::REFGUID, Windows::WCHAR*, Windows::WCHAR*) override
    {
        return 0;
    }
    Windows::HRESULT CacheObject(Windows::IUnknown*) override { return 0; }
    // Drops nothing, so a segment pointer obtained earlier stays usable after this call, as it
    // does after ClearCache and CollectGarbage.
    Windows::HRESULT ReleaseObject(Windows::IUnknown*) override { return 0; }
    Windows::HRESULT ClearCache(Windows::REFGUID) override { return 0; }
    Windows::HRESULT EnableCache(Windows::REFGUID, Windows::BOOL) override { return 0; }
    Windows::HRESULT EnumObject(Windows::REFGUID, Windows::DWORD, void*) override { return 0; }
    void CollectGarbage() override {}
    Windows::HRESULT ReleaseObjectByUnknown(Windows::IUnknown*) override { return 0; }
    // A new empty segment in *out for IID_IDirectMusicSegment8 (the file is
    // not read); -2020 with *out null for any other interface.
    Windows::HRESULT LoadObjectFromFile(Windows::REFGUID classId, Windows::REFIID iid,
                                        Windows::WCHAR* file, void** out) override;
};

} // namespace Quorvel
