// chromium.h - Debian's headless Chromium on a local file, for the tests of
// what a picture looks like: a screenshot or a printout of the page, taken
// through the one child runner (child.h), so that a browser that hangs is
// killed with its helper processes and reported.
//
//     const child::Result r = chromium_test::open(dir, {"--screenshot=" + png}, dir + "/page.html");
//     EXPECT_EQ(r.status, 0) << r.describe();
//
// TARVEL_CHROMIUM names the browser the build found.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "child.h"

namespace chromium_test {

// Opens file://`file` in headless Chromium with `options`, its profile
// under `dir`; how the browser ended.
inline child::Result open(const std::string& dir, const std::vector<std::string>& options, const std::string& file,
                          double timeout_seconds = 120) {
    child::Launch s;
    s.argv = {TARVEL_CHROMIUM,
              "--headless",
              "--disable-gpu",
              "--no-first-run",
              "--disable-background-networking",
              "--disable-component-update",
              "--disable-sync",
              "--user-data-dir=" + dir + "/profile"};
    s.argv.insert(s.argv.end(), options.begin(), options.end());
    if (geteuid() == 0) s.argv.push_back("--no-sandbox"); // Chromium refuses to start its sandbox as root
    s.argv.push_back("file://" + file);
    s.timeout_seconds = timeout_seconds;
    return child::run(s);
}

} // namespace chromium_test
