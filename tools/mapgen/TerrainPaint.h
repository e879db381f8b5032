#pragma once
// The ground's look: smooth noise for the relief's detail, and the natural
// colour of the ground at a world point from the terrain kinds around it,
// its height above the water and its grain. The map picture keeps the
// legend's flat colours; the terrain's pictures use these.

#include "tools/mapgen/TerrainLegend.h"

namespace MapGen {

class TerrainPaint {
public:
    // Smooth value noise in 0..1 over the plane, one feature per unit.
    static float Noise(float x, float z, unsigned seed);
    // Noise summed over octaves, in 0..1.
    static float Fractal(float x, float z, unsigned seed, int octaves);
    // The same repeating every `period` units (a whole number) across and
    // down, for pictures that tile.
    static float TiledFractal(float x, float z, int period, unsigned seed, int octaves);
    // How rough a kind's ground is: the height of its noise in world units.
    static float Roughness(int kind);

    // Colour weights of the kinds under a point; kinds are blended by the
    // share of nearby samples they hold.
    struct Mix {
        float weight[14] = {};      // kinds 0..12, then "off the map"
        void Add(int kind, float w);
    };
    // The ground's colour from the kinds around it, its height above the
    // water (negative under it) and its world place (for the grain).
    static Rgb Ground(const Mix& kinds, float aboveWater, float x, float z);

    // The map's tiling pictures, side x side: rippled water (outer: the
    // darker open sea), the sky from its zenith (top row) down to the haze
    // at the horizon (bottom row) with thin clouds, and a grey grain of mean
    // 128 for the detail texture.
    static Rgb Water(int side, int x, int y, bool outer);
    static Rgb Sky(int side, int x, int y);
    static Rgb Detail(int side, int x, int y);
};

} // namespace MapGen
