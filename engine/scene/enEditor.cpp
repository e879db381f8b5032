// The editor's catalogue, preview, placing, deleting and the river.
#include "engine/scene/enEditor.h"

#include <cstdio>
#include <iterator>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enFont.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enDynamicGeometryEffect.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "include/helpers.h"

namespace Windows {

// The label and both banks are static, so every editor shares them, and cleaning up one releases
// the label for all. The banks hold plain pointers; a marker has to leave its list before its node
// may be destroyed.
enString* enEditor::polys = nullptr;
std::list<enTransform*> enEditor::leftBank;
std::list<enTransform*> enEditor::rightBank;

namespace {

// DirectInput scan codes of the editor's keys.
const int DIK_2 = 0x03;
const int DIK_3 = 0x04;
const int DIK_4 = 0x05;
const int DIK_R = 0x13;
const int DIK_LSHIFT = 0x2A;
const int DIK_COMMA = 0x33;
const int DIK_PERIOD = 0x34;

const EN_EFFECT_TYPE PREVIEW_TURNING = 217; // a slow turn on the spot
const EN_EFFECT_TYPE MODEL_IDLE_A = 19;
const EN_EFFECT_TYPE MODEL_IDLE_B = 68;
const EN_EFFECT_TYPE PLAY_ANIMATION = 23;
const int PARTICLE_SYSTEM_CLASS = 3;

// Null until an engine exists; the callers test for that.
enEffectsFactory* factory()
{
    return enEngine::theEngine ? enEngine::theEngine->pEffectsFactory : nullptr;
}

enInput* input()
{
    return enEngine::theEngine ? enEngine::theEngine->pInput : nullptr;
}

// Files a node in the world tree, else as an outer object; false without a world.
bool file(enTransform* node)
{
    enWorld* world = enSceneClient::currentWorld();
    if (!world)
        return false;
    if (!world->getRoot() || !world->getRoot()->feedTree(node))
        world->addOuterObject(node);
    return true;
}

// Does nothing without a world or a root.
void unfile(enTransform* node)
{
    enWorld* world = enSceneClient::currentWorld();
    if (world && world->getRoot())
        world->getRoot()->removeTransform(node);
}

// The command lives on the stack and holds its own copy of params, which is freed when this
// returns.
void runModelCommand(enEffect* preview, EN_EFFECT_TYPE instruction, const enEffectParameters& params)
{
    enCommandData command;
    command.Command = ENCT_RUN_EFFECT;
    command.EffectType = instruction;
    command.setParams(&params);
    preview->apiExecuteCommand(&command, 1);
}

// Returns 0 for null and for nodes that are not effects.
int effectTypeOf(const enTransform* node)
{
    const auto* effect = dynamic_cast<const enEffect*>(node);
    return effect ? effect->getType() : 0;
}

} // namespace

// Current at end() means that nothing is selected. Entries must be constructed before Current,
// which takes its iterator from it.
enEditor::enEditor() : Current(Entries.end()) {}

enEditor::~enEditor()
{
    Cleanup();
}

int enEditor::Initialize()
{
    // An earlier label is released first, so this can be called again without leaking one.
    SAFE_RELEASE(polys);
    polys = new enString();
    enResource* font = nullptr;
    if (enEngine::theEngine && enEngine::theEngine->pResourceManager)
        enEngine::theEngine->pResourceManager->GetResource("systemfont10.fnt", &font, 0, true);
    const int result = polys->Initialize(dynamic_cast<enFont*>(font), 1, 3, EN_TOPLEFT);
    SAFE_RELEASE(font); // the label keeps its own reference
    return result;
}

// Each entry owns a reference to its preview, released here before the list is emptied. Current
// has to be reset because clearing the list invalidates an iterator to an entry. The destructor
// calls this too.
void enEditor::Cleanup()
{
    for (enEditorEffect& entry : Entries)
        SAFE_RELEASE(entry.Preview);
    Entries.clear();
    Current = Entries.end();
    SAFE_RELEASE(polys);
}

// The new entry goes to the front of the list and becomes the selection. The entry keeps the
// creating reference, so the returned pointer is only borrowed. If there is no factory or it makes
// nothing, the catalogue stays unchanged and null is returned.
enEffect* enEditor::addPreview(EN_EFFECT_TYPE type, EN_EFFECT_TYPE previewType, const D3DXVECTOR3& at, float scale)
{
    enEffectsFactory* f = factory();
    enEffect* preview = f ? f->apiAddEffect(previewType, nullptr, nullptr) : nullptr;
    if (!preview)
        return nullptr;
    preview->setLocalPosition(&at);
    preview->setCameraSpaceFlag(1);
    for (int i = 0; i < 3; ++i)
        preview->ShadingGroup.Extra[i] = scale;
    Entries.push_front({preview, type});
    Current = Entries.begin();
    return preview;
}

void enEditor::registerEffect(EN_EFFECT_TYPE type, EN_EFFECT_TYPE previewType)
{
    enEffectsFactory* f = factory();
    // Particle systems are shown at scale 2, other effects at 0.1. Without a factory the value
    // does not matter, as addPreview then adds nothing.
    const float scale = f && f->getEffectClassType(previewType) == PARTICLE_SYSTEM_CLASS ? 2.0f : 0.1f;
    enEffect* preview = addPreview(type, previewType, D3DXVECTOR3(0, -25, 50), scale);
    if (!preview)
        return;
    enEffectParameters turn;
    turn.Value1 = 1.0f;
    preview->apiAddEffect(PREVIEW_TURNING, &turn);
}

// Fills the catalogue with up to 52 previews: 26 plain ones, then 12, 12 and 2 models that turn on
// the spot. As each is put at the front, browsing starts with the last one added, type 157, and
// goes back towards 304.
void enEditor::specialInitialize()
{
    for (EN_EFFECT_TYPE type = 304; type <= 329; ++type)
        addPreview(type, type, D3DXVECTOR3(0, -25, 50), 0.1f);
    auto model = [this](EN_EFFECT_TYPE type, float turning, bool animated) {
        enEffect* preview = addPreview(type, type, D3DXVECTOR3(0, -75, 200), 1.0f);
        if (!preview)
            return;
        enEffectParameters turn;
        turn.Value1 = turning;
        preview->apiAddEffect(PREVIEW_TURNING, &turn);
        const enEffectParameters none;
        runModelCommand(preview, MODEL_IDLE_A, none);
        runModelCommand(preview, MODEL_IDLE_B, none);
        // Only types 82 and 136 also play an animation.
        if (animated) {
            enEffectParameters walk;
            walk.AnimationNumber = 5;
            walk.AnimationParameter = 0.0f;
            walk.AnimationRepeatCount = 16777215;
            runModelCommand(preview, PLAY_ANIMATION, walk);
        }
    };
    for (EN_EFFECT_TYPE type = 81; type <= 93; ++type)
        if (type != 89)
            model(type, 1.0f, type == 82);
    for (EN_EFFECT_TYPE type = 135; type <= 147; ++type)
        if (type != 143)
            model(type, 2.0f, type == 136);
    model(156, 2.0f, false);
    model(157, 2.0f, false);
    Current = Entries.begin();
}

// Also decides what DeleteEffect may remove: only effects whose type is in the catalogue.
int enEditor::isEffectRegistered(EN_EFFECT_TYPE type) const
{
    for (const enEditorEffect& entry : Entries)
        if (entry.Type == type)
            return 1;
    return 0;
}

void enEditor::setNextEffect()
{
    if (Entries.empty())
        return;
    // The first test keeps an iterator at end() from being advanced. Stepping past the last entry
    // wraps to the first, so a single entry stays selected.
    if (Current == Entries.end() || ++Current == Entries.end())
        Current = Entries.begin();
}

void enEditor::setPrevEffect()
{
    if (Entries.empty())
        return;
    // Both the first entry and no selection lead to the last entry, since neither can be stepped
    // back.
    if (Current == Entries.begin() || Current == Entries.end())
        Current = std::prev(Entries.end());
    else
        --Current;
}

// Makes an effect of the given type, whatever Current is, and files it. The caller gets a borrowed
// pointer and must not release it; null means there was no factory, no effect or no world.
enEffect* enEditor::PlaceCurrentEffect(EN_EFFECT_TYPE type)
{
    enEffectsFactory* f = factory();
    if (!f)
        return nullptr;
    enEffectParameters none;
    enEffect* effect = f->apiAddEffect(type, nullptr, &none);
    if (!effect)
        return nullptr;
    // The world tree keeps the effect; the creating reference goes.
    const bool filed = file(effect);
    // Must follow the filing, which gives the effect its new holder. When filing failed, this may
    // destroy the effect, which is why null is returned then.
    intrusive_ptr_release(effect);
    return filed ? effect : nullptr;
}

void enEditor::standAt(enEffect* effect, const D3DXVECTOR3& point)
{
    effect->setLocalPosition(&point);
    // Particle systems and track marks start afresh where they are put, so
    // the jump from where the factory made them leaves no streak; they keep
    // no orientation on the land.
    if (auto* particles = dynamic_cast<enSimpleParticleSystemEffect*>(effect))
        particles->resetLastFrameMotion();
    else if (auto* marks = dynamic_cast<enDynamicGeometryEffect*>(effect))
        marks->resetLastFrameMotion();
    else {
        const D3DXVECTOR3 facing(1, 0, 0), up(0, 1, 0);
        effect->setLocalOrientationLandRelative(&facing, &up);
    }
}

// Looks along the line from the camera to the point under the mouse and removes the nearest node
// hit, provided its type is registered. A nearer node of another kind blocks the deletion of what
// lies behind it.
void enEditor::DeleteEffect()
{
    enWorld* world = enSceneClient::currentWorld();
    enCamera* camera = enEngine::currentMainCamera();
    D3DXVECTOR3 mouse;
    if (!world || !camera || !enSceneClient::Client || !enSceneClient::Client->getMouseWorldPoint(&mouse))
        return;
    D3DXVECTOR3 eye;
    camera->getWorldPosition(&eye);
    enTransform* hit = nullptr;
    world->findNearestIntersectedTransform(&hit, &eye, &mouse, ENCLASS_ANY);
    if (!hit || !isEffectRegistered(effectTypeOf(hit)))
        return;
    // The banks are cleared of the node first, because unfiling may drop its last reference and
    // leave a dangling pointer there. Removing a node that is in neither list does nothing.
    leftBank.remove(hit);
    rightBank.remove(hit);
    unfile(hit);
}

void enEditor::ProcessInput()
{
    enInput* in = input();
    if (!in)
        return;
    const enKeyboard& keys = in->Keyboard;
    // Shift may be held, while the number key must be newly pressed, so one press makes one
    // forest. The old forest is cleared before the new one is generated.
    if (keys.isDown(DIK_LSHIFT)) {
        const int kinds[3][2] = {{DIK_2, 2}, {DIK_3, 3}, {DIK_4, 4}};
        for (const auto& k : kinds)
            if (keys.isNewDown(k[0])) {
                clearForest();
                generateRandomForest(k[1]);
            }
    }
    if (keys.isNewDown(DIK_COMMA))
        setNextEffect();
    if (keys.isNewDown(DIK_PERIOD))
        setPrevEffect();
    D3DXVECTOR3 mouse(0, 0, 0);
    // Stays false without a client, and mouse then keeps its zero value; it is used for placing
    // only when this is true.
    const bool pointed = enSceneClient::Client && enSceneClient::Client->getMouseWorldPoint(&mouse);
    if (in->Mouse.isNewDown(0) && Current != Entries.end() && pointed) {
        const EN_EFFECT_TYPE type = Current->Type;
        std::list<enTransform*> markers;
        enWorld* world = enSceneClient::currentWorld();
        // Keeps a single marker of this type in the world tree: if one is found there, a click
        // moves it instead of placing another.
        if (type == SINGLE_MARKER && world && world->getRoot())
            world->getRoot()->findEffects(&markers, SINGLE_MARKER);
        if (!markers.empty()) {
            // An effect of type FACTORY_PLACED is still created and filed by the condition below,
            // but it is not moved to the mouse, updated or added to a bank.
            markers.front()->setLocalPosition(&mouse);
        } else if (enEffect* e = PlaceCurrentEffect(type); e && type != FACTORY_PLACED) {
            standAt(e, mouse);
            e->apiUpdate(0.0001f);
            // PlaceCurrentEffect filed the effect at the place the factory gave it; after standAt
            // has moved it, its place in the tree has to be brought up to date.
            e->relocateInWorldTreeIfNeeded();
            // Markers are kept in the order they were clicked, and buildRiver runs each bank's
            // curve in that order.
            if (type == LEFT_BANK)
                leftBank.push_back(e);
            else if (type == RIGHT_BANK)
                rightBank.push_back(e);
        }
    }
    if (in->Mouse.isNewDown(1))
        DeleteEffect();
    if (keys.isNewDown(DIK_R))
        buildRiver();
}

// Turns the two rows of markers into one river and removes the markers. Both banks need the same
// number of markers, at least two; otherwise nothing happens and the markers stay.
void enEditor::buildRiver()
{
    if (leftBank.size() != rightBank.size() || leftBank.size() < 2)
        return;
    auto bank = [](const std::list<enTransform*>& markers) {
        std::vector<D3DXVECTOR3> q;
        for (const enTransform* m : markers) {
            D3DXVECTOR3 p;
            m->getLocalPosition(&p);
            q.push_back(p);
        }
        // The ends doubled, so the curve runs through every marker.
        std::vector<D3DXVECTOR3> control;
        control.push_back(q.front());
        control.insert(control.end(), q.begin(), q.end());
        control.push_back(q.back());
        std::vector<D3DXVECTOR3> points;
        // Each span gives four points and leaves out s = 1, which is the next span's s = 0; only
        // the last marker has to be added by hand. Three markers give five control points, two
        // spans and 2 * 4 + 1 = 9 points. Equal banks therefore give equally long curves.
        for (size_t i = 1; i + 2 < control.size(); ++i)
            for (float s : {0.0f, 0.25f, 0.5f, 0.75f}) {
                D3DXVECTOR3 p;
                D3DXVec3CatmullRom(&p, &control[i - 1], &control[i], &control[i + 1], &control[i + 2], s);
                points.push_back(p);
            }
        points.push_back(q.back());
        return points;
    };
    const std::vector<D3DXVECTOR3> left = bank(leftBank), right = bank(rightBank);
    auto* river = new enGeometryEffect();
    river->InitializeAsRiver(&left, &right, "river.txs");
    river->nEffectType = RIVER;
    file(river);
    // The creating reference is dropped once the river is filed.
    intrusive_ptr_release(river);
    // The curves were computed above, so the markers can go now. The lists are emptied after
    // unfiling, as their pointers may no longer be valid.
    for (std::list<enTransform*>* markers : {&leftBank, &rightBank}) {
        for (enTransform* m : *markers)
            unfile(m);
        markers->clear();
    }
}

// Updates and draws the selected preview. Previews are not filed in the world, so their time is
// advanced here, and only while they are selected.
void enEditor::Draw()
{
    if (Current == Entries.end() || !Current->Preview)
        return;
    float dt = enTimer::m_lastFrameDelta * enTimer::TimeScale;
    // Caps the step so that a long frame does not make the preview jump: with a cap of 0.2, a
    // delta of 1.5 counts as 0.2.
    const float cap = enEngine::theEngine && enEngine::theEngine->pTimer ? enEngine::theEngine->pTimer->fMaxDelta : 0.2f;
    if (dt > cap)
        dt = cap;
    enEffect* preview = Current->Preview;
    preview->apiUpdate(dt);
    preview->apiRenderEffect();
    enIndexBuffer* indices = preview->ShadingGroup.pIB;
    enCamera* camera = enEngine::currentMainCamera();
    // A preview without an index buffer is drawn without a polygon count.
    if (!indices || !polys || !camera)
        return;
    char text[32];
    // Three indices make one triangle, so 3600 indices read as 1200 polygons.
    std::snprintf(text, sizeof(text), "Polygons:%u", unsigned(indices->GetSize() / 3));
    polys->SetText(text);
    // Measured after the text is set, because the width depends on it. Half the space left over
    // centres the label: a view 1024 wide and a text 100 wide give x = 462.
    const int width = int(camera->ViewPort.Width) - int(polys->GetTextWidth());
    polys->SetPosition(width / 2, int(camera->ViewPort.Height) - 20, 10.0f);
    polys->apiRenderEffect();
}

} // namespace Windows
