#include "run/program.h"

namespace druv {

int RunProgram(const std::optional<std::string>&) { return 0; }

}  // namespace druv
