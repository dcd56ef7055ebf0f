// A directory made the current one for the length of a scope: the game looks
// for its data files in the current directory.
//
//   fixtures::TempDir dir;
//   EnteredDir here(dir.path());   // back to the previous directory at scope end
//
// A directory that cannot be entered fails the test and throws, so nothing
// runs in the wrong place.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>
#include <string>

class EnteredDir {
 public:
  explicit EnteredDir(const std::string& dir) {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here)) back_ = here;
    if (chdir(dir.c_str()) != 0) {
      // Stop here: game code run in the wrong directory could write there.
      ADD_FAILURE() << "cannot enter " << dir;
      throw std::runtime_error("cannot enter " + dir);
    }
  }
  ~EnteredDir() {
    if (!back_.empty() && chdir(back_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << back_;
  }
  EnteredDir(const EnteredDir&) = delete;
  EnteredDir& operator=(const EnteredDir&) = delete;

 private:
  std::string back_;
};
