/*
 * Checks tube layouts for a steering plan and can then drive the hardest one in the game as a
 * cross-check. RunLayoutCheck reads the flags, builds a world with the content registered, takes
 * the layouts from the game or a file, and hands them with MeasureGame's result to CheckLayouts.
 * The verdicts go through FormatVerdicts to the output stream, while failures go to the error
 * stream and set the exit status. DriveLayout runs after that world is gone, and only when each
 * layout has passed.
 */
#include "app/LayoutCheck.h"

#include "cli/Flags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/InitializationScene.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/data/DataJson.h"
#include "game/profile/CarTuning.h"
#include "game/profile/GameData.h"
#include "game/track/TubesData.h"

namespace wr {

// Needs a current world with content registered, since it loads the tuning asset and builds a car
// from its template. Both failures return before there is a car to destroy.
std::optional<GameMeasure> MeasureGame(std::string& error) {
    auto tuning = Resources::Load<CarTuning>(CarTuning::Path);
    if (!tuning) {
        error = std::string(CarTuning::Path) + " does not load";
        return std::nullopt;
    }
    const GameData& config = *GameData::Instance;
    // The template is named by the configured start car: id 3 gives "Cars/car_3".
    const std::string carPath = "Cars/car_" + std::to_string(config.StartCarId);
    GameObject* car = GameObject::Instantiate(carPath);
    if (!car) {
        error = "no car template " + carPath;
        return std::nullopt;
    }
    GameMeasure measure;
    // The measure keeps its own copy of the tuning, as it is used after this function's handle to
    // the asset is gone.
    measure.Tuning = *tuning;
    measure.Dt = Time::FixedDeltaTime();
    measure.Shapes = MeasureObstacleTemplates(config, *car, measure.Tuning);
    // The car is there only to be measured against the obstacle templates; left alone it would
    // stay in the caller's world.
    GameObject::Destroy(*car);
    return measure;
}

// The column widths in the row format follow the header's words, so a change to one needs the same
// change to the other.
std::string FormatVerdicts(const std::vector<LayoutVerdict>& verdicts) {
    std::string text =
        "layout level clearance(deg) speed hardest-entry(deg) phase(deg) clock(s) searches verdict\n";
    char line[256];
    for (const LayoutVerdict& v : verdicts) {
        // A NaN hardest entry means that no single angle stands out and prints as "any"; a number
        // is rounded to whole degrees, so 87.6 prints as 88.
        char entry[16] = "any";
        if (!std::isnan(v.HardestEntry))
            std::snprintf(entry, sizeof entry, "%.0f", v.HardestEntry);
        std::snprintf(line, sizeof line, "%6d %5d %14.2f %5g %19s %10.0f %8.2f %8d %s%s%s\n", v.Id, v.Level,
                      v.Clearance, v.Speed, entry, v.Phase, v.Clock, v.Searches, ToString(v.Fault),
                      v.Reason.empty() ? "" : ": ", v.Reason.c_str());
        text += line;
    }
    return text;
}

namespace {} // namespace

// Arguments are parsed before the world is built, so help and bad flags return without loading
// content. Messages for failures carry the program's name and go to err, which leaves out with the
// table and the results.
int RunLayoutCheck(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    std::string tubesFile;
    int only = 0;
    int drive = 0;
    std::vector<float> speeds;
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 thread,
    // and 16 cores give 4. The --threads flag can go above this default.
    int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<int> speedSteps;
    CLI::App app("Checks that every layout of the tube catalogue has a steering plan at every driving speed, "
                 "entry angle and phase, and prints each layout's clearance.",
                 "wallride-layouts");
    app.set_help_flag("-h,--help", "show this text and exit");
    app.add_option("--tubes", tubesFile, "the catalogue to check (default: the game's Data/Tubes)")
        ->check(cli::NotEmpty("a file"))
        ->option_text("FILE");
    app.add_option("--layout", only, "check this layout alone")
        ->check(cli::Number(1, 1'000'000, "a layout id"))
        ->option_text("ID");
    app.add_option("--speed", speedSteps, "check at this driving speed alone (may be repeated)")
        ->check(cli::Number(1, 1000, "a speed"))
        ->option_text("S");
    app.add_option("--drive-hardest", drive,
                   "also drive the hardest layout in the game for this many seconds with the planner")
        ->check(cli::Number(1, 100'000, "a number of seconds"))
        ->option_text("S");
    app.add_option("--threads", threads, "threads the check runs on (default: up to 4)")
        ->check(cli::Number(1, 256, "a number of threads"))
        ->option_text("N");
    const cli::Outcome outcome = cli::Parse(app, arguments);
    if (outcome.Help) {
        out << cli::Help(app);
        return 0;
    }
    if (!outcome.Ok) {
        err << "wallride-layouts: " << outcome.Error << "\n";
        return 2;
    }
    // The flag takes whole numbers and the checker takes floats. Without --speed the list stays
    // empty.
    for (int speed : speedSteps)
        speeds.push_back(static_cast<float>(speed));

    std::vector<TubeData> layouts;
    std::vector<LayoutVerdict> verdicts;
    {
        // The world lives only inside this block. The layouts and verdicts are declared outside it
        // because the report and the drive still need them.
        World world;
        // Has to come before the catalogue, the tuning and the car template are used below. Its
        // failure is read from StartupError().
        RegisterContent();
        if (!content::StartupError().empty()) {
            err << "wallride-layouts: " << content::StartupError() << "\n";
            return 2;
        }
        if (tubesFile.empty()) {
            layouts = TubesData::Instance->Tubes;
        } else {
            std::ifstream file(tubesFile, std::ios::binary);
            if (!file) {
                err << "wallride-layouts: " << tubesFile << ": the file is missing or cannot be read\n";
                return 2;
            }
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            try {
                // A local catalogue, so a file named by --tubes leaves the game's own
                // TubesData::Instance as it is. Malformed JSON and JSON that does not fit the
                // catalogue both end in the catch with exit status 2.
                TubesData catalogue;
                from_json(data::ParseJson(text), catalogue);
                layouts = catalogue.Tubes;
            } catch (const std::exception& e) {
                err << "wallride-layouts: " << tubesFile << ": " << e.what() << "\n";
                return 2;
            }
        }
        // 0 stands for no --layout flag, as the flag itself accepts ids from 1. An id that is not
        // in the catalogue empties the list and is reported just below.
        if (only != 0)
            std::erase_if(layouts, [only](const TubeData& t) { return t.id != only; });
        if (layouts.empty()) {
            err << "wallride-layouts: no layout to check\n";
            return 2;
        }
        std::string error;
        const std::optional<GameMeasure> measure = MeasureGame(error);
        if (!measure) {
            err << "wallride-layouts: " << error << "\n";
            return 2;
        }
        verdicts = CheckLayouts(layouts, measure->Tuning, measure->Dt, measure->Shapes, threads, speeds);
    }
    // The table is printed before the failures are counted, so it appears in full even when the
    // exit status is 1.
    out << FormatVerdicts(verdicts);
    int failed = 0;
    for (const LayoutVerdict& v : verdicts)
        if (!v.Ok()) {
            ++failed;
            err << "wallride-layouts: layout " << v.Id << " has no plan: " << ToString(v.Fault) << ": "
                << v.Reason << "\n";
        }
    if (failed > 0) {
        err << "wallride-layouts: " << failed << " of " << verdicts.size() << " layouts have no plan\n";
        return 1;
    }
    out << "every one of " << verdicts.size() << " layouts has a plan\n";
    // 0 means that --drive-hardest was not given, since the flag accepts values from 1.
    if (drive == 0)
        return 0;
    // The two agree: the hardest layout, driven by the planner in the game, meets no obstacle.
    size_t hardest = 0;
    // The strict comparison keeps the first of equal clearances: 4, 2.5 and 2.5 choose index 1.
    // The index is used on layouts too, so the verdicts must stand in the same order as the
    // layouts.
    for (size_t i = 1; i < verdicts.size(); ++i)
        if (verdicts[i].Clearance < verdicts[hardest].Clearance)
            hardest = i;
    const LayoutVerdict& v = verdicts[hardest];
    out << "driving layout " << v.Id << " (clearance " << v.Clearance << " deg at speed " << v.Speed
        << ") for " << drive << " s with the planner\n";
    const AutopilotReport report = DriveLayout(layouts[hardest], drive, 1);
    out << report.ToJson() << "\n";
    // Two outcomes fail here: a run that could not be carried out, which has its reason in Error,
    // and a run that went well but hit an obstacle.
    if (!report.Ok || report.Crashed) {
        err << "wallride-layouts: the planner " << (report.Ok ? "hit an obstacle of" : "could not drive")
            << " layout " << v.Id << (report.Ok ? "" : ": " + report.Error) << "\n";
        return 1;
    }
    out << "layout " << v.Id << " driven for " << report.DrivingSeconds << " s up to speed "
        << report.SpeedThreshold << " without a hit\n";
    return 0;
}

// Sets up a planner run with this layout as the only one in the list and with no backend. Boot,
// Start and Drive depend on each other in that order, so a failed step skips the rest. The report
// is taken either way, which is how the caller learns why a run could not start.
AutopilotReport DriveLayout(const TubeData& layout, double seconds, uint64_t seed) {
    AutopilotOptions options;
    options.Pilot = PilotKind::Planner;
    options.Seconds = seconds;
    options.Seed = seed;
    options.Backend = "offline";
    options.Layouts = {layout};
    Autopilot pilot(options);
    if (pilot.Boot() && pilot.Start())
        pilot.Drive(seconds);
    return pilot.Report();
}

} // namespace wr
