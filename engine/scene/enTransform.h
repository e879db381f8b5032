#pragma once
// The scene node: the base of unit models, effects, bones, boxes, terrain
// patches and cameras. A node has a local transform relative to its owner
// node (rows right, up, forward, position), a list of child effects that it
// keeps alive and updates, a lifetime, a command queue with a script runner,
// interpolators, two boxes and its place in the world tree.

#include <list>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResource.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enSceneTypes.h"

namespace Windows {

class enBoundingBox;
class enCamera;
class enEffect;
class enInterpolator;
class enScriptSet;
class enSimpleScript;
class enWorldPatch;
struct enEffectParameters;

// One queued animation request of a unit model.
struct enQueuedAnimation {
    int Animation = 0;
    int Repeats = 0;
    float Param = 0.0f;
};

// Which float of a node an interpolator drives. Classes with floats of
// their own answer further targets through getInterpolatorTarget.
enum EN_INTERPOLATOR_TARGET : unsigned long {
    ENIT_SCALE_X = 0,           // the shading group's scale along the first axis
    ENIT_SCALE_Y = 1,
    ENIT_SCALE_Z = 2,
    ENIT_EMISSIVE_ALPHA = 3,    // of the shading group's material
    ENIT_AMBIENT_ALPHA = 4,
    ENIT_DIFFUSE_RED = 5,
    ENIT_DIFFUSE_GREEN = 6,
    ENIT_DIFFUSE_BLUE = 7,
    ENIT_SPEED = 8,             // a trajectory's speed
    ENIT_LIGHT_RANGE = 9,       // a light's range
};

class enTransform : public enResource {
public:
    // What apiUpdate answers for a node that has died (0xFFFF00FF).
    static constexpr int EN_NODE_DIED = -65281;
    // AnimationRepeatsLeft of a new node, and after a fallback or reset.
    static constexpr int NEW_NODE_REPEATS = 0x0FFFFFFF;
    static constexpr int ENDLESS_REPEATS = 0xFFFFFF;

    // The table of built-in script sets, and its filling at engine start-up.
    static enScriptSet ScriptSets[EN_SCRIPTSET_TYPES];
    static void InitializeScriptSets();
    // The builders InitializeScriptSets calls, in the order 1, 3, 4, 5, 6,
    // 7, 8, 9, 2; each stores its share of the compiled script table.
    static void InitializeScriptSets_1();
    static void InitializeScriptSets_2();
    static void InitializeScriptSets_3();
    static void InitializeScriptSets_4();
    static void InitializeScriptSets_5();
    static void InitializeScriptSets_6();
    static void InitializeScriptSets_7();
    static void InitializeScriptSets_8();
    static void InitializeScriptSets_9();
    // The set of a number; null for 0..1095 only, a number outside is
    // reported through the assertion handler and finds nothing.
    static enScriptSet* getScriptSet(int set);
    // Stores a copy of name as the script name of a set's command.
    static void lua_registerCommand(EN_SCRIPTSET_TYPE set, EN_COMMAND_TYPE command, const char* name);

    // An instruction the node carries out itself, on the node; its result
    // is what a waiting step waits on.
    using NodeInstruction = enWait (*)(enTransform& node, enEffectParameters* params);
    // The node's own instruction of a type; null hands the type to the
    // effects factory. The table lives in its own file.
    static NodeInstruction findNodeInstruction(EN_EFFECT_TYPE type);

    // A node with the defaults: identity transform, no owner, no children,
    // empty command with the node as its host, class code 1.
    enTransform();
    enTransform(const enTransform&) = delete;
    enTransform& operator=(const enTransform&) = delete;
    // Flushes the commands, removes the children, drops the boxes, destroys
    // the interpolators and the extra shading groups.
    ~enTransform() override;

    // The resource protocol: a node makes no copy and has no device objects.
    int CreateCopy(enResource**) override { return 0; }
    int grDestroyDeviceObjects(int) override { return 0; }
    int grCreateDeviceObjects(int) override { return 0; }
    int grReleaseDeviceObjects() override { return 0; }
    int grRestoreDeviceObjects() override { return 0; }

    // Rebuilds the merged box from the local box and the merged boxes of
    // children that widen it (unit models, geometry, track marks, particles).
    virtual void recalculateMergedBBox();
    virtual void setCameraSpaceFlag(int on) { bCameraSpace = on; }
    // 1 when the effect's parent is this node.
    virtual int isParentOfEffect(enEffect* effect);
    // Drops the running command and every queued one.
    virtual void flushCommandsList();
    virtual const char* getResFileName(unsigned long) { return nullptr; }
    // Appends a copy of the interpolator driving the node's float `target`
    // (EN_INTERPOLATOR_TARGET), started at `start`. 0.
    virtual int AddInterpolatorInstance(const enInterpolator* interpolator, unsigned long target, float start);
    virtual D3DXVECTOR3* getWorldTargettingPosition(D3DXVECTOR3* out) const { return getWorldPosition(out); }
    virtual D3DXMATRIX* getWorldTargettingTransform(D3DXMATRIX* out) const { return getWorldTransform(out); }
    // 0 while the node's or any child's command runs.
    virtual int IsAllProgramsStopped();
    // 1 when no child runs a command (the node's own does not count).
    virtual int IsChildrenProgramsStopped();
    // 0 while the node or a child runs a fire command (2 or 3).
    virtual int IsFiringProgramsStopped();
    // Queues the node for drawing; 0.
    virtual int Draw() { return 0; }
    // One stepping pass of the running script (every update).
    virtual void apiExecuteScriptCommand();
    // Runs one instruction: the node's own types here, every other type
    // through the effects factory with this node. Returns what a waiting
    // step waits on. A class that overrides it keeps the adopting form
    // with `using enTransform::apiAddEffect;`.
    virtual enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params);
    // Local x the owner's world transform x the main camera's view.
    virtual D3DXMATRIX* getCameraTransform(D3DXMATRIX* out) const;
    virtual D3DXVECTOR3* getLocalPosition(D3DXVECTOR3* out) const;
    virtual D3DXMATRIX* getLocalTransform(D3DXMATRIX* out) const;
    virtual D3DXMATRIX* setLocalTransform(D3DXMATRIX* m);
    virtual D3DXVECTOR3* getWorldPosition(D3DXVECTOR3* out) const;
    // The local transform times the owner chain's.
    virtual D3DXMATRIX* getWorldTransform(D3DXMATRIX* out) const;
    // Every child effect (and every effect detached into the world tree
    // with this node as parent) dies and is let go.
    virtual void removeAllEffects();
    // Removes the children and starts the command afresh.
    virtual int reSetup(enCommandData* data);
    // Advances the node by dt seconds; EN_NODE_DIED once it has died.
    virtual int apiUpdate(float dt);
    virtual void setLocalPosition(float x, float y, float z);
    virtual void setLocalPosition(const D3DXVECTOR3* p);
    // Forward and up rows as given, right = up x forward.
    virtual void setLocalOrientation(float fx, float fy, float fz, float ux, float uy, float uz);
    // Lets go of a child: drops the reference and unlinks it.
    virtual void apiRemoveEffect(enEffect* effect);
    // The n-th child (from 0, newest first) of the type; null when fewer.
    virtual enEffect* apiFindEffect(EN_EFFECT_TYPE type, unsigned long n);
    // Depth first over the children; a match is returned when n is 0, else
    // n counts down and the search goes on beside it, not below it.
    virtual enEffect* apiFindEffectDepthSearch(EN_EFFECT_TYPE type, unsigned long& n);
    // The node itself or a descendant with that identifier.
    virtual enTransform* apiFindEffectDepthSearchByUID(unsigned long uid);
    // The child shot (a projectile type) after skipping *n of them.
    virtual enEffect* apiFindBulletEffect(unsigned long* n);
    virtual void lua_setLifeParams(float, float) {}
    virtual void lua_applyDamage(float) {}
    virtual void lua_stopSound() {}
    virtual enTransform* lua_getBone(int, int) { return nullptr; }

    // Submits the node's drawing; negative on failure.
    virtual int apiRenderEffect() { return 0; }
    // Where the segment a-b meets a polygon of the node's mesh, in world
    // space; 0 for a node without polygons.
    virtual int getPolygonIntersectionPoint(D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*) const
    {
        return 0;
    }
    // The float an interpolator target names, or null for one the class
    // does not have.
    virtual float* getInterpolatorTarget(unsigned long target);

    // Children and life.
    // 1 also flushes the commands and removes the children.
    void setDeathFlag(int flag);
    int getDeathFlag() const { return bDeath; }
    // Adopts an effect: one reference, at the front of the child list.
    void apiAddEffect(enEffect* effect);
    // Lets go of the first child of the type (every one with all set).
    void apiRemoveEffect(EN_EFFECT_TYPE type, int all);
    int isEffectPresent(const enEffect* effect) const;
    // The child list, newest first (the shading group's effect list).
    std::list<enEffect*>& getChildren() { return ShadingGroup.lstEffects; }
    const std::list<enEffect*>& getChildren() const { return ShadingGroup.lstEffects; }
    void resetEffectsAndScripts();
    void destroyInterpolators();

    // Transforms and placement.
    D3DXMATRIX* getMemberLocalTransform(D3DXMATRIX* out) const;
    // The matrix effects hand their geometry to the renderer with: world
    // (or identity), unrotated, scaled, for one land region, view and
    // projection of the camera.
    D3DXMATRIX* getVisualizationTransform(D3DXMATRIX* out, int identity, int landRegion, unsigned long x,
                                          unsigned long y, int noRotation) const;
    // getVisualizationTransform's two rotated forms for one land region, from
    // the identity and from the world, its camera set up once.
    void getRegionTransforms(D3DXMATRIX* identityOut, D3DXMATRIX* worldOut, unsigned long x, unsigned long y) const;
    // Stands the node on the land, facing the target point.
    void setLocalOrientationLandRelative(const D3DXVECTOR3* target, const D3DXVECTOR3* second);
    // Visible = the merged box's view test; returns it.
    int CheckVisibility();
    // Refiles the node when its box middle has left its world patch.
    void relocateInWorldTreeIfNeeded();
    // Stores the activity type and refiles a filed node into that list.
    void setActivityType(int type);
    // 1 makes three extra shading groups (once).
    void setRenderType(int type);
    int getClassID() const { return nClassID; }
    enBoundingBox* getBoundingBox() const { return pBBox; }
    enBoundingBox* getMergedBoundingBox() const { return pMergedBBox; }

    // Commands and scripts.
    // Starts the command, or queues a deep copy while a script runs; a set
    // without a script for it ignores it. queued: the record comes from
    // the node's own queue (its target reference is already held). 1.
    int apiExecuteCommand(enCommandData* data, int queued);
    int apiStopScript();
    void luaScriptFinished();
    void incActiveCommandsCount(unsigned long n) { nActiveCommands += n; }
    // Reports a decrement below 0 and stops at 0; the new count.
    unsigned long decActiveCommandsCount(unsigned long n);
    // The same on this node and every node up its owner chain.
    void incActiveCommandsCountOnTree(unsigned long n);
    void decActiveCommandsCountOnTree(unsigned long n);
    // Take or drop the node's reference on a fire command's target.
    void addRefOnTarget(const enCommandData* data);
    void releaseOnTarget(const enCommandData* data);
    // A unit model's animation step: ends an animation wait and takes the
    // next queued animation, or falls back to the default one.
    void updateAnimationQueue();
    void lua_addAnimationToQueue(int animation, int repeats);
    void lua_resetAnimations();
    void lua_setCurrentAnimationRepeatCount(int repeats) { nAnimationRepeatsLeft = repeats; }
    int lua_getCurrentAnimation() const { return nCurrentAnimation; }

    // Fields, in order.
    float fLifetime = 1e10f;            // age at which the node dies
    float fAge = 0.0f;
    int bDeath = 0;                     // the next update returns the dead code
    int nScriptSet = 0;                 // EN_SCRIPTSET_TYPE; 0: commands are ignored
    int bSuspended = 0;                 // the effect stops producing
    int nRenderType = 0;                // 1: extra shading groups, out of the owner's merged box
    unsigned long nActiveCommands = 0;  // running commands of the node and of all below it
    enWorldPatch* pWorldPatch = nullptr; // the world-tree patch that holds the node
    int nEffectOption = 1;              // per-effect switch from the creation record
    int bCameraSpace = 0;               // the world transform is already in camera space
    std::list<enInterpolator> lstInterpolators;
    unsigned long nFlags = 3;           // bit 0: shown
    D3DXMATRIX LocalTransform;
    const enSimpleScript* pRunningScript = nullptr;
    int nInstructionIndex = 0;          // next instruction of the running script
    enCommandData CurrentCommand;       // Host is the node itself
    std::list<enCommandData> lstCommandQueue;
    enWait WaitState;
    int nCurrentAnimation = 0;
    int nDefaultAnimation = 0;
    float fAnimationParam = 0.0f;
    int nAnimationRepeatsLeft = NEW_NODE_REPEATS;
    float fAnimationFrame = 0.0f;
    std::list<enQueuedAnimation> lstAnimationQueue;
    enTransform* pOwner = nullptr;      // the transform owner: not owned
    enTransform* pParent = nullptr;     // the node it belongs to: not owned
    enShadingGroup ShadingGroup;        // its effect list is the child list (one reference each)
    enShadingGroup* ExtraShadingGroups = nullptr; // three, owned; made by setRenderType(1)
    enBoundingBox* pBBox = nullptr;     // local box, one reference held
    enBoundingBox* pMergedBBox = nullptr; // world box with the merged children, one reference held
    int bVisible = 1;
    int nPlacementType = 0;             // 1 land normal and contact bones, 4 or 5 free, else upright
    int bUpdated = 0;
    int nActivityType = 3;              // the world patch's list: 0 always .. 3 on view only
    int bGroundProjected = 0;           // the geometry follows the ground (rings)
    int nClassID = ENCLASS_TRANSFORM;   // EN_CLASS_ID
    int bCollision = 0;                 // the world's collision test considers it
    // Set for good once the world tree files a node whose parent this node
    // is; until then removeAllEffects has no detached effects to look for.
    int bParentOfFiled = 0;

protected:
    // The camera rides the shot it waited for; other nodes do nothing.
    virtual void bindToBullet(enEffect* shot) { (void)shot; }
    // World positions of the contact bones a unit model stands on (at most
    // four), for placement type 1; a plain node has none.
    virtual int getContactPoints(D3DXVECTOR3 out[4]) const
    {
        (void)out;
        return 0;
    }

private:
    // getVisualizationTransform's steps: world (or identity), unrotated and
    // scaled; lowered by the owner's height for a land region; through the
    // camera's view (unless in camera space) and projection.
    void placeForView(D3DXMATRIX* out, int identity, int noRotation) const;
    void underRegion(D3DXMATRIX* out) const;
    D3DXMATRIX* throughCamera(D3DXMATRIX* out, const enCamera* camera) const;
    // Whether effects of the type are projectiles (usage type 1).
    static int IsProjectileType(EN_EFFECT_TYPE type);
    // Takes the node out of its patch and files it again from the root.
    void refile();
    // Whether the node holds a reference on the target of such a command.
    bool holdsTargetReference(int command, const enTransform* target) const;
    void releaseTarget(int command, enTransform* target);
    // Unlinks a child from the list and ends a wait on it.
    std::list<enEffect*>::iterator unlinkChild(std::list<enEffect*>::iterator it);
    // Death flag, flush and children of a node that is being dropped.
    static void killChild(enTransform* child);
    void startScript(const enSimpleScript* script);
    void endScript();
    // Whether the wait has been met; binds the camera for a shot wait.
    bool isWaitOver();
    // The extra groups' own matrix arrays.
    float* ExtraMatrices[3] = {};
    // The cursor of the child walk in apiUpdate, kept valid by unlinkChild.
    std::list<enEffect*>::iterator* pWalk = nullptr;
};

// Pitch (x) and yaw (y) of a matrix; z = 0.
D3DXVECTOR3* eulerFromMatrix(const D3DXMATRIX* m, D3DXVECTOR3* out);
// Rows 0 to 2 from the vectors, row 3 (0, 0, 0, 1).
void InitializeMatrix2(D3DXMATRIX* m, const D3DXVECTOR3* r0, const D3DXVECTOR3* r1, const D3DXVECTOR3* r2);

} // namespace Windows
