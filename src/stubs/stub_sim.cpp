// Placeholders until the simulated machine lands.
#include "platform/sim/sim_machine.h"
SimScript parseSimScript(const std::string&) { return {}; }
int runHeadless(const std::string&, const SimOptions&, const std::string&) { return 0; }
