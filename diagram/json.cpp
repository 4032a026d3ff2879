// json.cpp - the record as one JSON object with exact numbers.
#include <charconv>
#include <cmath>

#include "diagram/diagram.h"
#include "model/model.h"
#include "rounded/rounded.h"

namespace diagram {
namespace {

// Every method appends to one string, and all but take() return the builder, so an object is
// written as a chain. The class tracks neither nesting nor commas: the caller writes the brackets
// and separators itself. Names and texts go in unescaped, so they must contain no quote, backslash
// or control character.
class Json {
public:
    // The shortest decimal that reads back as the same double; a figure
    // that is no number cannot arise in a run that ends normally, and
    // would be null.
    Json& number(double v) {
        if (!std::isfinite(v)) return text("null");
        return text(rounded::shortest(v));
    }
    Json& integer(int v) {
        // Sixteen bytes hold any 32-bit int (at most 11 characters with the sign), so the error
        // code needs no check. to_chars writes no terminator; r.ptr marks the end.
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
        return *this;
    }
    Json& text(std::string_view t) {
        out_ += t;
        return *this;
    }
    Json& key(std::string_view name) {
        out_ += '"';
        out_ += name;
        out_ += "\": ";
        return *this;
    }
    // The comma is added unless `last` is set, so an object's closing field must pass true or the
    // JSON becomes invalid.
    Json& field(std::string_view name, double v, bool last = false) {
        key(name).number(v);
        return text(last ? "" : ", ");
    }
    // Moves the buffer out, so it is the final call on a builder.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Elements one to a line, so that two records compare line by line.
template <class T, class Write>
void array(Json& j, const std::vector<T>& items, Write write) {
    j.text("[");
    for (std::size_t i = 0; i < items.size(); ++i) {
        j.text(i == 0 ? "\n    {" : ",\n    {");
        write(items[i]);
        j.text("}");
    }
    // The line break comes with the first element, so an empty list stays "[]".
    j.text(items.empty() ? "]" : "\n  ]");
}

} // namespace

std::string json(const Diagram& d) {
    Json j;
    j.text("{\n  ").key("inputs").text("{");
    // PRPOS is an integer and bypasses field(), hence its hand-written separator.
    j.field("GS", d.inputs.GS).field("SKR", d.inputs.SKR).key("PRPOS").integer(d.inputs.PRPOS).text(", ");
    j.field("PO", d.inputs.PO, true).text("},\n  ");
    j.key("course").text("\"").text(variant::token(d.course)).text("\",\n  ");
    const Parameters& p = d.parameters;
    j.key("parameters").text("{");
    j.field("VYE", p.VYE).field("VY", p.VY).field("L", p.L).field("PMD", p.PMD).field("AMD", p.AMD, true);
    j.text("},\n  ").key("balance");
    if (d.course == variant::Course::Endless) {
        j.text("null");
    } else {
        const Balance& b = d.balance;
        j.text("{").field("YMAX", b.YMAX).field("PYMAX", b.PYMAX).field("A", b.A, true).text("}");
    }
    j.text(",\n  ").key("search");
    array(j, d.search, [&](const model::SearchPoint& s) {
        j.field("Y", s.Y).field("PY", s.PY).field("DPN", s.DPN).field("APN", s.APN).field("AR", s.AR);
        j.field("AST", s.AST).field("YCT", s.YCT).field("ANORM", s.ANORM);
        // Closes the object, so no comma follows, though every field before it leaves one.
        j.key("over").text(s.over ? "true" : "false");
    });
    j.text(",\n  ").key("table");
    if (d.course == variant::Course::Endless) {
        j.text("null");
    } else {
        array(j, d.table, [&](const TableRow& r) {
            j.field("MY", r.MY).field("MPY", r.MPY).field("MAST", r.MAST).field("MANORM", r.MANORM);
            j.field("MYCT", r.MYCT).field("MS", r.MS, true);
        });
    }
    j.text(",\n  ").key("curve");
    array(j, d.curve, [&](const CurvePoint& c) {
        j.field("Y", c.Y).field("PY", c.PY).field("AST", c.AST).field("ANORM", c.ANORM, true);
    });
    j.text("\n}\n");
    return j.take();
}

} // namespace diagram
