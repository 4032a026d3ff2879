/*
 * Ends the process with the run's return value as exit status.
 */
#include "app/app.h"
#include "platform/platform.h"
int main() { platform::exit_process(app::run()); }
