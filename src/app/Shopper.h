#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/profile/Price.h"

namespace wr {

class Button;

// One thing the autopilot bought in the garage.
struct Purchase {
    std::string Item;    // "car" or "upgrade"
    int CarId = 0;       // the car bought
    std::string Upgrade; // the upgrade raised, or the booster (single-use item) bought
    int Level = 0;       // ... to this level
    Price Cost;
};

// The profile's money at one moment.
struct Money {
    int Coins = 0;
    int Keys = 0;
    int Chests = 0;
    // Car details held, by their profile key ("car_3"); cars without details are left out.
    std::map<std::string, int> Details;

    // What the profile holds now (zeros before a profile is loaded).
    static Money Held();
};

// The autopilot's shopping in the garage between runs, pressing the garage's and the shop's controls as
// a player does (PressControl): the next car of the carousel after the current one that it can afford
// (browsed to with the arrow and bought with the purchase control, so that it drives the next run), then
// the cheapest upgrade level it can pay, in the upgrades panel: the lowest coin price, else the lowest
// key price; then, on the shop's boosters tab, one of a booster it presses at a run's start and holds
// fewer of than a run takes (the start nitro once, the score booster three times, the random one once),
// the first of them it can pay.
class Shopper {
public:
    // `frame` runs one frame of the game, while a panel opens or closes.
    explicit Shopper(std::function<void()> frame) : frame(std::move(frame)) {}

    // Shops once in the garage (the game in Menu); what was bought, in order.
    std::vector<Purchase> Shop();

private:
    bool press(Button* control);
    void buyCar(std::vector<Purchase>& bought);
    void buyUpgrade(std::vector<Purchase>& bought);
    void buyBooster(std::vector<Purchase>& bought);
    // Browses back to the car that drives the next run when a car not owned stands on display.
    void showCurrentCar();

    std::function<void()> frame;
};

} // namespace wr
