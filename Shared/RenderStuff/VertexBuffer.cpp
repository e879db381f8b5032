/*
 * Keeps vertices in ordinary memory and copies them to a GL buffer object only when needed. Lock
 * marks the memory written, and the next RenderLock_Part2 or currentBufferObject uploads the whole
 * block and clears the mark. A draw runs RenderLock_Part1, sets the array pointers if that
 * answered true, then calls RenderLock_Part2, and RenderUnlock after drawing. Part1 has to come
 * first because uploadRecord does nothing until the buffer object exists.
 */
#include "Shared/RenderStuff/VertexBuffer.h"

#include <cstdlib>
#include <new>

#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Host;

VertexBuffer::~VertexBuffer()
{
    std::free(mRecord.data);
    mRecord.data = nullptr;
    deleteRecordObjects(mRecord);
}

void VertexBuffer::Init(unsigned length, unsigned vertexSize)
{
    mLength = length;
    mVertexSize = vertexSize;
    mVertexCount = vertexSize ? length / vertexSize : 0;
    // A zero length still asks for one byte, so a null result means that memory ran out.
    if (!mRecord.data)
        mRecord.data = static_cast<uint8_t*>(std::calloc(length ? length : 1, 1));
    if (!mRecord.data)
        throw std::bad_alloc();
}

void* VertexBuffer::Lock()
{
    // Writes through the returned pointer cannot be seen here, so every Lock counts as a write,
    // even one made only to read.
    mRecord.written = true;
    ++mLockCount;
    return mRecord.data;
}

bool VertexBuffer::RenderLock_Part1()
{
    bindRecord(mRecord);
    return !mRecord.prepared;
}

void VertexBuffer::RenderLock_Part2(bool prepared)
{
    // The second test covers a buffer that was never locked: its zeroed memory still has to reach
    // GL once.
    if (mRecord.written || !mRecord.uploaded)
        uploadRecord(mRecord, mRecord.data, mLength);
    // Passing false leaves an earlier mark in place; only deleteRecordObjects clears it.
    if (prepared)
        mRecord.prepared = true;
}

void VertexBuffer::RenderUnlock()
{
    if (HostGL::loadEntryPoints()) {
        gl::BindVertexArray(0);
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

unsigned VertexBuffer::currentBufferObject()
{
    if (!HostGL::loadEntryPoints())
        return 0;
    if (!mRecord.buffer)
        gl::GenBuffers(1, &mRecord.buffer);
    // The array buffer binding is not part of the vertex array object, so this upload leaves the
    // bound array object as it was.
    if (mRecord.written || !mRecord.uploaded)
        uploadRecord(mRecord, mRecord.data, mLength);
    return mRecord.buffer;
}

void VertexBuffer::bindRecord(Record& record)
{
    if (!HostGL::loadEntryPoints())
        return;
    if (!record.buffer)
        gl::GenBuffers(1, &record.buffer);
    if (!record.arrayObject)
        gl::GenVertexArrays(1, &record.arrayObject);
    gl::BindVertexArray(record.arrayObject);
    // Attribute pointers remember the buffer bound when they are set, so this binding must precede
    // the caller's pointer setup.
    gl::BindBuffer(GL_ARRAY_BUFFER, record.buffer);
}

void VertexBuffer::uploadRecord(Record& record, const void* data, size_t length)
{
    if (!HostGL::loadEntryPoints() || !record.buffer)
        return;
    gl::BindBuffer(GL_ARRAY_BUFFER, record.buffer);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), data, GL_DYNAMIC_DRAW);
    record.written = false;
    record.uploaded = true;
}

void VertexBuffer::deleteRecordObjects(Record& record)
{
    if ((record.buffer || record.arrayObject) && HostGL::loadEntryPoints() &&
        HostGL::currentContext().context) {
        if (record.arrayObject)
            gl::DeleteVertexArrays(1, &record.arrayObject);
        if (record.buffer)
            gl::DeleteBuffers(1, &record.buffer);
    }
    // The names are forgotten even when no context was current to delete them. Clearing both flags
    // makes a reused record set its pointers and upload again.
    record.arrayObject = 0;
    record.buffer = 0;
    record.prepared = false;
    record.uploaded = false;
}

} // namespace Quorvel
