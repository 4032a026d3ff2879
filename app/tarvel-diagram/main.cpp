/*
 * Runs the command on its arguments and exits with its status.
 */
#include <string>
#include <vector>

#include "app/tarvel-diagram/command.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    // With argc 0 both ends are argv itself, which gives an empty list.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    platform::exit_process(app::tarvel_diagram::run(args));
}
