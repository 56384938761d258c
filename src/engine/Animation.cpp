/*
 * Runs a small state machine driven by named parameters. Setters only write the parameter list;
 * nothing moves until Update or Apply calls fire, which tests the transitions against those values
 * and passes the chosen state to enter. Afterwards runCurrent runs the frame action of whichever
 * state is then current. States are referred to by name and looked up in the table at each use, so
 * a name without a row is ignored rather than entered.
 */
#include "engine/Animation.h"

#include "engine/World.h"

namespace wr {

Animator::Parameter* Animator::find(std::string_view name) {
    for (Parameter& p : parameters)
        if (p.Name == name)
            return &p;
    return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const Parameter& p : parameters)
        if (p.Name == name)
            return &p;
    return nullptr;
}

// Finds or adds the parameter. A known name takes the new type but keeps its value and count. The
// reference lasts only until the next new name, since adding one can move the list's storage.
Animator::Parameter& Animator::parameter(std::string_view name, Kind type) {
    if (Parameter* p = find(name)) {
        p->Type = type;
        return *p;
    }
    parameters.push_back(Parameter{std::string(name), type, 0, 0});
    return parameters.back();
}

void Animator::SetTrigger(std::string_view name) {
    Parameter& p = parameter(name, Kind::Trigger);
    p.Value = 1;
    ++p.Count;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = find(name); p && p->Type == Kind::Trigger)
        p->Value = 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    parameter(name, Kind::Bool).Value = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    parameter(name, Kind::Float).Value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->Value != 0;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = find(name);
    return p ? p->Value : 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->Type == Kind::Trigger && p->Value != 0;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = find(name);
    return p ? p->Count : 0;
}

// A parameter nobody has set reads as 0, so IfNot holds for it, and so does Less with a threshold
// of 1. Trigger also demands the trigger type: a bool of the same name set to true does not
// satisfy it.
bool Animator::holds(const Condition& condition) const {
    const Parameter* p = find(condition.Parameter);
    const float value = p ? p->Value : 0.0f;
    switch (condition.Kind) {
    case ConditionKind::Trigger:
        return p && p->Type == Kind::Trigger && value != 0;
    case ConditionKind::If:
        return value != 0;
    case ConditionKind::IfNot:
        return value == 0;
    case ConditionKind::Greater:
        return value > condition.Threshold;
    case ConditionKind::Less:
        return value < condition.Threshold;
    }
    return false;
}

const Animator::State* Animator::state(std::string_view name) const {
    for (const State& s : States)
        if (s.Name == name)
            return &s;
    return nullptr;
}

// Name and time are set before OnEnter runs, so a Play made inside the action is not overwritten
// on return.
void Animator::enter(const State& next) {
    current = next.Name;
    stateTime = 0;
    if (next.OnEnter)
        next.OnEnter(Object());
}

void Animator::Play(std::string_view name) {
    if (const State* next = state(name))
        enter(*next);
}

void Animator::Start() {
    if (current.empty() && !States.empty())
        enter(States.front());
}

void Animator::Apply() {
    if (States.empty())
        return;
    Start();
    fire();
    runCurrent();
}

// Takes at most one transition per call, so a chain A to B to C needs two frames even when both
// rows already hold.
bool Animator::fire() {
    for (const Transition& t : Transitions) {
        if (!t.From.empty() ? t.From != current : t.To == current)
            continue;
        if (t.ExitTime >= 0 && stateTime < t.ExitTime)
            continue;
        bool ready = true;
        for (const Condition& c : t.Conditions)
            ready = ready && holds(c);
        if (!ready)
            continue;
        // The target is looked up before any trigger is cleared: a row naming an unknown state
        // uses up nothing and leaves the choice to later rows.
        const State* next = state(t.To);
        if (!next)
            continue;
        // Cleared before entering, so a trigger that OnEnter sets again survives for the next
        // check.
        for (const Condition& c : t.Conditions)
            if (c.Kind == ConditionKind::Trigger)
                ResetTrigger(c.Parameter);
        enter(*next);
        return true;
    }
    return false;
}

void Animator::runCurrent() {
    if (const State* now = state(current); now && now->OnUpdate)
        now->OnUpdate(Object(), stateTime);
}

void Animator::Update() {
    if (States.empty())
        return;
    // Time is added before the check, so ExitTime is compared with time that includes this frame.
    // A state entered by this frame's transition starts its OnUpdate at 0.
    stateTime += UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    fire();
    runCurrent();
}

} // namespace wr
