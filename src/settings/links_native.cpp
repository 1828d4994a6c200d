// Starting a program where there is no Windows process creation: the path is
// the program itself (argv[0] as well), spawned without a shell so nothing in
// the path is read as a command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "settings/links.h"
#include "platform/text.h"

extern char** environ;

namespace pelmo {

bool RunProgram(std::u16string_view path) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  const std::string file = Utf8(path);
  // The existence check: an existing, readable, regular file.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  if (!regular) return false;
  char* argv[] = {const_cast<char*>(file.c_str()), nullptr};
  pid_t child = 0;
  // The child is not waited for, as on Windows; it is reaped by whoever
  // reaps this process's children (tests wait for it themselves).
  return posix_spawn(&child, file.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace pelmo
