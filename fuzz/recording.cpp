// A recording from the fuzzer: the reader must accept it or refuse it with a
// message, never crash or hold more than its caps allow; what it accepts,
// written back, reads as the same recording and writes the same text again;
// the recorder's compact form gives back every event as it was.
#include <cstdlib>
#include <string>

#include "replay/recording.h"

namespace {

std::string text(const replay::Recording& r) {
  std::string out = replay::headerLine(r) + "\n";
  for (const replay::Event& e : r.events) out += replay::eventLine(e) + "\n";
  if (r.ended) out += replay::endLine(r) + "\n";
  return out;
}

bool same(const replay::Event& a, const replay::Event& b) {
  return a.kind == b.kind && a.call == b.call && a.a == b.a && a.b == b.b && a.value == b.value && a.key == b.key &&
         a.digest == b.digest;
}

bool same(const replay::Recording& a, const replay::Recording& b) {
  if (a.build != b.build || a.mouse != b.mouse || a.startTick != b.startTick || a.files.size() != b.files.size() ||
      a.events.size() != b.events.size() || a.ended != b.ended)
    return false;
  for (size_t i = 0; i < a.files.size(); ++i)
    if (a.files[i].name != b.files[i].name || a.files[i].size != b.files[i].size || a.files[i].crc != b.files[i].crc)
      return false;
  for (size_t i = 0; i < a.events.size(); ++i)
    if (!same(a.events[i], b.events[i])) return false;
  return !a.ended || (a.endCall == b.endCall && a.byHost == b.byHost && a.status == b.status &&
                      a.endDigest == b.endDigest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto first = replay::parseRecording(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!first) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string written = text(*first);
  const auto again = replay::parseRecording(written, error);
  if (!again || !same(*first, *again) || text(*again) != written) std::abort();

  replay::EventLog log;
  for (const replay::Event& e : first->events) log.add(e);
  size_t i = 0;
  log.forEach([&](const replay::Event& e) {
    if (i >= first->events.size() || !same(e, first->events[i++])) std::abort();
  });
  if (i != first->events.size() || log.size() != i) std::abort();
  return 0;
}
