#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

class BonusTakeTrigger;

// The pickup collector of a car as the track sees it: the segments hand it the pickups the car reaches
// and tell it of the ones they take back into their pools.
class PickupCollector {
public:
    virtual ~PickupCollector() = default;
    // The magnet runs: pickups are handed over from farther ahead and behind, whatever their lane.
    virtual bool IsMagnet() const = 0;
    // Takes the pickup the car reached.
    virtual void Trigger(BonusTakeTrigger* bonus) = 0;
    // The pickup object goes back into its pool: the collector lets go of it.
    virtual void DeactivateBonus(GameObject& t) = 0;
};

// The player's car as the track sees it. The car is made in the layer above the track: it registers
// itself here when it becomes the player's, and the track keeps its ring ahead of it, bends the world at
// its pace and hands it the pickups it reaches.
class PlayerCar {
public:
    // The player's car; empty while there is none.
    static inline PerWorld<Ref<PlayerCar>> Instance{};

    virtual ~PlayerCar() = default;
    // The car's root object, the one its trigger collider sits on.
    virtual GameObject& CarObject() = 0;
    // The car has crashed.
    virtual bool IsDead() const = 0;
    virtual float Speed() const = 0;
    virtual float MaxSpeed() const = 0;
    // The pickup collector among the car's descendants; null without.
    virtual PickupCollector* Collector() = 0;
};

} // namespace wr
