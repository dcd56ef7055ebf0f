#include "hosts/sim/sim_session.h"

#include <filesystem>
#include <stdexcept>

#include "bytes/utf8_path.h"

namespace {

namespace fs = std::filesystem;

// The folder as the drive keeps it: absolute, so that nothing depends on
// the process's current directory later; "." stays the process's own.
std::string usableFolder(const std::string& folder) {
  if (folder.empty() || folder == ".") return ".";
  const fs::path path = pathFromUtf8(folder);
  std::error_code ec;
  if (!fs::is_directory(path, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  // A folder that cannot be listed cannot be played either.
  if (!ec) (void)fs::directory_iterator(path, ec);
  if (ec) throw std::runtime_error("cannot enter " + folder + ": " + ec.message());
  const fs::path full = fs::absolute(path, ec);
  return ec ? folder : utf8Of(full);
}

}  // namespace

SimSession::Previous::~Previous() {
  setTraceSink(sink);
  setHost(host);
  machine::mountDrive(drive);
}

SimSession::SimSession(const std::string& folder, const SimOptions& options, SimScript script,
                       SimProgram program)
    : previous_{machine::mountedDrive(), &currentHost(), traceSink()}, program_(std::move(program)) {
  machine::mountDrive(usableFolder(folder));
  if (program_.reset) program_.reset();
  machine::resetMachine();
  SimOptions opts = options;
  // The trace path is the caller's, not the drive's.
  if (!opts.tracePath.empty()) opts.tracePath = utf8Of(fs::absolute(pathFromUtf8(opts.tracePath)));
  host_ = std::make_unique<SimHost>(opts, std::move(script), program_);
  setHost(opts.front ? &opts.front(*host_) : host_.get());
}

SimSession::~SimSession() {
  setHost(nullptr);
  host_.reset();
}

int SimSession::run() {
  int status = kRunOk;
  try {
    if (program_.main) status = program_.main();
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  if (TraceSink* t = traceSink()) t->exit(status);
  return status;
}
