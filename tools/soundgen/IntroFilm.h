#pragma once
// The intro clips' pictures, rendered here: a planet turning in space under
// its sun, with clouds, air glowing at the rim and stars behind it, and a
// caption fading in. Each scene has its own planet, sun, camera and caption.

#include <cstdint>
#include <vector>

namespace soundgen {

int introSceneCount();

// Paints frame `index` of `frames` of the scene into rgb (w x h, RGB, rows
// from the top).
void paintIntroFrame(std::vector<uint8_t>& rgb, int w, int h, int scene, int index, int frames);

// Distance from (px, py) to the strokes of an upper-case caption whose
// letters are cw x ch, centred at (cx, cy).
float captionDistance(const char* text, float px, float py, float cx, float cy, float cw, float ch);

} // namespace soundgen
