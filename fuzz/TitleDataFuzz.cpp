// The backend's title data "MainData" as the game reads it.
#include <exception>
#include <string>

#include "FuzzInput.h"
#include "game/online/TitleDataService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        wr::TitleData::FromJson(std::string(wr::fuzz::Text(data, size)));
    } catch (const std::exception&) {
        // Refused: the game keeps its defaults.
    }
    return 0;
}
