/*
 * Runs the whole dialogue and calculation, then exits with its status.
 */
#include "app/tarvel/run.h"
#include "platform/platform.h"
int main() { platform::exit_process(app::tarvel::run()); }
