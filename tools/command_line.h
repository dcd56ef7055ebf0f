// The programs' command lines end the same way: -h, --help and --version
// print on standard output and exit 0; every wrong command line exits 2 with
// "PROGRAM: what is wrong" and where to read more on standard error, whatever
// number CLI11 gives that kind of mistake.
#pragma once

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kUsageStatus = 2;

// Only --long and -s options: CLI11 would also take /option on Windows,
// and a path such as /tmp/game.json is no option. A flag takes no value.
inline void strictOptions(CLI::App& app) {
  app.allow_windows_style_options(false);
  for (CLI::Option* option : app.get_options())
    if (option->get_expected_max() == 0) option->disable_flag_override();
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) strictOptions(*sub);
}

// The number of single-character edits from `a` to `b`.
inline size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The subcommands `word` may have been meant as: those it begins, or those
// within two edits (one for short words), nearest first.
inline std::vector<std::string> likelySubcommands(const CLI::App& app, const std::string& word) {
  std::vector<std::pair<size_t, std::string>> near;
  const size_t most = word.size() <= 3 ? 1 : 2;
  for (const CLI::App* sub : app.get_subcommands({})) {
    const std::string& name = sub->get_name();
    const size_t distance = name.rfind(word, 0) == 0 && !word.empty() ? 0 : editDistance(word, name);
    if (distance <= most) near.emplace_back(distance, name);
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& [distance, name] : near) names.push_back(name);
  return names;
}

// "PROGRAM: what is wrong", then where the help for the command is.
inline std::string usageMessage(const CLI::App& app, const std::string& problem) {
  std::string program = app.get_name();
  for (const CLI::App* parent = app.get_parent(); parent != nullptr; parent = parent->get_parent())
    program = parent->get_name() + " " + program;
  const std::string tool = program.substr(0, program.find(' '));
  return tool + ": " + problem + "\nTry '" + program + " --help' for more information.\n";
}

// For a program with subcommands: the first word that is not an option must
// be one of them; a mistyped one is said with what it may have meant. (The
// program's own options are flags, so no word is an option's value.)
inline std::optional<std::string> unknownSubcommand(const CLI::App& app, int argc, char** argv) {
  if (app.get_subcommands({}).empty()) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    const std::string word = argv[i];
    const std::vector<const CLI::App*> named =
        app.get_subcommands([&word](const CLI::App* sub) { return sub->check_name(word); });
    if (!named.empty()) return std::nullopt;
    std::string problem = "'" + word + "' is not a command";
    const std::vector<std::string> likely = likelySubcommands(app, word);
    if (!likely.empty()) {
      problem += " (did you mean ";
      for (size_t k = 0; k < likely.size(); ++k)
        problem += (k == 0 ? "'" : k + 1 == likely.size() ? " or '" : ", '") + likely[k] + "'";
      problem += "?)";
    }
    return problem;
  }
  return std::nullopt;
}

// The status to exit with now, or nothing when the program goes on. The
// program's name in its messages is the app's own, never argv[0]'s path.
inline std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
  strictOptions(app);
  // CLI11 would read --help=x or --fit=x as the flag, or say it in its own words.
  for (int i = 1; i < argc; ++i) {
    const char* equals = std::strchr(argv[i], '=');
    if (std::strncmp(argv[i], "--", 2) != 0 || equals == nullptr) continue;
    const std::string name(argv[i], static_cast<size_t>(equals - argv[i]));
    std::vector<const CLI::App*> apps{&app};
    for (const CLI::App* sub : app.get_subcommands({})) apps.push_back(sub);
    for (const CLI::App* each : apps)
      if (const CLI::Option* flag = each->get_option_no_throw(name); flag != nullptr && flag->get_expected_max() == 0) {
        std::fputs(usageMessage(*each, name + " takes no value").c_str(), stderr);
        return kUsageStatus;
      }
  }
  if (const std::optional<std::string> problem = unknownSubcommand(app, argc, argv)) {
    std::fputs(usageMessage(app, *problem).c_str(), stderr);
    return kUsageStatus;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // CLI11 says what failed in the (sub)command it was parsing.
    const CLI::App* failed = &app;
    for (CLI::App* sub : app.get_subcommands()) failed = sub;
    std::fputs(usageMessage(*failed, e.what()).c_str(), stderr);
    return kUsageStatus;
  }
  return std::nullopt;
}
