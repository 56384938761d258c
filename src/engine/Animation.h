#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace wr {

// An animation controller: named parameters (triggers, bools, floats) that code sets, and a small state
// table supplied by content that moves between states when the parameters say so. Each state may run
// an action when it is entered and every frame while it is current; that is where content animates its
// objects (show a bubble, fade a label, pulse a badge).
//
// Transitions are checked once per frame while the component runs, in table order; the first whose
// conditions all hold fires, and the triggers it tested are used up. A trigger nothing uses stays set.
// Setting a parameter the controller has not seen yet adds it. Without states the controller only
// keeps its parameters, which is all some callers need.
class Animator final : public Component {
public:
    enum class ConditionKind {
        Trigger, // the trigger is set (and is used up when the transition fires)
        If,      // the bool is true
        IfNot,   // the bool is false
        Greater, // the float is above Threshold
        Less,    // the float is below Threshold
    };
    struct Condition {
        ConditionKind Kind = ConditionKind::Trigger;
        std::string Parameter;
        float Threshold = 0;
    };
    struct Transition {
        // The state it leaves; empty for any state (it never re-enters the state it would leave).
        std::string From;
        std::string To;
        // Every one must hold; none makes the transition wait for ExitTime alone.
        std::vector<Condition> Conditions;
        // Seconds spent in From before it may fire; below 0 for no wait.
        float ExitTime = -1;
    };
    struct State {
        std::string Name;
        // Run with the controller's object when the state is entered.
        std::function<void(GameObject&)> OnEnter;
        // Run every frame while the state is current, with the seconds since it was entered.
        std::function<void(GameObject&, float)> OnUpdate;
    };

    // The first state is entered before the controller's first frame.
    std::vector<State> States;
    std::vector<Transition> Transitions;
    // State time runs on real time, so the controller animates while the game clock is stopped (screens
    // shown during a pause).
    bool UnscaledTime = false;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    // False / 0 for a parameter that was never set.
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    // The trigger is set and not used up yet.
    bool IsTriggerSet(std::string_view name) const;
    // How many times SetTrigger was called with the name, used up or not.
    int TriggerCount(std::string_view name) const;

    // The current state's name; empty before the first frame or without states.
    const std::string& CurrentState() const { return current; }
    // Seconds since the current state was entered.
    float StateTime() const { return stateTime; }
    // Enters a state at once (content and tests); nothing when the table has no such state.
    void Play(std::string_view state);
    // Does now what the next frame would do with the parameters as they are, without advancing time:
    // enters the first state when none is current, fires the transition that holds and runs the
    // current state's frame action. For code that sets a trigger and needs its state at once.
    void Apply();

    void Start() override;
    void Update() override;

private:
    enum class Kind { Trigger, Bool, Float };
    struct Parameter {
        std::string Name;
        Kind Type = Kind::Float;
        float Value = 0;
        int Count = 0; // SetTrigger calls
    };

    Parameter* find(std::string_view name);
    const Parameter* find(std::string_view name) const;
    Parameter& parameter(std::string_view name, Kind type);
    bool holds(const Condition& condition) const;
    const State* state(std::string_view name) const;
    void enter(const State& next);
    // Fires the first transition that holds; true when one did.
    bool fire();
    void runCurrent();

    std::vector<Parameter> parameters;
    std::string current;
    float stateTime = 0;
};

} // namespace wr
