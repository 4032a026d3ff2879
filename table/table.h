// table.h - the class table: a CSV table of variants in, the same table with
// every variant's result out.
//
// Input: a header that names the columns gs, skr, prpos and po (any order,
// any case, blanks around a name ignored) among any others, then one row per
// variant.  The separator is the one of ';', tab or ',' that splits the
// header into those four names (tried in that order).  Cells follow RFC
// 4180: a cell in double quotes may hold the separator, line ends and "" for
// a quote; rows end in CR LF, LF or CR.  A UTF-8 byte-order mark in front is
// passed over; an empty line is no row.  With ';' a decimal comma in the
// four input cells reads as a point (what a spreadsheet in a Russian locale
// writes).  Each input cell is read as tarvel's prompt reads a typed line.
//
// Output: the header and every row with all their cells as read, then
//   status   converged | no-overshoot | endless | stop 200 | stop 205 |
//            stop 207 | refused
//   reason   empty for the first two; the cause for the others
//   Pymax dpn ymax Ar Apn           tarvel's screen result line, trimmed
//   VYE YMAX PYMAX A DPN AR APN     exact: the shortest decimal that reads
//                                   back as the same double
// and with `rows` also the report's result line (report dpn, report Ar,
// report Apn) and the ten table rows as tarvel shows them (y1 Py1 Ast1
// Anorm1 yct1 S1 ... S10).  A figure tarvel does not show for the row (no
// balance, a stop before the result line) is an empty cell.  With ';' the
// numbers written have a decimal comma.  Lines end in CR LF; a cell is
// quoted when it holds the separator, a quote, CR or LF.
//
//   gs,skr,prpos,po,student\r\n1000,15,1,2,Ivanov\r\n
//     -> gs,skr,prpos,po,student,status,reason,Pymax,dpn,ymax,Ar,Apn,VYE,...
//        1000,15,1,2,Ivanov,converged,,821,0.069,0.493,2304,278,2.5790788095158335,...
//   a row "abc,15,1,2"   -> refused, the weight GS 'abc' is not a number ...
//   a row "1000,15,1,0"  -> stop 200, division by zero: a tyre pressure PO of 0 ...
//   header "gs,skr,po"   -> error: the header has no column prpos
//
// Rows are independent: a bad row is reported in its own row and the table
// goes on; the output has one row per input row, in the input's order, and
// the same bytes whatever the number of threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "words/words.h"

namespace table {

struct Options {
    words::Lang lang = words::Lang::En; // the reasons' language
    bool rows = false;    // add the report's result line and the ten table rows
    bool bom = false;     // begin the output with the UTF-8 byte-order mark
    unsigned threads = 0; // threads to use; 0: one per core
};

struct Result {
    bool ok = false;     // false: the header is malformed or lacks a column
    std::string output;  // the whole output table when ok
    std::string message; // when not ok: what is wrong, naming the column
};

// Computes the whole table from the whole input.  Sets up the
// floating-point environment on every thread it runs the model on; the
// calling thread's is set up too.
Result compute(std::string_view input, const Options& options);

} // namespace table
