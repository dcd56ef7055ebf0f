// Optional watcher of the input a host feeds the machine (through the
// machine::feed* functions) and of the seeds the program gives its random
// generator, and of the data files the program is about to change. A
// recorder of games installs one; without it each feed costs one pointer
// test.
#pragma once

#include <cstdint>
#include <string>

class FeedWatcher {
 public:
  virtual ~FeedWatcher() = default;
  // The arguments exactly as fed, before the driver confines or cuts them.
  virtual void pointerFed(int x, int y) = 0;
  virtual void buttonFed(int button, bool down) = 0;
  virtual void keyFed(const std::string& key) = 0;
  virtual void seeded(int32_t seed) = 0;
  // The program is about to write into the data file `name` (as it names it).
  virtual void fileWriting(const std::string& name) { (void)name; }
};

FeedWatcher* feedWatcher();  // nullptr when nothing watches
void setFeedWatcher(FeedWatcher* watcher);
