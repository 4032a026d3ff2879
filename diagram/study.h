// study.h - how the balance load and deflection change with one input: a
// series of whole runs of the program, varying the weight, the wing area
// or the tyre pressure, as a picture (SVG) and as exact numbers (JSON).
//
// Every point is one run of the program's own steps at that value (the
// caller computes them), so a point equals the single run at the same
// input text bit for bit.
//
//   Study s{"po", {1000, 15, 1, 2}, 2, points for po = 0.5, 0.75, ... 5};
//   std::string picture = study_svg(s, words::Lang::En), numbers = study_json(s);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/diagram.h"
#include "variant/variant.h"
#include "words/words.h"

namespace diagram {

// One run of the series, as its variant ended (variant/variant.h).
struct StudyPoint {
    std::string text; // the input as read for this run (a decimal text)
    double value;     // what the program read from it
    variant::Course course;
    std::uint16_t stop;    // Stop: 200, 205 or 207
    std::string verdict;   // the variant's verdict in the picture's language
    double A, YMAX, PYMAX; // where the search ended (Balance, NoOvershoot)
    bool tyre_full;        // the tyre is fully compressed there (dpn = dmd)
};

// Whether the point's search ended, so that it has a load and a deflection
// to draw: a balance, or the no-overshoot course's pinned load (drawn, and
// marked as no balance).
inline bool search_ended(const StudyPoint& p) {
    return p.course == variant::Course::Balance || p.course == variant::Course::NoOvershoot;
}

// The point of a variant's outcome at `text` (its value as read), its
// verdict in `lang`: the language the study is then drawn in.
//   a stop of 1000 0 1 2 in Lang::En -> verdict "stop 200: division by zero: ..."
StudyPoint study_point(const variant::Outcome& o, std::string text, double value, words::Lang lang);

struct Study {
    std::string name;               // the input varied: "gs", "skr" or "po"
    Inputs inputs;                  // the four given inputs, as read
    double given;                   // the given value of the input varied
    std::vector<StudyPoint> points; // ascending order of the series as asked
};

// One JSON object, each number the shortest decimal that reads back as the
// same double, ending in a line feed:
//   {"vary": "po", "inputs": {"GS": 1000, ...}, "given": 2,
//    "points": [{"text": "0.5", "value": 0.5, "course": "converged", "stop": null,
//                "A": ..., "YMAX": ..., "PYMAX": ..., "tyre_full": true}, ...]}
std::string study_json(const Study& s);

// The picture: A4 landscape as the energy balance's page, Pymax (kg) above
// and ymax (m) below against the input varied; the given value marked,
// inputs without a balance shaded, the no-overshoot course and a fully
// compressed tyre marked, stops marked and named in the variants' words;
// every word in `lang`, as the svg element's xml:lang says.
std::string study_svg(const Study& s, words::Lang lang);

} // namespace diagram
