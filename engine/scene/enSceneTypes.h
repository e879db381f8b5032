#pragma once
// Numbers shared by scene nodes, their scripts and the effects: class codes,
// effect and instruction types, command kinds, script sets and what a
// script step waits on.

namespace Windows {

class enTransform;

// Class codes of scene nodes.
enum EN_CLASS_ID : int {
    ENCLASS_TRANSFORM = 1,          // a plain node and every effect class not listed
    ENCLASS_MESHINSTANCE = 2,       // unit model
    ENCLASS_LIGHTSOURCE = 3,
    ENCLASS_ANIMATEDGEOMETRY = 4,
    ENCLASS_GEOMETRY = 5,           // meshes, rings, boxes, borders, the sky
    ENCLASS_DUMMY = 6,
    ENCLASS_BONE = 7,
    ENCLASS_DYNAMICGEOMETRY = 8,    // track marks
    ENCLASS_STRING = 9,             // 3-D text label
    ENCLASS_BOUNDINGBOX = 11,
    ENCLASS_PARTICLESYSTEM = 13,
    ENCLASS_CAMERA = 14,
    ENCLASS_ORIENTEDSPRITE = 15,
    ENCLASS_WATERSURFACE = 17,
    ENCLASS_COMPLEXSPRITE = 19,     // screen sprite
    ENCLASS_ANY = 21,               // the picking search's wildcard
};

// Effect and instruction types, used by number.
using EN_EFFECT_TYPE = int;
const EN_EFFECT_TYPE ENET_UNIT_AIR_ALIEN = 145;
// Types run from 0 to EN_EFFECT_TYPES - 1.
const int EN_EFFECT_TYPES = 1780;

// Command kinds of an engine command record; 0 is no command.
enum EN_COMMAND_TYPE : int {
    ENCT_NONE = 0,
    ENCT_MOVE = 1,
    ENCT_FIRE = 2,
    ENCT_FIRE_SHARED = 3,
    ENCT_HIDE = 4,
    ENCT_SHOW = 5,
    ENCT_SELECT = 6,
    ENCT_UNSELECT = 7,
    ENCT_HIT = 8,
    ENCT_SELECT_SECOND = 10,
    ENCT_SETUP = 11,
    ENCT_EXPLODE = 12,
    ENCT_TRANSFER = 13,
    ENCT_HIT_SPLASH = 14,
    ENCT_DISCLOSE = 15,
    ENCT_DIE = 16,
    ENCT_RUN_EFFECT = 17,
    ENCT_SELECT_THIRD = 18,
    ENCT_RESETUP = 19,
};
// Command kinds a script set has slots for: 0 to EN_COMMAND_TYPES - 1.
const int EN_COMMAND_TYPES = 119;

// Index into the static table of script sets; 0 marks a node without one.
using EN_SCRIPTSET_TYPE = int;
const int EN_SCRIPTSET_TYPES = 1096;

// What a script step waits on.
enum EN_WAIT_CODE : unsigned int {
    ENWAIT_NONE = 0,
    ENWAIT_CHILDREN = 1,            // every child's scripts have stopped
    ENWAIT_TARGET = 2,              // the command's target runs no command
    ENWAIT_SHOT = 3,                // the target has a shot in flight (the camera rides it)
    ENWAIT_EFFECT = 4,              // the effect in enWait::Effect leaves the node
    ENWAIT_ANIMATION = 0xAAAAAAAAu, // the current animation has played its repeats
};

// The result of an instruction and a node's wait. An awaited effect is kept
// in a pointer of its own, so no address can read as one of the codes.
struct enWait {
    EN_WAIT_CODE Code = ENWAIT_NONE;
    enTransform* Effect = nullptr;  // only with ENWAIT_EFFECT; compared, never followed

    enWait() = default;
    enWait(EN_WAIT_CODE code) : Code(code) {}
    // A null effect is no wait.
    enWait(enTransform* effect) : Code(effect ? ENWAIT_EFFECT : ENWAIT_NONE), Effect(effect) {}

    bool isSet() const { return Code != ENWAIT_NONE; }
    bool operator==(EN_WAIT_CODE code) const { return Code == code; }
    bool operator==(const enWait& o) const { return Code == o.Code && Effect == o.Effect; }
    // Whether this is the wait on that effect.
    bool isOn(const enTransform* effect) const { return Code == ENWAIT_EFFECT && Effect == effect; }
};

} // namespace Windows
