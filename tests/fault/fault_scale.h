// How hard the fault suite tries: HOPSHOT_FAULT_SCALE=10 (scripts/fault.sh --long) runs ten times as many
// kill trials and monkey scripts as the everyday suite.
#pragma once

#include <cstdlib>

namespace fault {

inline int Scale() {
  const char* s = std::getenv("HOPSHOT_FAULT_SCALE");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 1;
}

}  // namespace fault
