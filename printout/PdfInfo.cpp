/*
 * Sets document information by appending an incremental update to a finished PDF, leaving its
 * bytes untouched. The last trailer's /Size gives the next free object number, its /Root is
 * copied, and the last startxref offset becomes /Prev. The new Info object, a one-entry
 * cross-reference subsection and a new trailer follow the original bytes. nullopt is returned when
 * "trailer", "startxref" or any of the three fields cannot be found in that order.
 */
#include "printout/PdfInfo.h"

#include <cstdio>
#include <regex>

namespace tarn2::report {

namespace {

// A text string: UTF-16BE with its byte order mark, in hexadecimal.
std::string PdfText(const std::u16string& s) {
  // Each UTF-16 unit becomes four hex digits, so u"Ab" gives <FEFF00410062>. Surrogate pairs are
  // written as their two units.
  std::string out = "<FEFF";
  char buf[8];
  for (char16_t c : s) {
    std::snprintf(buf, sizeof buf, "%04X", unsigned(c));
    out += buf;
  }
  return out + ">";
}

}  // namespace

std::optional<std::string> WithPdfInfo(const std::string& pdf, const TPdfInfo& info) {
  // The last trailer: its /Size and /Root, and where its cross-reference is.
  const size_t trailer = pdf.rfind("trailer");
  const size_t startxref = pdf.rfind("startxref");
  if (trailer == std::string::npos || startxref == std::string::npos || startxref < trailer) return std::nullopt;
  const std::string dict = pdf.substr(trailer, startxref - trailer);
  std::smatch size, root, prev;
  static const std::regex kSize(R"(/Size\s+(\d+))"), kRoot(R"(/Root\s+(\d+\s+\d+\s+R))");
  static const std::regex kXref(R"(startxref\s+(\d+))");
  const std::string tail = pdf.substr(startxref);
  if (!std::regex_search(dict, size, kSize) || !std::regex_search(dict, root, kRoot) ||
      !std::regex_search(tail, prev, kXref))
    return std::nullopt;
  // /Size is one more than the highest object number, so it is free for the Info object, and the
  // new /Size is one higher still.
  const unsigned long object = std::stoul(size[1].str());

  std::string out = pdf;
  // The object must start on a new line; objectAt is taken after that newline so the entry points
  // exactly at "N 0 obj".
  if (!out.empty() && out.back() != '\n') out += '\n';
  const size_t objectAt = out.size();
  out += std::to_string(object) + " 0 obj\n<<\n/Title " + PdfText(info.title) + "\n/Author " + PdfText(info.author) +
         "\n/Subject " + PdfText(info.subject) + "\n/Creator " + PdfText(info.creator) + "\n/Producer " +
         PdfText(info.creator) + "\n>>\nendobj\n";
  const size_t xrefAt = out.size();
  char entry[32];
  // A cross-reference entry is exactly 20 bytes: a ten-digit offset, a five-digit generation, n,
  // then space and newline.
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", objectAt);
  out += "xref\n" + std::to_string(object) + " 1\n" + entry;
  out += "trailer\n<<\n/Size " + std::to_string(object + 1) + "\n/Root " + root[1].str() + "\n/Info " +
         std::to_string(object) + " 0 R\n/Prev " + prev[1].str() + "\n>>\nstartxref\n" + std::to_string(xrefAt) +
         "\n%%EOF\n";
  return out;
}

}  // namespace tarn2::report
