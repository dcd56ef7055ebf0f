#include "machine/notice.h"

#include <cstdio>

namespace machine {

namespace {
NoticeSink gSink = nullptr;
}  // namespace

void tellPlayer(const std::string& text) {
  std::fprintf(stderr, "snaphit: %s\n", text.c_str());
  if (gSink != nullptr) gSink(text);
}

NoticeSink setNoticeSink(NoticeSink sink) {
  const NoticeSink before = gSink;
  gSink = sink;
  return before;
}

}  // namespace machine
