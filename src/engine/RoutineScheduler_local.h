#pragma once

#include <cstdint>
#include <vector>

#include "engine/Routine.h"

namespace wr {

enum class RoutineWait { None, GameTime, RealTime, NextFrame, EndOfFrame, Predicate, Child, Other };

// One running routine (or a child routine awaited by another). Slots are reused; `Serial` tells
// generations apart so that stale handles never match.
struct RoutineState {
    Routine::Handle Coroutine;
    Component* Owner = nullptr;
    uint64_t Serial = 0;
    uint32_t Slot = 0;
    bool Alive = false;
    RoutineWait Wait = RoutineWait::None;
    double Until = 0;
    int64_t Frame = 0;
    bool (*Test)(void*) = nullptr;
    void* TestContext = nullptr;
    RoutineState* Parent = nullptr; // set for a child: resumed when the child ends
    RoutineState* Child = nullptr;  // the child this routine awaits
    uint32_t OtherSlot = 0;         // Wait == Other: the routine awaited by handle
    uint64_t OtherSerial = 0;
    bool Running = false;       // executing right now (between a resume and its next wait)
    bool StopRequested = false; // stopped while executing: ends at its next wait
};

// Runs the routines of one engine world. Resumption happens in Poll (after Update) and in
// PollEndOfFrame; everything else only records waits.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Routine routine, Component* owner);
    // Starts `child` on behalf of `parent` (co_await of a Routine); returns the coroutine to run now.
    std::coroutine_handle<> StartChild(Routine::Handle child, RoutineState& parent);
    void Stop(uint32_t slot, uint64_t serial);
    void StopAll(Component* owner);
    bool IsRunning(uint32_t slot, uint64_t serial) const;
    RoutineState* Find(uint32_t slot, uint64_t serial);
    // Called from a routine's final suspension; returns the coroutine to continue with.
    std::coroutine_handle<> Finish(RoutineState& state);
    // Called by every wait as its last action: records that the routine stopped executing, and ends
    // it there when it was stopped meanwhile.
    void Suspended(RoutineState& state);

    void Poll();
    void PollEndOfFrame();
    size_t RunningCount() const;
    uint32_t SlotOf(const RoutineState& state) const;

    static RoutineScheduler& Current();

private:
    RoutineState& allocate(Routine::Handle h, Component* owner);
    void release(RoutineState& state);
    void stop(RoutineState& state, bool resumeParent);
    bool ready(const RoutineState& state) const;
    void compact();
    void resume(RoutineState& state);

    std::vector<RoutineState*> slots; // index = slot number; owned
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> active; // slots in start order
    std::vector<uint32_t> releasedDuringPoll;
    int polling = 0;
};

} // namespace wr
