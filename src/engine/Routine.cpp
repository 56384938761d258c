/*
 * Runs coroutines as routines that wait on time, frames, predicates or each other. Start gives a
 * frame a RoutineState in a slot and runs it to its first wait; each awaiter records what it waits
 * for and calls Suspended, and Poll or PollEndOfFrame resumes those that are due. Finish hands
 * control straight to a waiting parent. Releasing a routine destroys its frame at once, but its
 * slot is reused only after compact(), which does nothing while a poll is under way.
 */
#include "engine/Routine.h"

#include <array>
#include <exception>
#include <new>

#include "engine/Log.h"
#include "engine/RoutineScheduler_local.h"
#include "engine/World.h"

namespace wr {

namespace {

// Free lists of coroutine frames by size class. Blocks are kept for reuse, so once the routines of a
// run have been seen, starting them again allocates nothing.
class FramePool {
public:
    // A frame takes the smallest class that holds it: 300 bytes uses a 512-byte block. Frames
    // above 4096 bytes go to the global heap and are not pooled.
    static constexpr std::array<size_t, 6> Classes{128, 256, 512, 1024, 2048, 4096};

    void* Allocate(size_t size) {
        int c = classOf(size);
        if (c < 0)
            return ::operator new(size);
        if (Block* b = free[c]) {
            free[c] = b->Next;
            return b;
        }
        return ::operator new(Classes[c]);
    }
    // `size` must be the size given to Allocate, because it alone decides which list the block
    // joins.
    void Release(void* p, size_t size) {
        int c = classOf(size);
        if (c < 0) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<Block*>(p);
        b->Next = free[c];
        free[c] = b;
    }

private:
    // The link is written into the free block itself, so the lists need no memory of their own.
    struct Block {
        Block* Next;
    };
    static int classOf(size_t size) {
        for (size_t i = 0; i < Classes.size(); ++i)
            if (size <= Classes[i])
                return static_cast<int>(i);
        return -1;
    }
    std::array<Block*, Classes.size()> free{};
};

FramePool& framePool() {
    static FramePool* pool = new FramePool(); // never destroyed: frames may be freed at exit
    return *pool;
}

// Shared by all schedulers and raised before use, so the first serial is 1 and 0 can mean "no
// routine".
uint64_t nextSerial = 0;

RoutineState& stateOf(Routine::Handle h) {
    return *h.promise().State;
}

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return framePool().Allocate(size);
}
void Routine::promise_type::operator delete(void* p, std::size_t size) {
    framePool().Release(p, size);
}

// Returning instead of rethrowing sends the coroutine on to its final suspend point, so an
// exception does not reach the code that resumed it.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine failed and was ended: ") + e.what());
    } catch (...) {
        Log::Error("A routine failed and was ended.");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle)
            handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle)
        handle.destroy();
}

// The child's handle is returned rather than resumed here, so the child starts at once without a
// nested resume() on the stack.
std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    return RoutineScheduler::Current().StartChild(Release(), stateOf(parent));
}

// Finish destroys the frame that holds this awaiter. That is allowed because the coroutine is
// already suspended, but nothing here may touch the frame afterwards.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    return RoutineScheduler::Current().Finish(stateOf(h));
}

// Slots are reused, so the serial must match too: a handle to an ended routine stays false after
// another one takes its slot.
bool RoutineHandle::IsRunning() const {
    World* w = World::CurrentOrNull();
    return w && serial != 0 && w->Routines().IsRunning(slot, serial);
}

void RoutineHandle::Stop() {
    if (World* w = World::CurrentOrNull())
        w->Routines().Stop(slot, serial);
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.Wait = RoutineWait::Other;
    s.OtherSlot = slot;
    s.OtherSerial = serial;
    RoutineScheduler::Current().Suspended(s);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.Wait = RoutineWait::GameTime;
    s.Until = Time::GameTime() + Seconds;
    // The frame number makes even a wait of 0 seconds last until a later frame: started in frame
    // 10, it is due in time at once but resumes in frame 11 at the earliest.
    s.Frame = Time::FrameCount();
    RoutineScheduler::Current().Suspended(s);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.Wait = RoutineWait::RealTime;
    s.Until = Time::RealTime() + Seconds;
    s.Frame = Time::FrameCount();
    RoutineScheduler::Current().Suspended(s);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.Wait = RoutineWait::NextFrame;
    s.Frame = Time::FrameCount();
    RoutineScheduler::Current().Suspended(s);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    // ready() is false for this wait, so Poll passes over it and PollEndOfFrame resumes it.
    s.Wait = RoutineWait::EndOfFrame;
    RoutineScheduler::Current().Suspended(s);
}

// `test` runs on each Poll until it returns true, so `context` must stay valid for the whole wait.
void detail::WaitOnPredicate(Routine::Handle h, bool (*test)(void*), void* context) {
    RoutineState& s = stateOf(h);
    s.Wait = RoutineWait::Predicate;
    s.Test = test;
    s.TestContext = context;
    RoutineScheduler::Current().Suspended(s);
}

// ---- scheduler ----

RoutineScheduler::RoutineScheduler() {
    slots.reserve(64);
    active.reserve(64);
    freeSlots.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    // States are allocated one by one, so references to them, such as the promise's State pointer,
    // survive growth of `slots`.
    for (RoutineState* s : slots) {
        if (s->Alive && s->Coroutine)
            s->Coroutine.destroy();
        delete s;
    }
}

RoutineScheduler& RoutineScheduler::Current() {
    return World::Current().Routines();
}

// Gives the coroutine a slot, reusing the one freed last if there is one. The promise must point
// to its state before the first resume, because the awaiters reach the scheduler's data through
// it.
RoutineState& RoutineScheduler::allocate(Routine::Handle h, Component* owner) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back(new RoutineState());
    }
    RoutineState& s = *slots[slot];
    s = RoutineState{};
    s.Coroutine = h;
    s.Owner = owner;
    s.Serial = ++nextSerial;
    s.Slot = slot;
    s.Alive = true;
    h.promise().State = &s;
    active.push_back(slot);
    return s;
}

uint32_t RoutineScheduler::SlotOf(const RoutineState& state) const {
    return state.Slot;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    RoutineState& s = allocate(h, owner);
    // The handle is built before resume(), since the routine may run to its end in that call; the
    // handle then just reports that it is not running.
    RoutineHandle handle(SlotOf(s), s.Serial);
    resume(s);
    return handle;
}

// The child inherits the parent's owner, so StopAll finds both. The parent leaves the running
// state and waits on Child, which ready() does not resume; Finish or stop() wakes it.
std::coroutine_handle<> RoutineScheduler::StartChild(Routine::Handle child, RoutineState& parent) {
    RoutineState& c = allocate(child, parent.Owner);
    c.Parent = &parent;
    parent.Wait = RoutineWait::Child;
    parent.Child = &c;
    parent.Running = false;
    c.Running = true;
    if (parent.StopRequested) {
        // The parent was stopped while it ran; it ends here, and so does the child it was starting.
        c.Parent = nullptr;
        parent.Child = nullptr;
        release(c);
        release(parent);
        return std::noop_coroutine();
    }
    return child;
}

// The parent goes on within the same resume, without waiting for a frame. With no live parent, the
// no-op coroutine returns control to whoever called resume().
std::coroutine_handle<> RoutineScheduler::Finish(RoutineState& state) {
    RoutineState* parent = state.Parent;
    release(state);
    if (parent && parent->Alive) {
        parent->Child = nullptr;
        parent->Wait = RoutineWait::None;
        parent->Running = true;
        return parent->Coroutine;
    }
    return std::noop_coroutine();
}

// Awaiters call this last, after filling in the wait. A stop requested while the routine ran takes
// effect here, now that its frame is suspended and can be destroyed.
void RoutineScheduler::Suspended(RoutineState& state) {
    state.Running = false;
    if (state.StopRequested)
        release(state); // destroys the frame: nothing may touch it after this
}

void RoutineScheduler::release(RoutineState& state) {
    if (!state.Alive)
        return;
    // The state is marked dead and its handle taken before the frame is destroyed, so destructors
    // of the routine's locals that call back into the scheduler find it already ended.
    state.Alive = false;
    Routine::Handle h = std::exchange(state.Coroutine, {});
    if (h)
        h.destroy();
}

// Stops the innermost child first, so frames end from the inside out. If A waits for B and B for
// C, stopping B ends C, then B, and wakes A; the inner calls pass false, so B is not woken by the
// end of C.
void RoutineScheduler::stop(RoutineState& state, bool resumeParent) {
    if (!state.Alive)
        return;
    if (state.Child)
        stop(*state.Child, false);
    state.Child = nullptr;
    RoutineState* parent = resumeParent ? state.Parent : nullptr;
    if (state.Parent && !resumeParent && state.Parent->Child == &state)
        state.Parent->Child = nullptr;
    // Cutting the link matters when this routine is still running: its later Finish must not
    // resume a parent that was already woken below.
    state.Parent = nullptr;
    if (state.Running) {
        state.StopRequested = true; // ends at its next wait
    } else {
        release(state);
    }
    if (parent && parent->Alive && parent->Wait == RoutineWait::Child) {
        // A child stopped on its own: its parent waits for it no longer.
        parent->Child = nullptr;
        parent->Wait = RoutineWait::NextFrame;
        // One frame back makes the wait due already: in frame 10 it stores 9, so the next Poll
        // resumes the parent, even in this same frame.
        parent->Frame = Time::FrameCount() - 1;
    }
}

void RoutineScheduler::Stop(uint32_t slot, uint64_t serial) {
    if (RoutineState* s = Find(slot, serial))
        stop(*s, true);
}

// The first pass takes routines without a parent, whose children end with them; the second takes
// what is left. Both re-read the size, since destroying a frame can run code that adds routines.
void RoutineScheduler::StopAll(Component* owner) {
    for (size_t i = 0; i < active.size(); ++i) {
        RoutineState* s = slots[active[i]];
        if (s->Alive && s->Owner == owner && s->Parent == nullptr)
            stop(*s, false);
    }
    for (size_t i = 0; i < active.size(); ++i) {
        RoutineState* s = slots[active[i]];
        if (s->Alive && s->Owner == owner)
            stop(*s, false);
    }
    if (polling == 0)
        compact();
}

// A routine asked to stop counts as not running although its frame is still alive, so those
// waiting for it may go on. Find still returns it.
bool RoutineScheduler::IsRunning(uint32_t slot, uint64_t serial) const {
    return slot < slots.size() && slots[slot]->Serial == serial && slots[slot]->Alive &&
           !slots[slot]->StopRequested;
}

RoutineState* RoutineScheduler::Find(uint32_t slot, uint64_t serial) {
    if (slot < slots.size() && slots[slot]->Serial == serial && slots[slot]->Alive)
        return slots[slot];
    return nullptr;
}

bool RoutineScheduler::ready(const RoutineState& s) const {
    switch (s.Wait) {
    case RoutineWait::GameTime:
        return Time::FrameCount() > s.Frame && Time::GameTime() >= s.Until;
    case RoutineWait::RealTime:
        return Time::FrameCount() > s.Frame && Time::RealTime() >= s.Until;
    case RoutineWait::NextFrame:
        return Time::FrameCount() > s.Frame;
    case RoutineWait::Predicate:
        return s.Test(s.TestContext);
    case RoutineWait::Other:
        return !IsRunning(s.OtherSlot, s.OtherSerial);
    // None, Child and EndOfFrame are resumed by other paths, so Poll must not wake them.
    default:
        return false;
    }
}

void RoutineScheduler::resume(RoutineState& s) {
    s.Wait = RoutineWait::None;
    // Set before the coroutine runs, so that a stop from inside it becomes a request instead of
    // destroying the frame being executed.
    s.Running = true;
    s.Coroutine.resume(); // `s` may be released from here on
}

void RoutineScheduler::Poll() {
    ++polling;
    // The count is fixed first: routines started during the pass have already run to their first
    // wait and are looked at in the next pass. Indexing stays valid if `active` grows.
    size_t count = active.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *slots[active[i]];
        if (s.Alive && !s.Running && ready(s))
            resume(s);
    }
    --polling;
    compact();
}

void RoutineScheduler::PollEndOfFrame() {
    ++polling;
    // A routine that waits for the end of the frame again during this pass is not visited twice;
    // it resumes in the next pass.
    size_t count = active.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *slots[active[i]];
        if (s.Alive && !s.Running && s.Wait == RoutineWait::EndOfFrame)
            resume(s);
    }
    --polling;
    compact();
}

// Packs the live slots in place, keeping their start order, and frees the others: [3, 5, 7] with 5
// dead becomes [3, 7]. It waits for the outermost poll to end because moving entries would upset
// the loops that index them.
void RoutineScheduler::compact() {
    if (polling > 0)
        return;
    size_t out = 0;
    for (size_t i = 0; i < active.size(); ++i) {
        uint32_t slot = active[i];
        if (slots[slot]->Alive)
            active[out++] = slot;
        else
            freeSlots.push_back(slot);
    }
    active.resize(out);
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    // Dead entries can remain until the next compact(), so they are skipped. Routines asked to
    // stop but still alive are counted.
    for (uint32_t slot : active)
        n += slots[slot]->Alive ? 1 : 0;
    return n;
}

} // namespace wr
