#pragma once
// The atomic writer's temporary files, named "<target name>.tmp<process
// id>-<counter>" beside the target, so that those of a killed writer can be
// told from a running one's and removed.
#include <filesystem>
#include <string>

namespace tarn2 {

std::filesystem::path FolderOf(const std::filesystem::path& file);
std::filesystem::path NextTempName(const std::filesystem::path& target, unsigned long pid);
// The process id in a temporary name of the target, or 0.
unsigned long TempOwner(const std::string& name, const std::string& stem);
// Removes the target's temporaries of processes other than `self` for which
// `runs` says they have ended.
void RemoveStaleTemps(const std::filesystem::path& target, unsigned long self, bool (*runs)(unsigned long));

}  // namespace tarn2
