// The node's commands: starting and queueing them, stepping their scripts,
// the waits, the running-command counts and the animation queue.

#include "engine/scene/enTransform.h"

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enScriptSet.h"

namespace Windows {

namespace {

// Runs the command scripts of a scene node. A command starts at once, or waits in a queue while
// another script runs; stepping carries out its instructions until one leaves a wait, and the end
// of the script starts the next queued command. Running commands are counted on the node and up
// its chain of owners, so a start must be matched by one decrease, in endScript or
// flushCommandsList. Fire commands also hold a reference on their target from acceptance until
// they end or are flushed. The animation queue runs beside the scripts and ends their animation
// waits.
bool IsFireCommand(int command)
{
    return command == ENCT_FIRE || command == ENCT_FIRE_SHARED;
}

} // namespace

// ---------------------------------------------------------------------------
// Starting, queueing, flushing

int enTransform::apiExecuteCommand(enCommandData* data, int queued)
{
    const enScriptSet* set = nScriptSet ? getScriptSet(nScriptSet) : nullptr;
    if (!set || !data)
        return 1;
    const enSimpleScript* script = set->getScript(data->Command);
    const char* name = set->getScriptName(data->Command);
    if (!script && !name)
        return 1;
    // The reference is taken when the command is first accepted, even if it only goes into the
    // queue. endScript passes queued as 1 because a command from the queue already has its
    // reference.
    if (!queued)
        addRefOnTarget(data);
    if (pRunningScript) {
        lstCommandQueue.push_back(*data);
        return 1;
    }
    CurrentCommand = *data;
    // A command copied from another node still names that node's host, so the receiver puts itself
    // in.
    CurrentCommand.Host = this;
    if (name) {
        QV_assert_failed("0 && \"No LUA support yet!\"", "enTransform", __LINE__);
        return 1;
    }
    startScript(script);
    return 1;
}

void enTransform::startScript(const enSimpleScript* script)
{
    WaitState = enWait();
    pRunningScript = script;
    nInstructionIndex = 0;
    incActiveCommandsCount(1);
    if (pOwner)
        pOwner->incActiveCommandsCountOnTree(1);
}

void enTransform::flushCommandsList()
{
    // The command is copied and cleared first, because the release needs the old command and
    // target, and a second flush then finds ENCT_NONE and lowers no count twice.
    const int command = CurrentCommand.Command;
    enTransform* target = CurrentCommand.Target;
    CurrentCommand.Target = nullptr;
    CurrentCommand.Command = ENCT_NONE;
    releaseTarget(command, target);
    if (command != ENCT_NONE) {
        decActiveCommandsCount(1);
        if (pOwner)
            pOwner->decActiveCommandsCountOnTree(1);
    }
    // Queued commands were never counted, so only their target references are given back.
    while (!lstCommandQueue.empty()) {
        enCommandData& front = lstCommandQueue.front();
        releaseTarget(front.Command, front.Target);
        lstCommandQueue.pop_front();
    }
    pRunningScript = nullptr;
}

int enTransform::reSetup(enCommandData* data)
{
    flushCommandsList();
    removeAllEffects();
    pRunningScript = nullptr;
    if (data != &CurrentCommand) {
        enTransform* host = CurrentCommand.Host;
        CurrentCommand = *data;
        CurrentCommand.Host = host;
    }
    WaitState = enWait();
    return apiExecuteCommand(&CurrentCommand, 0);
}

int enTransform::apiStopScript()
{
    CurrentCommand.Command = ENCT_NONE;
    pRunningScript = nullptr;
    apiExecuteCommand(&CurrentCommand, 0);
    return 0;
}

void enTransform::luaScriptFinished()
{
    endScript();
}

// ---------------------------------------------------------------------------
// Stepping

void enTransform::apiExecuteScriptCommand()
{
    if (!nScriptSet || !pRunningScript)
        return;
    // The call that finds the wait over only clears it; the next instruction runs on the following
    // call.
    if (WaitState.isSet()) {
        if (isWaitOver())
            WaitState = enWait();
        return;
    }
    // Steps without a wait run one after another in a single call. A wait on the last step leaves
    // the index at Count, so the script ends only on a later call, once the wait has been cleared.
    while (pRunningScript && (unsigned long)nInstructionIndex < pRunningScript->Count) {
        const enSimpleScriptInstruction& step = pRunningScript->Instructions[nInstructionIndex];
        if (step.Type != 0) {
            const enWait result = apiAddEffect(step.Type, step.Parameters);
            // The instruction may have moved the index (a skip) or ended the
            // script (a flush); the step now at the index decides the wait.
            if (!pRunningScript)
                return;
            const unsigned long at = (unsigned long)nInstructionIndex;
            const bool waits = at < pRunningScript->Count && pRunningScript->Instructions[at].Wait;
            WaitState = waits ? result : enWait();
        }
        ++nInstructionIndex;
        if (WaitState.isSet())
            return;
    }
    if (pRunningScript)
        endScript();
}

void enTransform::endScript()
{
    decActiveCommandsCount(1);
    if (pOwner)
        pOwner->decActiveCommandsCountOnTree(1);
    // The target is released before the next command overwrites CurrentCommand. pRunningScript
    // must be null too, or apiExecuteCommand would put the queued command back at the end of the
    // queue instead of starting it.
    releaseOnTarget(&CurrentCommand);
    pRunningScript = nullptr;
    if (!lstCommandQueue.empty()) {
        apiExecuteCommand(&lstCommandQueue.front(), 1);
        // The front entry is removed only after the call, which reads the command through a
        // pointer into the queue.
        lstCommandQueue.pop_front();
        return;
    }
    CurrentCommand.Command = ENCT_NONE;
    WaitState = enWait();
}

bool enTransform::isWaitOver()
{
    enTransform* target = CurrentCommand.Target;
    switch (WaitState.Code) {
    case ENWAIT_CHILDREN:
        return IsChildrenProgramsStopped() == 1;
    case ENWAIT_TARGET:
        // The target's count includes commands running on nodes below it, so the wait lasts until
        // that whole branch is idle.
        return !target || target->nActiveCommands == 0;
    case ENWAIT_SHOT:
        if (!target)
            return true;
        if (enEffect* shot = target->apiFindBulletEffect(nullptr)) {
            bindToBullet(shot);
            return true;
        }
        return false;
    default:
        // Animation waits end in updateAnimationQueue, effect waits when
        // the effect leaves the child list.
        return false;
    }
}

enWait enTransform::apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params)
{
    if (NodeInstruction instruction = findNodeInstruction(type))
        return instruction(*this, params);
    enEffectsFactory* factory = enEngine::theEngine ? enEngine::theEngine->pEffectsFactory : nullptr;
    if (!factory)
        return enWait();
    return enWait(factory->apiAddEffect(type, this, params));
}

// ---------------------------------------------------------------------------
// Program states

int enTransform::IsAllProgramsStopped()
{
    if (CurrentCommand.Command != ENCT_NONE)
        return 0;
    return IsChildrenProgramsStopped();
}

int enTransform::IsChildrenProgramsStopped()
{
    for (enEffect* child : getChildren())
        if (child->IsAllProgramsStopped() != 1)
            return 0;
    return 1;
}

int enTransform::IsFiringProgramsStopped()
{
    if (IsFireCommand(CurrentCommand.Command))
        return 0;
    for (enEffect* child : getChildren())
        if (child->IsFiringProgramsStopped() != 1)
            return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Counts and target references

unsigned long enTransform::decActiveCommandsCount(unsigned long n)
{
    // The count is unsigned, so taking 2 from 1 would wrap to a huge number and a wait for zero
    // would not end. It is held at 0 instead.
    if (nActiveCommands < n) {
        QV_assert_failed("ActiveCommandsCount >= decBy", "enTransform", __LINE__);
        nActiveCommands = 0;
    } else {
        nActiveCommands -= n;
    }
    return nActiveCommands;
}

void enTransform::incActiveCommandsCountOnTree(unsigned long n)
{
    for (enTransform* t = this; t; t = t->pOwner)
        t->incActiveCommandsCount(n);
}

void enTransform::decActiveCommandsCountOnTree(unsigned long n)
{
    for (enTransform* t = this; t; t = t->pOwner)
        t->decActiveCommandsCount(n);
}

bool enTransform::holdsTargetReference(int command, const enTransform* target) const
{
    // Taking and releasing a reference both ask this, so the answer must be the same at both
    // times: changing the script set or the command in between would unbalance the target's
    // reference count.
    if (!IsFireCommand(command) || !target)
        return false;
    const enScriptSet* set = getScriptSet(nScriptSet);
    return !set || !set->getScriptName(command);
}

void enTransform::addRefOnTarget(const enCommandData* data)
{
    if (data && holdsTargetReference(data->Command, data->Target))
        intrusive_ptr_add_ref(data->Target);
}

void enTransform::releaseOnTarget(const enCommandData* data)
{
    if (data)
        releaseTarget(data->Command, data->Target);
}

void enTransform::releaseTarget(int command, enTransform* target)
{
    if (holdsTargetReference(command, target))
        intrusive_ptr_release(target);
}

// ---------------------------------------------------------------------------
// Animations

void enTransform::updateAnimationQueue()
{
    // With no animation playing, a waiting entry need not sit out the remaining repeats. After
    // opStopAnimation with 3 repeats left, the count drops to 0 and the front entry starts in this
    // same call.
    if (nCurrentAnimation == 0 && !lstAnimationQueue.empty())
        nAnimationRepeatsLeft = 0;
    if (nAnimationRepeatsLeft != 0)
        return;
    if (WaitState == ENWAIT_ANIMATION)
        WaitState = enWait();
    if (!lstAnimationQueue.empty()) {
        const enQueuedAnimation next = lstAnimationQueue.front();
        lstAnimationQueue.pop_front();
        nCurrentAnimation = next.Animation;
        nAnimationRepeatsLeft = next.Repeats;
        fAnimationParam = next.Param;
        nDefaultAnimation = 0;
        return;
    }
    // With the queue empty the default animation takes over. Starting a queued animation sets the
    // default to 0, which lua_addAnimationToQueue treats as a free node.
    fAnimationParam = 0.0f;
    nCurrentAnimation = nDefaultAnimation;
    nAnimationRepeatsLeft = ENDLESS_REPEATS;
}

void enTransform::lua_addAnimationToQueue(int animation, int repeats)
{
    lstAnimationQueue.push_back({animation, repeats, 0.0f});
    if (nCurrentAnimation != 0)
        return;
    // The free node takes the front entry, which is the one just added only if the queue was empty
    // before.
    const enQueuedAnimation next = lstAnimationQueue.front();
    lstAnimationQueue.pop_front();
    nCurrentAnimation = next.Animation;
    nAnimationRepeatsLeft = next.Repeats;
    fAnimationParam = next.Param;
}

void enTransform::lua_resetAnimations()
{
    lstAnimationQueue.clear();
    nDefaultAnimation = 0;
    fAnimationParam = 0.0f;
    nAnimationRepeatsLeft = ENDLESS_REPEATS;
    nCurrentAnimation = 0;
}

} // namespace Windows
