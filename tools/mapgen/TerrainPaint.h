#pragma once
// The ground's look: smooth noise for the relief's detail, and the natural
// colour of the ground at a world point from the terrain kinds around it,
// its height above the water and its grain. The map picture keeps the
// legend's flat colours; the terrain's pictures use these.

#include <vector>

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
    // The same in two steps: the kinds' own colour at a world place, then
    // the shore, rock, snow and mottle over it (from a softened inland
    // colour, the picture shows no texel's own speck).
    static Rgb Inland(const Mix& kinds, float x, float z);
    static Rgb Ground(Rgb inland, const Mix& kinds, float aboveWater, float x, float z);

    // The ground's grains under a point: the shares of the detail texture's
    // four grains (rock, grass, sand, forest floor; snow and ice take the
    // grass's fine grit), summing to 1. They follow the kinds around the point and the
    // shore, rock and snow of Ground, and change as smoothly as its colour,
    // so that a filtered picture of them blends the grains without
    // showing its texels.
    struct Grains {
        float share[4] = {};
    };
    enum GrainChannel { GRAIN_ROCK, GRAIN_GRASS, GRAIN_SAND, GRAIN_FOREST, GRAIN_CHANNELS };
    static Grains GrainsAt(const Mix& kinds, float aboveWater, float x, float z);
    // The land picture's companion, side x side RGBA rows from the top
    // (the land's fragment program reads it with the picture's
    // coordinates): the shares as bytes, rounded so that they sum to 255.
    static void GrainBytes(const Grains& grains, unsigned char out[4]);

    // The map's tiling pictures, side x side: rippled water (outer: the
    // darker open sea), the sky from its zenith (top row) down to the haze
    // at the horizon (bottom row) with thin clouds.
    static Rgb Water(int side, int x, int y, bool outer);
    static Rgb Sky(int side, int x, int y);
    // The detail texture, side x side RGBA rows from the top: one grey
    // grain of mean 128 a channel, for rock, grass, sand and forest floor
    // in turn, each with its own contrast (rock the most, sand the least).
    static std::vector<unsigned char> DetailGrains(int side);
};

} // namespace MapGen
