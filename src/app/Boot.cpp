#include "app/Boot.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "content/GameScene.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/flow/MenuUI.h"
#include "game/presentation/PanelUI.h"
#include "game/ui/OpenChestUI.h"

namespace wr {

namespace {

// Set during static initialisation, before main, so the fallback leaves out the time spent loading
// the process.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

// Seconds from the system's boot to this process's start; negative when unknown.
double processStartSinceBoot() {
    std::ifstream file("/proc/self/stat");
    std::string line;
    if (!std::getline(file, line))
        return -1;
    // The command name (field 2) may hold spaces: the fields after it follow its closing parenthesis.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skipping two characters passes the parenthesis and the space after it, so the first
    // extraction yields field 3.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // Fields 3 to 21, then 22: the start time in clock ticks since boot.
    for (int i = 3; i < 22; ++i)
        fields >> field;
    unsigned long long ticks = 0;
    if (!(fields >> ticks))
        return -1;
    const long perSecond = sysconf(_SC_CLK_TCK);
    // With 100 ticks a second, 12345 ticks give 123.45 seconds.
    return perSecond > 0 ? static_cast<double>(ticks) / static_cast<double>(perSecond) : -1;
}

// The control at `found` is active and takes a pointer at its centre (nothing lies over it).
bool takesPointer(Transform* found) {
    GameObject* control = found && found->Object().ActiveInHierarchy() ? &found->Object() : nullptr;
    Button* button = control ? control->GetComponent<Button>() : nullptr;
    const RectTransform* rect = control ? control->GetComponent<RectTransform>() : nullptr;
    return button && rect && EventSystem::ButtonAt(rect->ScreenRect().Center()) == button;
}

} // namespace

bool GarageInteractive() {
    World* world = World::CurrentOrNull();
    if (!world || world->Scenes().ActiveScene() != content::GameSceneName ||
        !TubeCarController::Player->Get())
        return false;
    const MenuUI* menu = MenuUI::Instance->Get();
    const PanelUI* panel = menu ? menu->mainPanel.Get() : nullptr;
    if (takesPointer(panel ? panel->GetTransform().Find("Content/PlayButton") : nullptr))
        return true;
    // Chests held open their popup over the garage by themselves: its open control takes the input.
    const OpenChestUI* popup = OpenChestUI::IsShowing() ? OpenChestUI::Instance->Get() : nullptr;
    return takesPointer(popup ? popup->GetTransform().Find("OpenChestButton") : nullptr);
}

double SecondsSinceProcessStart() {
    // Read once, since a process's start never changes; CLOCK_BOOTTIME shares its origin, the
    // system's boot.
    static const double startedSinceBoot = processStartSinceBoot();
    timespec now{};
    if (startedSinceBoot >= 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - startedSinceBoot;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - programStart).count();
}

} // namespace wr
