#include <io.h>
#include <stdio.h>

#include "cli.h"

namespace pelmo::cli {

// A console is a character device; a pipe or a file is not.
bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace pelmo::cli
