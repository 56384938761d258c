#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/Shopper.h"

namespace wr {

// What a headless run did.
struct AutopilotReport {
    bool Ok = false;
    std::string Error;
    // Game time since boot: boot, every run's start sequence and the driving.
    double SimulatedSeconds = 0;
    // Physics time the released car drove in this run, crashed time not counted.
    double DrivingSeconds = 0;
    // The car's z: metres along the tube.
    float Distance = 0;
    float Speed = 0;
    float SpeedThreshold = 0;
    int SegmentsRecycled = 0;
    int TubesCounter = 0;
    int64_t Frames = 0;
    uint64_t Seed = 0;
    // The run's results: score, whole metres and coins as the score counter and the collector count them.
    int Score = 0;
    int Meters = 0;
    int Coins = 0;
    // The car crashed in this run; CrashTime is the driving time of the last crash, seconds.
    bool Crashed = false;
    double CrashTime = 0;
    // Which run of the session this is (from 1), and how it ended: "finish" when the finish screen
    // opened, "time" when the driving time ran out first; empty when no run was started.
    int Run = 1;
    std::string Ending;
    // Continues taken at the offer: paid with keys, and the free one; the keys paid for them.
    int ContinuesKeys = 0;
    int ContinuesFree = 0;
    int KeysSpent = 0;
    // Coins the finish screen paid into the profile, the doubling included.
    int64_t CoinsCredited = 0;
    // Adverts shown from the end of the previous run to the end of this one: the interstitial on the
    // way in, the owed free-continue advert and the doubling advert. One that failed to show is not
    // counted.
    int AdvertsShown = 0;
    // Bots that came in the run, and the obstacle pieces they ran into (bots never crash: each piece
    // gives way and the bot drives on).
    int Bots = 0;
    int BotCrashes = 0;
    // Pickups collected, by type name ("Magnet", "Nitro", ...); coins are counted in Coins.
    std::map<std::string, int> PowerUps;
    // Writes to the settings store that failed (saves of the profile among them): any makes the run not Ok.
    int SaveErrors = 0;
    // The data folder was in use by another game: nothing ran.
    bool DataFolderLocked = false;
    // Pooled copies placed on the track since boot, and layout records skipped because their pool had no
    // free copy (each logged "Not enogh obstacles: id=..." or "Not enogh bonuses: id=...").
    int64_t ObstaclesPlaced = 0;
    int64_t BonusesPlaced = 0;
    int64_t PoolMisses = 0;
    // The game backend client is signed in at the end; the backend's player id (not the custom id); the
    // profile uploads the backend confirmed, and those that failed (a refusal past the write rate among
    // them; the run stays Ok).
    bool SignedIn = false;
    std::string BackendPlayerId;
    int Uploads = 0;
    int UploadsFailed = 0;
    // With Spend: the boosters used at the run's start (by item name), what was bought in the garage
    // after the run, and the money held after that.
    bool Spend = false;
    std::map<std::string, int> BoostersUsed;
    // Chests opened in the garage after the run.
    int ChestsOpened = 0;
    std::vector<Purchase> Purchases;
    Money MoneyHeld;
    // Game seconds from the world's start to the garage taking input (GarageInteractive): the boot
    // through the loading scenes and the game scene's fade-in. Frames of 1/60 s, the backend's answers
    // awaited in real time, so the same on every run.
    double BootSeconds = 0;
    // Missions completed from this run's start to the report (the finish screen's coin doubling
    // included); the mission level at the report; the active pack's missions (none once every pack is
    // complete).
    struct MissionProgress {
        std::string Type; // the kind's name, "CollectCoins"
        int Counter = 0;
        int TargetNumber = 0;
    };
    int MissionsCompleted = 0;
    int MissionLevel = 0;
    std::vector<MissionProgress> Missions;

    // Fills the fields the game counts itself, from the world as it stands: the game time and frames, the
    // car's distance, speed, score, coins and pickups, the continues taken at the offer, the segments
    // made and the pooled copies placed, the backend's sign-in and uploads, and the mission level with
    // the active pack's missions. The run's own counts (its driving, crash, spending and what it earned
    // since its start) are the driver's.
    void ReadGame();
    // One line of JSON with the fields above (Error only when not Ok).
    std::string ToJson() const;
    // The program's exit status for this run: 0 when Ok, 2 when the data folder was locked, else 1.
    int ExitStatus() const;
};

} // namespace wr
