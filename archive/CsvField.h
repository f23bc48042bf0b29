#pragma once
// One field of CSV text (RFC 4180) or of tab-separated text, as every writer
// of such files here appends it: exports, statistics, goals, coefficients.
#include <string>
#include <string_view>

namespace tarn2 {

// Appends one CSV field, quoted when it holds the separator, a quote or a
// line break; quotes inside are doubled. With blankEnds a field with a blank
// (space or tab) at either end is quoted too, for readers that trim blanks
// outside quotes.
void AppendCsvField(std::string& out, std::string_view f, char separator = ',', bool blankEnds = false);

// Appends one TSV field with tab, line feed, carriage return and backslash
// escaped.
void AppendTsvField(std::string& out, std::string_view f);

// Spreadsheet programs take a cell that starts with '=', '+', '-', '@', a
// tab or a CR for a formula (LibreOffice computes "=1+2", a HYPERLINK can
// send data away). Such text cells, unless they are a plain number ("-20.0",
// "+5", "-1,5"), get a leading apostrophe in CSV and TSV: the spreadsheet
// shows the text as it is, and the apostrophe tells a reader of the file
// that it was put there.
bool NeedsFormulaGuard(std::string_view cell);

}  // namespace tarn2
