/*
 * Reports whether standard error is a terminal, using POSIX isatty.
 */
#include <unistd.h>

#include "cli.h"

namespace pelmo::cli {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace pelmo::cli
