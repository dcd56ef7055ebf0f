// The subcommands of snaphit-make, callable in-process. Each returns the
// process exit status and writes its report and errors to `out`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

int runGameCommand(const std::string& manifest, const std::string& output, std::ostream& out);
int runOverlayCommand(const std::string& manifest, const std::string& output, std::ostream& out);
int runCheckCommand(const std::string& file, std::ostream& out);
int runInfoCommand(const std::string& file, std::ostream& out);
int runExtractCommand(const std::string& file, const std::string& directory, std::ostream& out);

struct LintFindings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

// The checks behind `check`, on a file's bytes.
LintFindings lintGameFile(const std::vector<uint8_t>& bytes);
LintFindings lintOverlayFile(const std::vector<uint8_t>& bytes);

// Game file or overlay: by the name's extension (.snp / .ovl, any case),
// else by the signature word.
bool looksLikeGameFile(const std::string& path, const std::vector<uint8_t>& bytes);
