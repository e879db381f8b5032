/*
 * Rasterises in software into one row-by-row array of pixels. The shape and text calls work out a
 * colour and a coverage for each pixel and pass them to blend, which clips at the canvas edge and
 * composites; set and roundCorners write to the array directly. Later calls therefore land on top
 * of earlier ones, and rectangles leave out their x1 column and y1 row. Text takes its coverage
 * from font pages cached per height, and tga reads the finished pixels out.
 */
#include "tools/uigen/UiCanvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/assetgen/FontGen.h"

namespace uigen {

namespace {

uint32_t channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

// The coverage page of a system font, made once per height.
const assetgen::FontPage& fontPage(int height)
{
    // Map nodes do not move when other heights are added, so a returned reference stays valid.
    static std::map<int, assetgen::FontPage> pages;
    auto it = pages.find(height);
    if (it == pages.end()) {
        assetgen::Bytes fnt;
        it = pages.emplace(height, assetgen::drawFontPage(height, &fnt, 0)).first;
    }
    return it->second;
}

// The gap between characters, as the engine puts it between glyphs.
const int LETTER_GAP = 1;

} // namespace

uint32_t shade(uint32_t argb, float f)
{
    uint32_t out = argb & 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        // Clamped before the shift, or a bright channel would spill into its neighbour: 141 scaled
        // by 2 is 282 and is held at 255.
        const float v = std::clamp(float(channel(argb, shift)) * f, 0.0f, 255.0f);
        out |= uint32_t(std::lround(v)) << shift;
    }
    return out;
}

uint32_t mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const float v = float(channel(a, shift)) * (1.0f - t) + float(channel(b, shift)) * t;
        out |= uint32_t(std::lround(std::clamp(v, 0.0f, 255.0f))) << shift;
    }
    return out;
}

uint32_t withAlpha(uint32_t argb, unsigned alpha)
{
    // Capped first, since 256 shifted by 24 would drop out of the word and leave the colour clear.
    return (argb & 0x00FFFFFFu) | (uint32_t(std::min(alpha, 255u)) << 24);
}

Canvas::Canvas(int width, int height, uint32_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}

void Canvas::set(int x, int y, uint32_t argb)
{
    if (x >= 0 && y >= 0 && x < w && y < h)
        px[size_t(y) * w + x] = argb;
}

void Canvas::blend(int x, int y, uint32_t argb, float cover)
{
    if (x < 0 || y < 0 || x >= w || y >= h || cover <= 0.0f)
        return;
    uint32_t& dst = px[size_t(y) * w + x];
    // Source-over with unpremultiplied colours. Alpha 128 at cover 0.5 gives a = 0.251; over a
    // clear pixel outA is the same, so alpha 64 is stored with the colour unchanged.
    const float a = float(channel(argb, 24)) / 255.0f * std::min(cover, 1.0f);
    const float da = float(channel(dst, 24)) / 255.0f;
    const float outA = a + da * (1.0f - a);
    // Both pixels are clear; leaving here avoids dividing by zero below.
    if (outA <= 0.0f) {
        dst = 0;
        return;
    }
    uint32_t out = uint32_t(std::lround(outA * 255.0f)) << 24;
    for (int shift : {16, 8, 0}) {
        const float c = (float(channel(argb, shift)) * a + float(channel(dst, shift)) * da * (1.0f - a)) / outA;
        out |= uint32_t(std::lround(std::clamp(c, 0.0f, 255.0f))) << shift;
    }
    dst = out;
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, uint32_t argb)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            blend(x, y, argb);
}

void Canvas::gradient(int x0, int y0, int x1, int y1, uint32_t top, uint32_t bottom)
{
    for (int y = y0; y < y1; ++y) {
        // Dividing by the row count less one makes the last row exactly bottom: four rows use t =
        // 0, 1/3, 2/3 and 1. A single row takes top.
        const uint32_t c = mix(top, bottom, y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.0f);
        for (int x = x0; x < x1; ++x)
            blend(x, y, c);
    }
}

void Canvas::bevel(int x0, int y0, int x1, int y1, uint32_t light, uint32_t dark)
{
    for (int x = x0; x < x1; ++x) {
        blend(x, y0, light);
        blend(x, y1 - 1, dark);
    }
    // The corner rows are left out so that a translucent colour is not blended twice there.
    for (int y = y0 + 1; y < y1 - 1; ++y) {
        blend(x0, y, light);
        blend(x1 - 1, y, dark);
    }
}

void Canvas::frame(int x0, int y0, int x1, int y1, uint32_t argb)
{
    bevel(x0, y0, x1, y1, argb, argb);
}

void Canvas::disc(float cx, float cy, float radius, uint32_t argb, float ring)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // Cover falls across one pixel around the edge: for radius 4 it is 1 at distance 3.5,
            // 0.5 at 4 and 0 at 4.5.
            float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (ring > 0.0f)
                cover = std::min(cover, std::clamp(d - (radius - ring) + 0.5f, 0.0f, 1.0f));
            blend(x, y, argb, cover);
        }
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, uint32_t argb)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px0 = float(x) + 0.5f, py0 = float(y) + 0.5f;
            // The nearest point of the segment to the pixel's centre. Clamping t rounds the ends,
            // and a line of no length becomes a dot.
            float t = len2 > 0.0f ? ((px0 - x0) * dx + (py0 - y0) * dy) / len2 : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float d = std::hypot(px0 - (x0 + t * dx), py0 - (y0 + t * dy));
            blend(x, y, argb, std::clamp(width / 2.0f + 0.5f - d, 0.0f, 1.0f));
        }
}

void Canvas::roundCorners(int radius)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Outside the four corner squares at least one axis adds no distance, so straight
            // edges keep their alpha.
            const float cx = x < radius ? float(radius) : x >= w - radius ? float(w - radius) : float(x) + 0.5f;
            const float cy = y < radius ? float(radius) : y >= h - radius ? float(h - radius) : float(y) + 0.5f;
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            const float keep = std::clamp(float(radius) + 0.5f - d, 0.0f, 1.0f);
            uint32_t& p = px[size_t(y) * w + x];
            // Scales the alpha already there, so call it after drawing whatever is to be cut.
            p = withAlpha(p, unsigned(std::lround(float(channel(p, 24)) * keep)));
        }
}

int Canvas::textWidth(const std::string& text, int fontHeight)
{
    if (text.empty())
        return 0;
    return int(text.size()) * (assetgen::cellWidth(fontHeight) + LETTER_GAP) - LETTER_GAP;
}

void Canvas::text(int x, int y, const std::string& text, int fontHeight, uint32_t argb)
{
    const assetgen::FontPage& page = fontPage(fontHeight);
    const int cw = assetgen::cellWidth(fontHeight);
    int at = x;
    for (unsigned char c : text) {
        // Other bytes draw nothing but still advance, which keeps the text in step with textWidth.
        if (c >= 32 && c < 127) {
            int gx = 0, gy = 0;
            assetgen::cellOrigin(fontHeight, c, &gx, &gy);
            for (int v = 0; v < fontHeight; ++v)
                for (int u = 0; u < cw; ++u) {
                    const uint8_t cover = page.alpha[size_t(gy + v) * page.width + gx + u];
                    if (cover)
                        blend(at + u, y + v, argb, float(cover) / 255.0f);
                }
        }
        at += cw + LETTER_GAP;
    }
}

void Canvas::textCentred(int x0, int y0, int x1, int y1, const std::string& s, int fontHeight, uint32_t argb)
{
    const int x = x0 + (x1 - x0 - textWidth(s, fontHeight)) / 2;
    const int y = y0 + (y1 - y0 - fontHeight) / 2;
    text(x, y, s, fontHeight, argb);
}

texgen::Bytes Canvas::tga() const
{
    return texgen::tga(w, h, 32, false, [this](int, int x, int y, int, int) { return at(x, y); });
}

} // namespace uigen
