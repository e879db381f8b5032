#pragma once
// The sample meshes: a skinned sensor mast with a turning head (".rmd",
// three bones, one looping animation), its skin and parameter text, a
// static marker pyramid and the sky dome (".smd").

#include <string>
#include <vector>

#include "tools/assetgen/AssetBytes.h"

namespace assetgen {

struct NamedFile {
    std::string name;
    Bytes bytes;
};

// Frames of the mast's idle animation.
const int MAST_KEYS = 8;

Bytes mastMesh();
std::string mastParameters();
Bytes markerMesh();
// The sky dome ("sky.smd"), seen from inside.
Bytes skyMesh();
// The mesh files, the skin textures and the damage textures.
std::vector<NamedFile> meshFiles();

// Pieces shared with the tests: chunk writers.
void putVertexChunk(Bytes& b, uint32_t type, uint32_t count, const std::vector<float>& words);
void putIndexChunk(Bytes& b, const std::vector<uint16_t>& indices);
// An "SM00" header with one part of one triangle list over all vertices.
void putStaticMeshHeader(Bytes& b, uint32_t vertices, uint32_t triangles);

} // namespace assetgen
