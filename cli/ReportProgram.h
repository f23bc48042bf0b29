#pragma once
// tarn2ctl report runs in a program of its own, tarn2ctl-report: painting
// pages takes Qt's GUI libraries, and loading them would slow the start of
// every other command. It sits in the program library folder of an
// installed prefix, and beside tarn2ctl in the build tree.
#include <string>

namespace tarn2::cli {

// Replaces this process by the report program found from toolDir (the
// folder of tarn2ctl), with argv's arguments after argv[0]. Returns only
// when it cannot, with the system's reason.
std::string ExecReportProgram(const std::string& toolDir, char* argv[]);

// The system's font folder, for the report's offscreen platform where it
// reads fonts from one folder only (Windows: the Windows folder's Fonts);
// empty where the platform finds the system's fonts itself.
std::string ReportFontFolder();

}  // namespace tarn2::cli
