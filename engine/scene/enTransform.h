#pragma once
// The scene node: base of unit models, effects, terrain patches and cameras.
// Its local transform holds its placement (rows right, up, forward,
// position); an owner node carries it along.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/resources/enUIDObject.h"

namespace Windows {

class enBoundingBox;
class enWorldPatch;

// Class codes of scene nodes.
enum EN_CLASS_ID : int {
    ENCLASS_TRANSFORM = 0,
    ENCLASS_MESHINSTANCE = 2,
    ENCLASS_GEOMETRY = 5,
    ENCLASS_BOUNDINGBOX = 11,
    ENCLASS_WATERSURFACE = 17,
    ENCLASS_ANY = 21,           // the picking search's wildcard
};

class enTransform : public enUIDObject {
public:
    // What apiUpdate answers for a node that has died.
    static const int EN_NODE_DIED = -65281;

    enTransform();
    ~enTransform() override;

    // Drops the running command and every queued one.
    virtual void flushCommandsList();
    // Queues the node for drawing; 0.
    virtual int Draw() { return 0; }
    virtual D3DXVECTOR3* getWorldPosition(D3DXVECTOR3* out) const;
    // The local transform times the owner chain.
    virtual D3DXMATRIX* getWorldTransform(D3DXMATRIX* out) const;
    // Advances the node by dt seconds; EN_NODE_DIED once it has died.
    virtual int apiUpdate(float dt);
    // Submits the node's drawing; negative on failure.
    virtual int apiRenderEffect() { return 0; }
    // The node itself or a descendant effect with that identifier.
    virtual enTransform* apiFindEffectDepthSearchByUID(unsigned long uid);
    // The descendant effect of the type met when n reaches 0; n counts down
    // the earlier matches. A plain node has none.
    virtual enTransform* apiFindEffectDepthSearch(int type, int& n);
    // Takes child effects of the type away (all of them when all is set).
    virtual void apiRemoveEffect(int type, int all);
    // Where the segment a-b meets a polygon of the node's mesh, in world
    // space; 0 for a node without polygons.
    virtual int getPolygonIntersectionPoint(D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*) const
    {
        return 0;
    }
    // Whether the node counts as visible this frame; keeps bVisible current.
    virtual int CheckVisibility() { return bVisible; }

    void setLocalPosition(float x, float y, float z);
    void setDeathFlag(int on) { bDeath = on; }
    int getDeathFlag() const { return bDeath; }
    int getClassID() const { return nClassID; }
    enBoundingBox* getBoundingBox() const { return pBBox; }
    enBoundingBox* getMergedBoundingBox() const { return pMergedBBox; }

    D3DXMATRIX LocalTransform;
    int nClassID = ENCLASS_TRANSFORM;
    int nActivityType = 3;          // 0 always updated .. 3 on view only
    int bCollision = 0;
    int nActiveCommands = 0;
    int nCommandKind = 0;           // the current command's kind, 0 for none
    enTransform* pCommandTarget = nullptr;
    int nScriptSet = 0;
    int bVisible = 1;
    int bCameraSpace = 0;
    enWorldPatch* pWorldPatch = nullptr;    // the world-tree node it is filed in
    enTransform* pParent = nullptr;         // not owned
    enTransform* pOwner = nullptr;          // not owned
    enBoundingBox* pBBox = nullptr;         // owned; none for a plain node
    enBoundingBox* pMergedBBox = nullptr;   // owned; none for a plain node

private:
    int bDeath = 0;
};

} // namespace Windows
