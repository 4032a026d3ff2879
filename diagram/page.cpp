// page.cpp - the document both pictures are: opening, heading, notes, end.
#include "diagram/page.h"

namespace diagram::draw {
namespace {

// DejaVu Sans first: the room-keeping of texts measures its widths.
constexpr std::string_view kFont = "DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif";

// The heading's rows: baselines and sizes of the title and the lines under it.
constexpr double kTitleRow = 52, kInputsRow = 76, kResultRow = 98, kFourthRow = 118;
constexpr double kTitleSize = 22, kInputsSize = 15, kResultSize = 14.5, kFourthSize = 14;

// The notes' size and line spacing.
constexpr double kNoteSize = 12.5, kNoteRow = 16;

std::string_view language_tag(words::Lang lang) { return lang == words::Lang::Ru ? "ru" : "en"; }

} // namespace

void open_document(Svg& svg, std::string_view title, words::Lang lang) {
    svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" xml:lang=\"" + std::string(language_tag(lang)) +
            "\" width=\"297mm\" height=\"210mm\" viewBox=\"0 0 " + coord(kPageWidth) + " " + coord(kPageHeight) +
            "\" font-family=\"" + std::string(kFont) + "\">\n");
    svg.raw("<title>tarvel: " + escaped(title) + "</title>\n");
    svg.raw("<style>@page { size: A4 landscape; margin: 0 }</style>\n");
    svg.rect({0, 0, kPageWidth, kPageHeight}, "class=\"ground\" fill=\"#FFFFFF\"");
}

void heading(Svg& svg, const texts::Heading& h, const HeadingLook& look) {
    svg.text(kTextLeft, kTitleRow, escaped(h.title), kTitleSize, "font-weight=\"bold\"");
    svg.text(kTextLeft, kInputsRow, escaped(h.inputs), kInputsSize);
    svg.text(kTextLeft, kResultRow, escaped(h.result), kResultSize, look.result);
    const std::string& fourth = !h.unphysical.empty() ? h.unphysical : h.endless_reason;
    if (!fourth.empty()) svg.text(kTextLeft, kFourthRow, escaped(fourth), kFourthSize, look.fourth);
}

void notes(Svg& svg, const std::vector<std::string>& paragraphs, double top, std::string_view look) {
    double y = top;
    for (const std::string& paragraph : paragraphs) {
        for (const std::string& line : wrapped(paragraph, kNoteSize, kTextWidth)) {
            svg.text(kTextLeft, y, line, kNoteSize, look);
            y += kNoteRow;
        }
    }
}

std::string close_document(Svg& svg) {
    svg.raw("</svg>\n");
    return svg.take();
}

} // namespace diagram::draw
