/*
 * Hands the arguments after the program name to RunDesktopApp, whose result becomes the exit
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/desktop/DesktopApp.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return desktop::RunDesktopApp(args, std::cout, std::cerr);
}
