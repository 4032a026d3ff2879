// sheets.cpp - the variants as printable sheets, one A4 page each, and the
// answer key after them, in one HTML file that needs nothing else.
//
// One page per sheet whatever it holds: each sheet has a fixed height a
// little below the page's printable height and cuts what would overflow,
// and breaks the page after it, so a long name cannot spill a sheet onto
// a second page.  A4 is 297 mm high; with margins of 18 mm, 261 mm are
// printable, and a sheet takes 250, its footer (the set's name and the
// variant's number) pinned to its foot.  A row of the key shows two lines
// of a name at most, so that a key of 40 rows keeps to one page; it names
// the variant by its number and inputs too, so that two students of one
// name are told apart.
#include <string>

#include "kit/detail/set.h"
#include "textio/quote.h"

namespace kit {
namespace {

using words::Word;

constexpr std::string_view kStyle =
    "@page { size: A4; margin: 18mm; }\n"
    "html { font-family: 'DejaVu Sans', 'Liberation Sans', Arial, sans-serif; font-size: 12pt; color: #000; }\n"
    "body { margin: 0; }\n"
    ".sheet { position: relative; height: 250mm; overflow: hidden; break-after: page; page-break-after: always; }\n"
    ".sheet .variant { margin: 0 0 4mm; }\n"
    ".sheet footer { position: absolute; left: 0; right: 0; bottom: 0; padding-top: 1mm; border-top: 1px solid #000;\n"
    "  background: #fff; font-size: 9pt; }\n"
    ".sheet h1 { font-size: 20pt; margin: 0 0 4mm; overflow-wrap: anywhere; }\n"
    ".sheet h2, .key h2 { font-size: 14pt; margin: 8mm 0 3mm; }\n"
    ".data { border-collapse: collapse; }\n"
    ".data th { text-align: left; font-weight: normal; padding: 2mm 8mm 2mm 0; }\n"
    ".data td { font-weight: bold; padding: 2mm 0; }\n"
    ".task { line-height: 1.4; }\n"
    ".answer { display: flex; align-items: flex-end; gap: 3mm; height: 16mm; }\n"
    ".answer .line { flex: 0 0 60mm; border-bottom: 1px solid #000; }\n"
    ".signed .line { flex-basis: 120mm; }\n"
    ".key h2 { margin-top: 0; }\n"
    ".key table { border-collapse: collapse; width: 100%; font-size: 9pt; }\n"
    ".key th, .key td { border: 1px solid #000; padding: 0.8mm 1.2mm; text-align: right; }\n"
    ".key td { white-space: nowrap; }\n"
    ".key .who { text-align: left; overflow-wrap: anywhere; white-space: normal; width: 35%; }\n"
    ".key tr { break-inside: avoid; }\n"
    ".key .name { max-height: 2.6em; overflow: hidden; }\n";

// The text as HTML character data or an attribute's value.
std::string html(std::string_view text) { return textio::markup_text(text); }

std::string word(Word w, words::Lang lang) { return html(words::text(w, lang)); }

void append_datum(std::string& out, Word name, std::string_view value, std::string_view unit, words::Lang lang) {
    out += "<tr><th>";
    out += word(name, lang);
    out += "</th><td>";
    out += html(value);
    if (!unit.empty()) out += ' ';
    out += html(unit);
    out += "</td></tr>\n";
}

// A line to write on, after its name and before its unit (if any).
void append_answer(std::string& out, std::string_view name, std::string_view unit, std::string_view css = "") {
    out += "<div class=\"answer" + std::string(css) + "\"><span>" + html(name) + "</span><span class=\"line\"></span>";
    if (!unit.empty()) out += "<span>" + html(unit) + "</span>";
    out += "</div>\n";
}

std::string variant_name(const set::Entry& e, words::Lang lang) {
    return words::fill(Word::KitSheetVariant, lang, {std::to_string(e.variant)});
}

void append_sheet(std::string& out, const set::Entry& e, std::string_view category, words::Lang lang) {
    out += "<section class=\"sheet\">\n<h1>" + html(e.student) + "</h1>\n";
    if (e.student != variant_name(e, lang)) out += "<p class=\"variant\">" + html(variant_name(e, lang)) + "</p>\n";
    out += "<h2>" + word(Word::KitSheetData, lang) + "</h2>\n<table class=\"data\">\n";
    append_datum(out, Word::KitSheetWeight, e.input[0], words::text(Word::KitUnitKg, lang), lang);
    append_datum(out, Word::KitSheetArea, e.input[1], words::text(Word::KitUnitM2, lang), lang);
    append_datum(out, Word::KitSheetFlag, e.input[2] + " (" + e.flag_case + ")", "", lang);
    append_datum(out, Word::KitSheetPressure, e.input[3], words::text(Word::KitUnitPressure, lang), lang);
    out += "</table>\n<p class=\"task\">" + word(Word::KitSheetTask, lang) + "</p>\n";
    out += "<h2>" + word(Word::KitSheetAnswers, lang) + "</h2>\n";
    append_answer(out, "Pymax =", words::text(Word::KitUnitKg, lang));
    append_answer(out, "ymax =", words::text(Word::KitUnitM, lang));
    append_answer(out, words::text(Word::KitSheetSigned, lang), "", " signed");
    out += "<footer>" +
           html(words::fill(Word::KitSheetFooter, lang, {std::string(category), std::to_string(e.variant)})) +
           "</footer>\n</section>\n";
}

std::string key_head(words::Lang lang) {
    const auto unit = [&](std::string_view name, Word w) {
        return "<th>" + html(name) + ",<br>" + word(w, lang) + "</th>";
    };
    return "<thead><tr><th>" + word(Word::KitKeyVariant, lang) + "</th><th class=\"who\">" +
           word(Word::KitKeyStudent, lang) + "</th>" + unit("GS", Word::KitUnitKg) + unit("SKR", Word::KitUnitM2) +
           "<th>PRPOS</th>" + unit("PO", Word::KitUnitPressure) + unit("Pymax", Word::KitUnitKg) +
           unit("ymax", Word::KitUnitM) + unit("dpn", Word::KitUnitM) + unit("Ar", Word::KitUnitNm) +
           unit("Apn", Word::KitUnitNm) + "</tr></thead>\n";
}

void append_key_row(std::string& key, const set::Entry& e) {
    const rows::Shown& s = e.shown;
    key += "<tr><td>" + std::to_string(e.variant) + "</td><td class=\"who\"><div class=\"name\">" + html(e.student) +
           "</div></td>";
    for (const std::string& v : e.input) key += "<td>" + html(v) + "</td>";
    for (const std::string* v : {&s.pymax, &s.ymax, &s.dpn, &s.ar, &s.apn}) key += "<td>" + html(*v) + "</td>";
    key += "</tr>\n";
}

std::string page_start(std::string_view set_name, words::Lang lang) {
    return "<!DOCTYPE html>\n<html lang=\"" + word(Word::KitLangCode, lang) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + word(Word::KitSheetsTitle, lang) + " (" + html(set_name) +
           ")</title>\n<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
}

} // namespace

Made sheets(table::Input& in, words::Lang lang) {
    set::Set s = set::read(in, lang);
    if (s.made.kind != table::Summary::Kind::Done) return std::move(s.made);
    const std::string set_name = set::name(s, lang), category = set::category(s, lang);
    std::string out = page_start(set_name, lang), key;
    for (const set::Entry& e : s.entries) {
        append_sheet(out, e, category, lang);
        append_key_row(key, e);
    }
    out += "<section class=\"key\">\n<h2>" + word(Word::KitKeyTitle, lang) + ": " + html(set_name) +
           "</h2>\n<table>\n" + key_head(lang) + "<tbody>\n" + key +
           "</tbody>\n</table>\n</section>\n</body>\n</html>\n";
    s.made.bytes = std::move(out);
    return std::move(s.made);
}

} // namespace kit
