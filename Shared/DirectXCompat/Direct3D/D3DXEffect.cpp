#include "Shared/DirectXCompat/Direct3D/D3DXEffect.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace Windows {

HRESULT D3DXCreateEffect(IDirect3DDevice8*, const void*, UINT, ID3DXEffect** effect,
                         ID3DXBuffer** errors)
{
    if (errors)
        *errors = nullptr;
    if (effect)
        *effect = new Quorvel::ID3DXEffectImp();
    return 0;
}

} // namespace Windows

namespace Quorvel {

// Blocks of kinds 1 and 2 came from the ordinary operator new.
ID3DXBufferImp::~ID3DXBufferImp()
{
    if (m_type == MALLOC_BLOCK)
        std::free(m_data);
    else if (m_type == NEW_BLOCK || m_type == NEW_ARRAY)
        ::operator delete(m_data);
}

void ID3DXBufferImp::SetContent(void* data, int32_t size, ContentType type)
{
    if (m_data && data != m_data)
        throw std::logic_error("Setting content to a buffer that is already filled");
    // Refused here rather than when the buffer is destroyed, where a throw
    // would end the program.
    if (type < EMPTY || type > MALLOC_BLOCK)
        throw std::logic_error("Unknown buffer type during delete");
    m_data = data;
    m_size = size;
    m_type = type;
}

} // namespace Quorvel
