/*
 * Wraps an SDL color cursor in an object that create returns complete or not at all, so set and
 * the destructor work on a cursor made from the caller's pixels.
 */
#include <SDL.h>

#include "Shared/Host/HostWindow.h"

namespace Quorvel::Host {

std::unique_ptr<HostCursor> HostCursor::create(const uint8_t* rgba, int width, int height,
                                               int hotX, int hotY)
{
    if (!rgba || width <= 0 || height <= 0 || width > 256 || height > 256)
        return nullptr;
    // The surface borrows the caller's pixels with a pitch of width * 4, so rows must be packed:
    // 128 bytes each at width 32.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    std::unique_ptr<HostCursor> c(new HostCursor());
    c->m_cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    // SDL has copied the pixels into the cursor by now, so the surface goes whether or not that
    // succeeded.
    SDL_FreeSurface(surface);
    if (!c->m_cursor)
        return nullptr;
    return c;
}

HostCursor::~HostCursor()
{
    if (SDL_GetCursor() == m_cursor)
        SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(m_cursor);
}

void HostCursor::set()
{
    SDL_SetCursor(m_cursor);
}

void HostCursor::setDefault()
{
    if (SDL_Cursor* arrow = SDL_GetDefaultCursor())
        SDL_SetCursor(arrow);
}

} // namespace Quorvel::Host
