#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/PerWorld.h"

namespace wr {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Unsubscribe(uint64_t id) = 0;
};
} // namespace detail

// Unsubscribes its callback when destroyed or reset. Hold it as a member of the subscriber, and the
// subscription ends with the subscriber. Safe to outlive the event.
class EventToken {
public:
    EventToken() = default;
    EventToken(std::weak_ptr<detail::EventCore> core, uint64_t id) : core(std::move(core)), id(id) {}
    EventToken(EventToken&& other) noexcept : core(std::move(other.core)), id(other.id) { other.id = 0; }
    EventToken& operator=(EventToken&& other) noexcept {
        if (this != &other) {
            Reset();
            core = std::move(other.core);
            id = other.id;
            other.id = 0;
        }
        return *this;
    }
    EventToken(const EventToken&) = delete;
    EventToken& operator=(const EventToken&) = delete;
    ~EventToken() { Reset(); }

    void Reset() {
        if (auto c = core.lock(); c && id != 0)
            c->Unsubscribe(id);
        core.reset();
        id = 0;
    }
    bool Active() const { return id != 0 && !core.expired(); }

private:
    std::weak_ptr<detail::EventCore> core;
    uint64_t id = 0;
};

// A multicast callback. Subscribers are called in subscription order over a snapshot taken when the
// raise starts: a subscription or unsubscription made during a raise takes effect from the next raise.
// An event belongs to one engine world: it drops every subscriber when a new world starts.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    [[nodiscard]] EventToken Subscribe(Callback callback) {
        Core& c = core();
        uint64_t id = ++c.NextId;
        c.Entries.push_back(std::make_unique<Entry>(Entry{id, std::move(callback), false}));
        return EventToken(c.weak_from_this(), id);
    }

    void Raise(Args... args) {
        auto c = coreShared();
        size_t count = c->Entries.size();
        ++c->Raising;
        for (size_t i = 0; i < count; ++i) {
            Entry* e = c->Entries[i].get();
            e->Invoke(args...);
        }
        if (--c->Raising == 0)
            c->Compact();
    }

    size_t SubscriberCount() {
        size_t n = 0;
        for (auto& e : core().Entries)
            n += e->Removed ? 0 : 1;
        return n;
    }
    void Clear() { state.reset(); }

private:
    struct Entry {
        uint64_t id;
        Callback callback;
        bool Removed;
        void Invoke(Args&... args) { callback(args...); }
    };
    struct Core : detail::EventCore, std::enable_shared_from_this<Core> {
        std::vector<std::unique_ptr<Entry>> Entries;
        uint64_t NextId = 0;
        int Raising = 0;
        bool Dirty = false;
        void Unsubscribe(uint64_t id) override {
            for (auto& e : Entries)
                if (e->id == id)
                    e->Removed = true;
            Dirty = true;
            if (Raising == 0)
                Compact();
        }
        void Compact() {
            if (!Dirty)
                return;
            std::erase_if(Entries, [](const std::unique_ptr<Entry>& e) { return e->Removed; });
            Dirty = false;
        }
    };

    Core& core() { return *coreShared(); }
    std::shared_ptr<Core> coreShared() {
        if (!state || generation != WorldGeneration()) {
            state = std::make_shared<Core>();
            generation = WorldGeneration();
        }
        return state;
    }

    std::shared_ptr<Core> state;
    uint64_t generation = 0;
};

} // namespace wr
