/*
 * Entry points of the tool's commands, each taking the parsed options alone; the meter commands
 * open a session on a port, while show, merge and export read archive files.
 */
#pragma once
#include "cli/CliOptions.h"

namespace tarn2::cli {

// Each runs one command; failures throw TCliFailure.
void RunPorts(const TCliOptions& o);
void RunInfo(const TCliOptions& o);
void RunDownload(const TCliOptions& o);
void RunClock(const TCliOptions& o);
void RunNames(const TCliOptions& o);
void RunCoeffs(const TCliOptions& o);
void RunShow(const TCliOptions& o);
void RunMerge(const TCliOptions& o);
void RunExport(const TCliOptions& o);
void RunReport(const TCliOptions& o);
void RunStats(const TCliOptions& o);
void RunBackups(const TCliOptions& o);

}  // namespace tarn2::cli
