#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace wr {

// Number of the running engine world; bumped each time a World is created. Static state of the game
// compares against it and resets itself when it finds a newer world, so every world starts as a fresh
// program would.
uint64_t WorldGeneration();

// A static value that belongs to one engine world: it holds its initial value again in every new world.
// Use for the game's static members (`GameManager::GameState`, `Instance` pointers, static flags).
template <class T>
class PerWorld {
public:
    PerWorld() : make([] { return T{}; }) {}
    PerWorld(T initial) : make([initial] { return initial; }) {}

    T& Get() {
        if (generation != WorldGeneration()) {
            value.emplace(make());
            generation = WorldGeneration();
        }
        return *value;
    }
    const T& Get() const { return const_cast<PerWorld*>(this)->Get(); }
    operator T&() { return Get(); }
    operator const T&() const { return Get(); }
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }
    PerWorld& operator=(T v) {
        Get() = std::move(v);
        return *this;
    }

private:
    std::function<T()> make;
    std::optional<T> value;
    uint64_t generation = 0;
};

} // namespace wr
