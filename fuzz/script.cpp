// A runner script from the fuzzer: the parser must accept or refuse any text
// with a message, and every key it accepts must name a key.
#include <cstdlib>
#include <string>

#include "hosts/sim/script.h"
#include "hosts/sim/sim_host.h"
#include "runner/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<SimField> fields = gameProgram().fields;
  const SimScript script = parseSimScript(std::string(reinterpret_cast<const char*>(data), size), fields);
  for (const auto& command : script.commands)
    if (command.verb == "key" && !simhost::keyText(command.args)) std::abort();
  return 0;
}
