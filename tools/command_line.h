// The tools' command lines end the same way: --help and --version print and
// exit 0, and every wrong command line exits 2, whatever number CLI11 gives
// that kind of mistake.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>

inline constexpr int kUsageStatus = 2;

// Only --long and -s options: CLI11 would also take /option on Windows,
// and a path such as /tmp/game.json is no option.
inline void posixStyleOnly(CLI::App& app) {
  app.allow_windows_style_options(false);
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) posixStyleOnly(*sub);
}

// The status to exit with now, or nothing when the program goes on.
inline std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
  posixStyleOnly(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsageStatus;
  }
  return std::nullopt;
}
