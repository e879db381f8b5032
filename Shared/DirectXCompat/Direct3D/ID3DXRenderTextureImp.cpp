/*
 * Draws Direct3D render textures through GL framebuffers, with each texture's colour in a
 * rectangle texture and its depth in a renderbuffer. PrepareForRenderTo marks a texture as drawn
 * and its copy as stale; PrepareForBind refreshes the copy and picks the name to sample from, so
 * that reading is kept apart from drawing. An ID3DXRenderTextureSet stands for several such
 * textures, its actors, and moves to another when the current one has been bound since it was
 * drawn. CreateRenderTexture must succeed before a set can do either.
 */
#include "Shared/DirectXCompat/Direct3D/ID3DXRenderTextureImp.h"

#include <algorithm>
#include <chrono>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;
using namespace Host;

bool ID3DXRenderTextureImp::gReadCopies = true;
bool ID3DXRenderTextureSet::gUseSets = true;
std::deque<ID3DXRenderTextureSet*> ID3DXRenderTextureSet::gAllSets;

namespace {

// Every render texture, kept past the statics' destruction for the
// textures released after it.
std::vector<ID3DXRenderTextureImp*>& allRenderTextures()
{
    static auto* all = new std::vector<ID3DXRenderTextureImp*>;
    return *all;
}

unsigned milliseconds()
{
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The test image: a green cross on magenta, depth cleared to 0.
void drawTestImage(int width, int height)
{
    // Saves the enables, viewport, colour and clear values; the matrices are not among them and
    // get their own push and pop below.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT);
    for (GLenum cap : {GL_VERTEX_PROGRAM_ARB, GL_FRAGMENT_PROGRAM_ARB, GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE,
                       GL_DEPTH_TEST, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE, GL_LIGHTING})
        glDisable(cap);
    glViewport(0, 0, width, height);
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glPushMatrix();
        glLoadIdentity();
    }
    glClearColor(1, 0, 1, 1);
    glClearDepth(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.2f, 1, 0.2f);
    glBegin(GL_LINES);
    glVertex3f(-1, -1, 0.5f);
    glVertex3f(1, 1, 0.5f);
    glVertex3f(-1, 1, 0.5f);
    glVertex3f(1, -1, 0.5f);
    glEnd();
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glPopMatrix();
    }
    glPopAttrib();
}

} // namespace

ID3DXRenderTextureImp::ID3DXRenderTextureImp(IDirect3DDevice8* device) : ID3DXTextureImp(device)
{
    allRenderTextures().push_back(this);
}

ID3DXRenderTextureImp::~ID3DXRenderTextureImp()
{
    std::vector<ID3DXRenderTextureImp*>& all = allRenderTextures();
    // Must leave the list before destruction goes on, as CopyDrawn walks it and uses each entry.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    CleanupRenderTexture();
}

void ID3DXRenderTextureImp::CleanupRenderTexture()
{
    if ((mFramebuffer || mDepthBuffer || mCopy) && HostGL::currentContext().context && HostGL::loadEntryPoints()) {
        if (mFramebuffer)
            gl::DeleteFramebuffers(1, &mFramebuffer);
        if (mDepthBuffer)
            gl::DeleteRenderbuffers(1, &mDepthBuffer);
        if (mCopy)
            glDeleteTextures(1, &mCopy);
    }
    // Zeroed even when there is no context to delete in, so a second call finds nothing and
    // CreateRenderTexture generates a fresh copy name.
    mFramebuffer = mDepthBuffer = mCopy = mReadName = 0;
    mCopyStale = true;
}

// Refreshes every stale copy in one go, not just one texture's. A texture that is the current draw
// target is passed over and stays stale, to be copied by a later call.
void ID3DXRenderTextureImp::CopyDrawn()
{
    // -1 stands for not asked yet: GL is queried at most once, and only if a stale copy exists.
    GLint drawing = -1;
    for (ID3DXRenderTextureImp* t : allRenderTextures()) {
        if (!t->mCopyStale || !t->mCopy)
            continue;
        if (drawing < 0)
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
        if (t->mFramebuffer == static_cast<GLuint>(drawing))
            continue;
        gl::CopyImageSubData(t->mName, GL_TEXTURE_RECTANGLE, 0, 0, 0, 0, t->mCopy, GL_TEXTURE_RECTANGLE, 0, 0, 0, 0,
                             t->mDrawWidth, t->mDrawHeight, 1);
        t->mCopyStale = false;
    }
}

void ID3DXRenderTextureImp::CreateRenderTexture()
{
    if (!HostGL::loadEntryPoints() || mName == 0)
        throw osExcept("Cannot create render texture without a context!", 0, __FILE__, __LINE__);
    QV_GL_ERRORS("pre-CreateRenderTexture");
    int reportedW = CalcPowerTwoSize(mRequestedWidth), reportedH = CalcPowerTwoSize(mRequestedHeight);
    if (reportedW < 1 || reportedH < 1 || reportedW > MAX_SIDE || reportedH > MAX_SIDE)
        throw osExcept("Render texture size out of range!", reportedW < 1 ? reportedW : reportedH, __FILE__,
                       __LINE__);
    // Two sizes are kept: the description reports the computed size, while the storage is at least
    // 64 a side. A reported 32 by 128 is drawn as 64 by 128.
    mDesc.Width = static_cast<UINT>(reportedW);
    mDesc.Height = static_cast<UINT>(reportedH);
    mDrawWidth = mWidth = std::max(reportedW, 64);
    mDrawHeight = mHeight = std::max(reportedH, 64);
    mTarget = GL_TEXTURE_RECTANGLE;
    // Rectangle textures are addressed in texels, not 0 to 1: in a width of 256, u = 0.5 has to
    // become 128.
    mSScale = static_cast<float>(mDrawWidth);
    mTScale = static_cast<float>(mDrawHeight);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindTexture(GL_TEXTURE_RECTANGLE, mName);
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, mDrawWidth, mDrawHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAX_LEVEL, 0);
    // glGetProcAddress answers for any name: the copy needs the extension.
    const bool canCopy = gl::CopyImageSubData && (openGLVersion >= 4.3f || glHasExtension("GL_ARB_copy_image"));
    if (gReadCopies && canCopy) {
        if (!mCopy)
            glGenTextures(1, &mCopy);
        glBindTexture(GL_TEXTURE_RECTANGLE, mCopy);
        glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, mDrawWidth, mDrawHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAX_LEVEL, 0);
        mCopyStale = true;
        mReadName = 0;
    }
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    gl::GenRenderbuffers(1, &mDepthBuffer);
    gl::BindRenderbuffer(GL_RENDERBUFFER, mDepthBuffer);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, mDrawWidth, mDrawHeight);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::GenFramebuffers(1, &mFramebuffer);
    gl::BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, mName, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthBuffer);
    GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        drawTestImage(mDrawWidth, mDrawHeight);
    // The caller's framebuffer is bound again before the check throws, so a failure does not leave
    // drawing aimed here.
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw osExcept("Cannot create framebuffer!", static_cast<int>(status), __FILE__, __LINE__);
    QV_GL_ERRORS("CreateRenderTexture");
}

HRESULT ID3DXRenderTextureImp::GetSurfaceLevel(UINT level, IDirect3DSurface8** out)
{
    HRESULT result = ID3DXTextureImp::GetSurfaceLevel(level, out);
    if (result == 0) {
        mSurface->mIsTarget = true;
        mSurface->mFramebuffer = mFramebuffer;
    }
    return result;
}

void ID3DXRenderTextureImp::PrepareForRenderTo()
{
    // One context draws everything, so GL keeps the order of a bind and a
    // later render by itself.
    mBound = false;
    // Rendered and bound exclude each other here: drawing sets the first and clears the second,
    // PrepareForBind does the reverse. A set reads both to choose an actor.
    mRendered = true;
    mLastRenderTime = milliseconds();
    mCopyStale = true;
    mReadName = 0;
    ReadItselfWhereCopyBound();
}

// A unit that still has the copy bound would go on sampling the image from before this render, so
// it is switched to the texture. Needs the device for its number of units and puts the active unit
// back.
void ID3DXRenderTextureImp::ReadItselfWhereCopyBound()
{
    auto* device = static_cast<IDirect3DDeviceImp*>(mDevice);
    if (!mCopy || !device)
        return;
    GLint active = GL_TEXTURE0_ARB;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    for (unsigned i = 0; i < device->unitCount(); ++i) {
        gl::ActiveTextureARB(GL_TEXTURE0_ARB + i);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &bound);
        if (static_cast<GLuint>(bound) == mCopy)
            glBindTexture(GL_TEXTURE_RECTANGLE, mName);
    }
    gl::ActiveTextureARB(static_cast<GLenum>(active));
}

void ID3DXRenderTextureImp::PrepareForBind()
{
    mRendered = false;
    mBound = true;
    // The refresh comes first because the choice below depends on mCopyStale, which CopyDrawn
    // leaves set for a texture being drawn into.
    if (mCopy && mCopyStale && gReadCopies)
        CopyDrawn();
    // Bound while drawn into: the texture itself.
    mReadName = mCopy && !mCopyStale ? mCopy : 0;
}

ID3DXRenderTextureSet::ID3DXRenderTextureSet(IDirect3DDevice8* device) : ID3DXRenderTextureImp(device)
{
    // A set has no storage of its own: the name made by the base class is deleted and mName later
    // borrows an actor's.
    if (mName && HostGL::currentContext().context)
        glDeleteTextures(1, &mName);
    mName = 0;
    if (std::find(gAllSets.begin(), gAllSets.end(), this) == gAllSets.end())
        gAllSets.push_back(this);
}

ID3DXRenderTextureSet::~ID3DXRenderTextureSet()
{
    gAllSets.erase(std::remove(gAllSets.begin(), gAllSets.end(), this), gAllSets.end());
    for (ID3DXRenderTextureImp* actor : mActors)
        actor->Release();
    mActors.clear();
    if (mSetSurface) {
        // Cleared first, as callers may still hold the surface after the set is gone.
        mSetSurface->mOwner = nullptr;
        mSetSurface->Release();
        mSetSurface = nullptr;
    }
    // The name belongs to the render texture in use.
    mName = 0;
}

// Frees bound actors for reuse and starts each set over at its first actor; mRendered and the
// images stay.
void ID3DXRenderTextureSet::DoneWithContext()
{
    for (ID3DXRenderTextureSet* set : gAllSets) {
        for (ID3DXRenderTextureImp* actor : set->mActors)
            actor->mBound = false;
        set->mInUse = 0;
    }
}

ID3DXRenderTextureImp* ID3DXRenderTextureSet::inUse() const
{
    QV_ASSERT(mInUse < mActors.size());
    if (mInUse >= mActors.size())
        return nullptr;
    ID3DXRenderTextureImp* imp = mActors[mInUse];
    QV_ASSERT(imp != NULL);
    return imp;
}

// Adds one actor; on failure the actor is released and the set stays as it was. The set describes
// itself by the storage size, so a side an actor reports as 32 is 64 here.
void ID3DXRenderTextureSet::CreateRenderTexture()
{
    auto* actor = new ID3DXRenderTextureImp(mDevice);
    actor->SetupThisObject(mDevice, mRequestedWidth, mRequestedHeight, 1, mDesc.Usage, D3DFMT_UNKNOWN, mDesc.Pool);
    try {
        actor->CreateRenderTexture();
    } catch (...) {
        actor->Release();
        throw;
    }
    mDesc.Width = static_cast<UINT>(actor->mDrawWidth);
    mDesc.Height = static_cast<UINT>(actor->mDrawHeight);
    mWidth = mDrawWidth = actor->mDrawWidth;
    mHeight = mDrawHeight = actor->mDrawHeight;
    mTarget = actor->mTarget;
    mSScale = actor->mSScale;
    mTScale = actor->mTScale;
    if (mActors.empty())
        mName = actor->mName;
    mActors.push_back(actor);
}

HRESULT ID3DXRenderTextureSet::GetSurfaceLevel(UINT level, IDirect3DSurface8** out)
{
    if (level != 0 || !out)
        return QV_D3D_FAIL;
    if (!mSetSurface) {
        ID3DXRenderTextureImp* actor = inUse();
        if (!actor)
            return QV_D3D_FAIL;
        // One surface serves the whole set, and PrepareForRenderTo redirects its framebuffer when
        // the actor changes. The set keeps a reference of its own until it is destroyed, apart
        // from the one added for each caller.
        mSetSurface = new IDirect3DSurfaceImp();
        mSetSurface->mDesc.Width = static_cast<UINT>(actor->mDrawWidth);
        mSetSurface->mDesc.Height = static_cast<UINT>(actor->mDrawHeight);
        mSetSurface->mIsTarget = true;
        mSetSurface->mFramebuffer = actor->mFramebuffer;
        mSetSurface->mOwner = this;
    }
    mSetSurface->AddRef();
    *out = mSetSurface;
    return 0;
}

// An actor rendered but not bound since is simply drawn further. With one actor drawn and then
// bound, the next render finds it not free, so a second is created and mInUse becomes 1; the first
// image stays readable.
void ID3DXRenderTextureSet::PrepareForRenderTo()
{
    ID3DXRenderTextureImp* current = inUse();
    if (!current)
        return;
    if (current->mRendered && !current->mBound) {
        // Drawn again: its copy is out of date.
        current->mCopyStale = true;
        current->mReadName = 0;
        current->ReadItselfWhereCopyBound();
        if (current->mName == mName)
            mReadName = 0;
        return;
    }
    bool found = false;
    size_t oldest = mActors.size();
    // Looks from the actor in use to the end for one neither drawn nor bound, noting the least
    // recently drawn on the way; the list size stands for none noted yet.
    for (; mInUse < mActors.size(); ++mInUse) {
        ID3DXRenderTextureImp* a = mActors[mInUse];
        if (!a->mRendered && !a->mBound) {
            found = true;
            break;
        }
        if (oldest == mActors.size() || a->mLastRenderTime < mActors[oldest]->mLastRenderTime)
            oldest = mInUse;
    }
    if (!found) {
        // Only a full set gives up an image: the noted actor is drawn over. Otherwise the set
        // grows by one.
        if (mActors.size() >= MAX_ACTORS && oldest < mActors.size()) {
            mInUse = static_cast<unsigned>(oldest);
        } else {
            CreateRenderTexture();
            mInUse = static_cast<unsigned>(mActors.size() - 1);
        }
    }
    ID3DXRenderTextureImp* chosen = mActors[mInUse];
    chosen->PrepareForRenderTo();
    // The set's read name would otherwise still point at the copy that has just gone stale.
    if (chosen->mName == mName)
        mReadName = 0;
    if (mSetSurface)
        mSetSurface->mFramebuffer = chosen->mFramebuffer;
}

void ID3DXRenderTextureSet::PrepareForBind()
{
    ID3DXRenderTextureImp* actor = inUse();
    if (!actor)
        return;
    actor->PrepareForBind();
    // The set mirrors the actor's names, which may differ from the last bind when a render moved
    // mInUse.
    mName = actor->mName;
    mReadName = actor->mReadName;
    mTarget = actor->mTarget;
}

// Passed on to the actor in use; with no actor the call has no effect.
void ID3DXRenderTextureSet::UpdateVertexRegisterAddress(DWORD reg)
{
    if (ID3DXRenderTextureImp* actor = inUse())
        actor->UpdateVertexRegisterAddress(reg);
}

void ID3DXRenderTextureSet::UpdateMatrixAddress()
{
    if (ID3DXRenderTextureImp* actor = inUse())
        actor->UpdateMatrixAddress();
}

} // namespace Quorvel
