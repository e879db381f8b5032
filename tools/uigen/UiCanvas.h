#pragma once
// A 32-bit picture to draw the toolkit's pictures on: filled and bevelled
// panels, gradients, soft discs and lines, and text in the system fonts.
// Colours are 0xAARRGGBB; drawing blends over what is there.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace uigen {

// A colour's channels scaled by f (alpha kept).
uint32_t shade(uint32_t argb, float f);
// a and b mixed: t = 0 gives a, 1 gives b.
uint32_t mix(uint32_t a, uint32_t b, float t);
// The colour with its alpha replaced.
uint32_t withAlpha(uint32_t argb, unsigned alpha);

class Canvas {
public:
    Canvas(int w, int h, uint32_t fill = 0);

    int width() const { return w; }
    int height() const { return h; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
    void set(int x, int y, uint32_t argb);
    // Blends argb over the pixel, its alpha scaled by cover (0 to 1).
    void blend(int x, int y, uint32_t argb, float cover = 1.0f);

    void fillRect(int x0, int y0, int x1, int y1, uint32_t argb);
    // Top colour to bottom colour over the rectangle.
    void gradient(int x0, int y0, int x1, int y1, uint32_t top, uint32_t bottom);
    // A one-pixel frame: light on the top and left, dark on the right and
    // bottom (swapped for a sunken frame).
    void bevel(int x0, int y0, int x1, int y1, uint32_t light, uint32_t dark);
    void frame(int x0, int y0, int x1, int y1, uint32_t argb);
    // A smooth disc (or ring of the given thickness when ring > 0).
    void disc(float cx, float cy, float radius, uint32_t argb, float ring = 0.0f);
    // A smooth line of the given width.
    void line(float x0, float y0, float x1, float y1, float width, uint32_t argb);
    // Cuts the corners round: pixels outside the radius become clear.
    void roundCorners(int radius);

    // Width of text in the system font of the given height.
    static int textWidth(const std::string& text, int fontHeight);
    // Text in that font, its top-left corner at (x, y).
    void text(int x, int y, const std::string& text, int fontHeight, uint32_t argb);
    // Text centred in the rectangle.
    void textCentred(int x0, int y0, int x1, int y1, const std::string& text, int fontHeight, uint32_t argb);

    texgen::Bytes tga() const;

private:
    int w, h;
    std::vector<uint32_t> px;
};

} // namespace uigen
