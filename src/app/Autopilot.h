#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutopilotReport.h"
#include "app/Shopper.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "game/car/BotsManager.h"
#include "game/track/TubeData.h"

namespace wr {

class Button;
class Component;
class Pilot;
class TubeCarController;

// What the autopilot does when the continue offer opens after a crash.
enum class ContinueChoice {
    Never, // lets the offer run out
    Keys,  // pays keys while it holds enough
    Free,  // takes the free continue when it is offered
    Any,   // the free continue when offered, else keys while it holds enough
};

// How the autopilot steers, tuned by "Data/Autopilot" (AutopilotTuning).
enum class PilotKind {
    LookAhead, // rays along the wall at every lane, toward the lane clear the farthest (LookAheadPilot)
    Planner,   // steering plans from the car's state over the obstacles ahead (PlannerPilot)
};

struct AutopilotOptions {
    // Seconds to drive once the car is released (physics time of the live car).
    double Seconds = 60;
    // Seed of the world's random numbers.
    uint64_t Seed = 1;
    // Folder of the settings store; empty uses a temporary store.
    std::string DataDir;
    // Keeps a shield on the car, so that every hit is survived and the run lasts its full length
    // (benchmarks of a steady run). Off: the run ends at the first unprotected hit.
    bool Protected = false;
    // At the continue offer.
    ContinueChoice Continue = ContinueChoice::Never;
    // How it steers.
    PilotKind Pilot = PilotKind::LookAhead;
    // When not empty, the layouts the tube draws from in place of the catalogue "Data/Tubes" (a check
    // of chosen layouts in the real game).
    std::vector<TubeData> Layouts;
    // Watches the finish screen's advert that doubles the run's coins.
    bool DoubleReward = false;
    // Runs played in a row, each after the finish screen's play again (or, when the driving time ran
    // out first, the pause screen's restart).
    int Runs = 1;
    // The game backend: empty for the embedded one in the data folder, "offline", or a server's URL.
    std::string Backend;
    // The certificate authorities of an https:// backend; empty: the system's.
    std::string BackendCa;
    // After every run: back to the garage, shop there (Shopper) and start the next run with play; at
    // every run's start, use the boosters held.
    bool Spend = false;
};

// Plays the game without a window: boots the world and the game scene, presses play, and drives in frames
// of 1/60 s of real time, steered by the pilot its options name (LookAheadPilot or PlannerPilot), and
// collects what it passes. An unprotected hit crashes the car and opens the continue offer, where it
// does what its options say; the run ends on the finish screen, which may double the coins for an
// advert, and the next run starts through its play again. Each run's summary is an AutopilotReport.
class Autopilot {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    explicit Autopilot(const AutopilotOptions& options);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Loads the first scene and runs frames until the garage takes input (the game scene's menu is up and
    // its fade-in is over).
    bool Boot();
    // Presses play and runs frames until the player's car is released onto the track.
    bool Start();
    // Drives for `seconds` of the car's physics time (whole physics steps), steering as it goes and
    // answering the continue offer; stops early when the run ends.
    void Drive(double seconds);
    // On the finish screen: asks for the doubling advert when the options say so and waits for its
    // outcome, then for the count-up to end.
    void SettleFinish();
    // Runs frames until the profile's pending upload has been sent and answered (at most a few seconds).
    void SettleUploads();
    // Starts the next run: the finish screen's play again, the pause screen's restart when the run has
    // not ended, or the garage's play when the game is in the garage; runs frames until the new car is
    // released.
    bool PlayAgain();
    // Leaves the run for the garage: the finish screen's garage button, or the pause screen's when the
    // run has not ended; runs frames until the garage is up, then opens the chests held in its popup.
    bool GoToGarage();
    // One frame while a control comes up (a panel opening, the shopping): the backend's answers are
    // awaited first, so that they land on the same frame on every run of a seed.
    void WaitFrame();
    // One frame: the answer to an open continue offer, the steering decision, then the world's frame
    // with its physics steps.
    void Frame();
    // Asks the pilot and presses or releases the steering controls (Frame calls it before each frame). The
    // decision takes the world as it stands; `seconds`, the coming frame's length, does not change it.
    void Steer(double seconds);
    // The run has ended (the game is in Finish).
    bool Finished() const;

    World& GetWorld() { return *world; }
    TubeCarController* Car() const;
    // Physics steps the released car has driven.
    int64_t DrivenSteps() const;
    AutopilotReport Report() const;
    const std::string& Error() const { return error; }
    bool DataFolderLocked() const { return dataFolderLocked; }
    // Chests the last GoToGarage opened.
    int ChestsOpened() const { return chestsOpened; }

private:
    enum class Steering { Straight, Left, Right };
    // Presses a control as a player does (PressControl), running frames while it comes up.
    bool press(Button* control);
    // The named control of a screen, pressed; an error names it when it cannot be pressed.
    bool pressOn(const Component* screen, std::string_view control);
    // The garage's play control, once the chests held are opened.
    bool pressPlay();
    // The run's pause control.
    bool pause();
    // While the continue offer is open (the run's time ran out just as the car crashed), turns it down with
    // its skip control as a player does and waits for the finish screen (after an owed advert); true when
    // no offer is open or the finish screen came up.
    bool declineOffer();
    // Opens the chests held in the garage's popup, one step a frame (at most ChestsSecondsLimit).
    void openChests();
    class DriveClock;
    void setSteering(Steering next);
    // Waits, in real time, until the backend client has answered what it was asked (at most 10 s).
    void waitForBackend();
    // Runs frames until the player's car is released onto the track, then starts counting a run.
    bool awaitRelease();
    void beginRun();
    // The run just reported is left for the garage or the next run: the adverts shown from now on (an
    // interstitial on the way among them) count in the next run.
    void leaveRun();
    // Presses every booster button the run offers, as often as it takes them; false while one of them
    // cannot be tapped yet.
    bool useBoosters();
    // Opens and takes the chest the garage's popup shows, one step a frame.
    void takeChests();
    void answerOffer();
    // The pilot of the options, with its tuning; false with the error set when it cannot be made.
    bool makePilot();

    AutopilotOptions options;
    std::unique_ptr<World> world;
    std::unique_ptr<Pilot> pilot;
    Steering steering = Steering::Straight;
    // The run's steering controls, held through their keys.
    Ref<Button> steerLeft, steerRight;
    int ringSize = 0;
    // Per run: driven steps at its start, its last crash, its number and what it spent and earned.
    int64_t runStartStep = 0;
    int64_t crashStep = -1;
    bool wasDead = false;
    bool offerAnswered = false;
    int run = 0;
    int missionsAtStart = 0;
    int keysSpent = 0;
    int64_t moneyAtStart = 0;
    int advertsAtStart = 0;
    bool runLeft = true;
    BotsManager::Tally botsAtStart;
    std::map<std::string, int> boostersUsed;
    bool boostersOffered = false;
    int chestsOpened = 0;
    Ref<DriveClock> clock;
    double bootSeconds = 0;
    std::string error;
    bool dataFolderLocked = false;
};

// Boots and plays options.Runs runs, each driven for options.Seconds, handing each run's report to
// `eachRun` as soon as the run (and the shopping after it) is done; a failure report is the last. Keeps
// none of them, so that a long series holds no more memory than one run.
void RunAutopilot(const AutopilotOptions& options,
                  const std::function<void(const AutopilotReport&)>& eachRun);
// The same, the reports collected in order.
std::vector<AutopilotReport> RunAutopilot(const AutopilotOptions& options);

} // namespace wr
