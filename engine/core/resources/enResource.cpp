/*
 * Manages the two heap arrays a resource owns, its name and its raw bytes: each is freed before a
 * new copy replaces it, and the destructor frees what is left.
 */
#include "engine/core/resources/enResource.h"

#include <cstring>

#include "include/helpers.h"

namespace Windows {

enResource::~enResource()
{
    SAFE_DELETE_ARRAY(pData);
    SAFE_DELETE_ARRAY(pName);
}

void enResource::SetName(const char* name)
{
    SAFE_DELETE_ARRAY(pName);
    if (!name)
        return;
    const size_t n = std::strlen(name);
    pName = new char[n + 1];
    std::memcpy(pName, name, n + 1);
}

int enResourceFileContainer::CreateFromMemory(unsigned char** cursor, unsigned long size)
{
    if (!cursor || (!*cursor && size))
        return EN_E_INVALIDARG;
    SAFE_DELETE_ARRAY(pData);
    // At least one byte, so an empty file still has a non-null array.
    pData = new unsigned char[size ? size : 1];
    if (size)
        std::memcpy(pData, *cursor, size);
    nSize = size;
    *cursor += size;
    return EN_S_OK;
}

} // namespace Windows
