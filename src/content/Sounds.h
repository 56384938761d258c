#pragma once

#include <memory>

#include "engine/Audio.h"

namespace wr {

// The game's sounds, synthesized in code: built once per program and shared (read-only).
namespace Sounds {

// Car: a seamless engine loop (its pitch follows the speed), the crash, a tyre skid, the nitro's start
// whoosh and its burning loop.
std::shared_ptr<const AudioClip> Engine();
std::shared_ptr<const AudioClip> Crash();
std::shared_ptr<const AudioClip> Skid();
std::shared_ptr<const AudioClip> NitroStart();
std::shared_ptr<const AudioClip> NitroLoop();

// Interface: a button click, a coin, a power-up, a purchase, an error buzz and a chest opening.
std::shared_ptr<const AudioClip> Click();
std::shared_ptr<const AudioClip> Coin();
std::shared_ptr<const AudioClip> PowerUp();
std::shared_ptr<const AudioClip> Purchase();
std::shared_ptr<const AudioClip> Error();
std::shared_ptr<const AudioClip> ChestOpen();

// A looping music bed: a bass line and an arpeggio, 8 bars at 120 beats per minute (16 s).
std::shared_ptr<const AudioClip> Music();

} // namespace Sounds

} // namespace wr
