#include "app/app.h"
#include "textio/textio.h"
namespace app {
int run() {
    platform::init();
    textio::fp_init();
    textio::open_console();
    textio::open_console_input();
    return 0;
}
} // namespace app
