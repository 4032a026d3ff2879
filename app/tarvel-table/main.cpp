/*
 * Runs the table command and exits with its status.
 */
#include <string>
#include <vector>

#include "app/tarvel-table/table_cli.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    // Skips the program name; argc 0 gives an empty list.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    platform::exit_process(app::table_cli::run(args));
}
