/*
 * Passes the arguments after the program name to the layout check and returns its result as the
 * exit code.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "app/LayoutCheck.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return wr::RunLayoutCheck(arguments, std::cout, std::cerr);
}
