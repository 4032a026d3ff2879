// diagram_json.h - tarvel-diagram's JSON read back (nlohmann's reader), for
// the tests that look into what --json wrote.
//
//     const nlohmann::json j = diagram_test::json_of({"1000", "15", "1", "2"});
//     j["course"]             // "converged": the balance was found
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "diagram_support.h"

namespace diagram_test {

// The JSON of a run with --json.
inline nlohmann::json json_of(const std::vector<std::string>& inputs) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const Run r = run(args);
    return nlohmann::json::parse(r.out);
}

} // namespace diagram_test
