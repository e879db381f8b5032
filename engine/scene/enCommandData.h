#pragma once
// The engine command record: what a node is asked to do, with the other
// node, the points, numbers and the one instruction the command carries.
// The record owns its point arrays, parameter block and text and copies
// them deeply; the node pointers are plain.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/scene/enSceneTypes.h"

namespace Windows {

struct enEffectParameters;

struct enCommandData {
    // The empty command: every field zero.
    enCommandData() = default;
    enCommandData(const enCommandData& o) { *this = o; }
    // Assigning a record to itself changes nothing.
    enCommandData& operator=(const enCommandData& o);
    ~enCommandData() { freeOwned(); }

    // Back to the empty command, freeing what it owns.
    void clear();
    // Replaces Path and Path2 by copies of n points each (either may be null).
    void setPath(const D3DXVECTOR3* path, const D3DXVECTOR3* path2, int n);
    // Replaces the text (null or "" clears it).
    void setText(const char* text);
    // Replaces the parameter block by a copy (null clears it).
    void setParams(const enEffectParameters* params);

    int Command = ENCT_NONE;            // EN_COMMAND_TYPE
    D3DXVECTOR3 Point{0, 0, 0};
    enTransform* Target = nullptr;      // fire commands: the executing node holds a reference
    float Value = 0.0f;
    D3DXVECTOR3* Path = nullptr;        // owned, PathCount points
    int PathCount = 0;
    D3DXVECTOR3* Path2 = nullptr;       // owned, PathCount points
    D3DXVECTOR3 Point2{0, 0, 0};
    int IntValue = 0;
    enTransform* Host = nullptr;        // the node whose script runs the command
    enTransform* Executor = nullptr;
    int TerrainKind = 0;                // 0 unset, 1 land, 2 water
    int HexX = 0;
    int HexY = 0;
    EN_EFFECT_TYPE EffectType = 0;      // the instruction of command 17
    enEffectParameters* Params = nullptr; // owned, or null
    char* Text = nullptr;               // owned, TextLength characters and the terminator
    int TextLength = 0;

private:
    void freeOwned();
};

} // namespace Windows
